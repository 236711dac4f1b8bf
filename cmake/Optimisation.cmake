# The release build's optimisations of our own code (the libraries we link are Debian's, as built):
# link-time optimisation (the release preset turns it on) and profile-guided optimisation.
# BACKROADS_PROFILE=generate: an instrumented build that writes a profile into
# BACKROADS_PROFILE_DIR whenever it runs; =use: a build laid out and inlined by that profile.
# Both passes must build in the same folder: a profile names each function by its source file, and
# every build folder includes our headers through its own links to them. scripts/build release
# does both passes, training on the game's own autoplay.
set(BACKROADS_PROFILE "" CACHE STRING "Profile-guided optimisation: generate, use or empty")
set(BACKROADS_PROFILE_DIR "${PROJECT_SOURCE_DIR}/build/release-profile" CACHE PATH
    "Where the instrumented build writes its profile and the optimised build reads it")
set_property(CACHE BACKROADS_PROFILE PROPERTY STRINGS "" generate use)

if(CMAKE_INTERPROCEDURAL_OPTIMIZATION AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 inlines std::to_string and string searches across files at link time and then warns
  # of a copy or a search of 2^64 - 1 bytes on a path that cannot be taken.
  add_link_options(-Wno-stringop-overflow -Wno-stringop-overread)
endif()
if(BACKROADS_PROFILE STREQUAL "")
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "BACKROADS_PROFILE needs GCC (the compiler is ${CMAKE_CXX_COMPILER_ID})")
endif()
if(BACKROADS_PROFILE STREQUAL "generate")
  # The game runs threads of its own; their counts must not tear.
  add_compile_options(-fprofile-generate=${BACKROADS_PROFILE_DIR} -fprofile-update=prefer-atomic)
  add_link_options(-fprofile-generate=${BACKROADS_PROFILE_DIR})
elseif(BACKROADS_PROFILE STREQUAL "use")
  # Code the training did not reach is optimised as without a profile, not as if it never ran; a
  # function edited since the training keeps its plain optimisation instead of failing the build.
  add_compile_options(-fprofile-use=${BACKROADS_PROFILE_DIR} -fprofile-partial-training
                      -Wno-missing-profile -Wno-error=coverage-mismatch)
else()
  message(FATAL_ERROR "BACKROADS_PROFILE is '${BACKROADS_PROFILE}'; it may be generate, use or empty")
endif()
