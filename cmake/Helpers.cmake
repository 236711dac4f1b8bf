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
