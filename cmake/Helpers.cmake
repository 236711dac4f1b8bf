# Shared warning set for our own targets.
function(br_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
    -Wformat=2 -Wimplicit-fallthrough)
endfunction()

# br_expose_headers(TARGET DIR [EXCLUDE subdir...]): the headers under src/DIR become visible,
# at their usual "DIR/..." paths, only to TARGET and what links it. Each target gets its own
# include root of links to its headers (never all of src/), so an include of a module the target
# does not depend on fails to compile. Headers under an internal/ folder go to a second root,
# seen by TARGET itself and by what links TARGET_internal (its tests, declared benchmarks).
function(br_expose_headers target dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  set(src ${PROJECT_SOURCE_DIR}/src)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${src} ${src}/${dir}/*.h)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER headers EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  set(public_root ${PROJECT_BINARY_DIR}/include/${target})
  set(internal_root ${PROJECT_BINARY_DIR}/include/${target}_internal)
  # Rebuilt from scratch so that a moved or removed header stops resolving.
  file(REMOVE_RECURSE ${public_root} ${internal_root})
  file(MAKE_DIRECTORY ${public_root} ${internal_root})
  foreach(header ${headers})
    if(header MATCHES "/internal/")
      set(link ${internal_root}/${header})
    else()
      set(link ${public_root}/${header})
    endif()
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${src}/${header} ${link} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${public_root})
  else()
    target_include_directories(${target} PUBLIC ${public_root} PRIVATE ${internal_root})
  endif()
  add_library(${target}_internal INTERFACE)
  target_include_directories(${target}_internal INTERFACE ${internal_root})
  target_link_libraries(${target}_internal INTERFACE ${target})
endfunction()

# br_library(NAME DIR [EXCLUDE subdir...] [DEPS ...] [PRIVATE ...]): a static library made of
# every source under DIR. New files join without editing CMake (CONFIGURE_DEPENDS). DEPS are the
# modules its headers build on; PRIVATE are the third-party libraries only its sources include
# (NAME_internal hands them on to the tests and benchmarks that reach its internal headers).
function(br_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${dir}/${ex}/")
  endforeach()
  if(NOT sources)
    # A subsystem that has no sources yet is still a valid dependency.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    br_expose_headers(${name} ${dir} EXCLUDE ${ARG_EXCLUDE})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE})
  br_expose_headers(${name} ${dir} EXCLUDE ${ARG_EXCLUDE})
  target_link_libraries(${name}_internal INTERFACE ${ARG_PRIVATE})
  br_warnings(${name})
endfunction()

# br_test(NAME DIR DEPS ...): one GoogleTest executable from every source under DIR,
# registered with CTest case by case and labelled "unit" (or the one label given).
function(br_test name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS;LABELS" ${ARGN})
  br_test_folders_covered(${dir} EXCLUDE ${ARG_EXCLUDE})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${dir}/${ex}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} br_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  br_warnings(${name})
  # One label per executable: gtest_discover_tests splits a list value of PROPERTIES apart.
  set(label unit)
  if(ARG_LABELS)
    set(label ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} ENVIRONMENT "BACKROADS_RESOURCES=${PROJECT_SOURCE_DIR}/resources"
    # The player's settings of a test (and of a program it starts) stay out of the real home.
    ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${CMAKE_BINARY_DIR}/test-config")
endfunction()

# A test folder is covered by the target that globs it (minus its EXCLUDE subfolders), or is
# declared on purpose as not built here (shared helpers, a front end left out of the build).
function(br_test_folders_covered dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY BR_TEST_COVERED ${dir})
  foreach(ex ${ARG_EXCLUDE})
    set_property(GLOBAL APPEND PROPERTY BR_TEST_EXCLUDED ${dir}/${ex})
  endforeach()
endfunction()
function(br_test_folders_not_built)
  set_property(GLOBAL APPEND PROPERTY BR_TEST_COVERED ${ARGN})
endfunction()

# Fails configure for a folder under the current source dir (each top-level folder, and each of
# platform's subfolders) that no test target covers, so a new folder of tests is never skipped.
function(br_check_test_folders)
  get_property(covered GLOBAL PROPERTY BR_TEST_COVERED)
  get_property(excluded GLOBAL PROPERTY BR_TEST_EXCLUDED)
  file(GLOB top LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*)
  file(GLOB platform LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/*)
  set(missing)
  foreach(folder ${top} ${platform})
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
      continue()
    endif()
    # The nearest covering or excluding ancestor decides.
    set(best_len -1)
    set(best_covers FALSE)
    foreach(entry IN LISTS covered excluded)
      if(folder STREQUAL entry OR folder MATCHES "^${entry}/")
        string(LENGTH "${entry}" len)
        if(len GREATER best_len)
          set(best_len ${len})
          list(FIND covered "${entry}" at)
          if(at GREATER -1)
            set(best_covers TRUE)
          else()
            set(best_covers FALSE)
          endif()
        endif()
      endif()
    endforeach()
    if(NOT best_covers)
      list(APPEND missing ${folder})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " names)
    message(FATAL_ERROR "No test target builds tests/${names}: add a br_test line for it in "
      "tests/CMakeLists.txt (or declare it with br_test_folders_not_built)")
  endif()
endfunction()
