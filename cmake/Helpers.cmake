# Shared warning set for our own targets.
function(br_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
    -Wformat=2 -Wimplicit-fallthrough)
endfunction()

# br_library(NAME DIR [EXCLUDE subdir...] DEPS ...): a static library made of every source
# under DIR. New files join without editing CMake (CONFIGURE_DEPENDS).
function(br_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${dir}/${ex}/")
  endforeach()
  if(NOT sources)
    # A subsystem that has no sources yet is still a valid dependency.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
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
    PROPERTIES LABELS ${label} ENVIRONMENT "BACKROADS_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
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
