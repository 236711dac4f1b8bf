# cmake --install: the program in bin, its resources in share/backroads (where the installed
# program looks for them, next to its own folder), a desktop entry and an icon drawn at build time.
include(GNUInstallDirs)

add_executable(br_make_icon tools/make_icon.cpp)
target_link_libraries(br_make_icon PRIVATE br_platform)
br_warnings(br_make_icon)
set(BACKROADS_ICON ${PROJECT_BINARY_DIR}/backroads.png)
add_custom_command(OUTPUT ${BACKROADS_ICON} COMMAND br_make_icon ${BACKROADS_ICON} 64 DEPENDS br_make_icon
  COMMENT "Drawing the program's icon")
add_custom_target(br_icon ALL DEPENDS ${BACKROADS_ICON})
configure_file(cmake/backroads.desktop.in ${PROJECT_BINARY_DIR}/backroads.desktop @ONLY)

install(TARGETS backroads RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/backroads)
install(FILES ${PROJECT_BINARY_DIR}/backroads.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BACKROADS_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

if(BACKROADS_BUILD_TESTS)
  # Installs into a scratch prefix and runs the installed program from there.
  add_test(NAME install.into_a_prefix_and_run
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPREFIX=${PROJECT_BINARY_DIR}/install-check
      -P ${PROJECT_SOURCE_DIR}/cmake/InstallCheck.cmake)
  set_tests_properties(install.into_a_prefix_and_run PROPERTIES LABELS unit TIMEOUT 120)
endif()
