# cmake -DBUILD_DIR=... -DPREFIX=... -P InstallCheck.cmake: installs, checks the installed files and
# runs the installed program headless without BACKROADS_RESOURCES.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/backroads share/backroads/config/save.json share/applications/backroads.desktop
    share/icons/hicolor/64x64/apps/backroads.png)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ ${PREFIX}/share/icons/hicolor/64x64/apps/backroads.png magic LIMIT 8 HEX)
if(NOT magic STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the icon is no PNG: ${magic}")
endif()
execute_process(COMMAND env -u BACKROADS_RESOURCES ${PREFIX}/bin/backroads --headless --seconds 0.5
    --data-dir ${PREFIX}/data RESULT_VARIABLE rc ERROR_VARIABLE log)
if(NOT rc EQUAL 0 OR log MATCHES "no resource")
  message(FATAL_ERROR "the installed program: exit ${rc}\n${log}")
endif()
file(REMOVE_RECURSE ${PREFIX})
