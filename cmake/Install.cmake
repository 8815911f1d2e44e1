# Install layout: the program in bin/, its data and the generated sounds and textures in
# share/vexhold/ (the program finds them from its own folder), the desktop entry, the icon and
# the command-line help as documentation. scripts/package turns it into a Debian package.
include(GNUInstallDirs)
set(VEXHOLD_SHARE ${CMAKE_INSTALL_DATADIR}/vexhold)
set(VEXHOLD_GENERATED ${CMAKE_BINARY_DIR}/generated)

install(TARGETS vexhold RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VEXHOLD_SHARE} PATTERN icon EXCLUDE)

# The help text, written by the program itself so it never disagrees with it.
set(VEXHOLD_HELP ${VEXHOLD_GENERATED}/doc/vexhold-help.txt)
add_custom_command(OUTPUT ${VEXHOLD_HELP}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vexhold> -DOUT=${VEXHOLD_HELP}
          -P ${CMAKE_SOURCE_DIR}/cmake/WriteHelp.cmake
  DEPENDS vexhold ${CMAKE_SOURCE_DIR}/cmake/WriteHelp.cmake
  COMMENT "Writing the help text"
  VERBATIM)
add_custom_target(vexhold_help ALL DEPENDS ${VEXHOLD_HELP})
install(FILES ${VEXHOLD_HELP} ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET vx_desktop)
  install(DIRECTORY ${VEXHOLD_GENERATED}/audio/ DESTINATION ${VEXHOLD_SHARE}/audio PATTERN .stamp EXCLUDE)
  install(DIRECTORY ${VEXHOLD_GENERATED}/textures/ DESTINATION ${VEXHOLD_SHARE}/textures PATTERN .stamp EXCLUDE)
  install(FILES ${VEXHOLD_GENERATED}/icon/vexhold.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/vexhold.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexhold)
set(CPACK_PACKAGE_VENDOR "Vexhold")
set(CPACK_PACKAGE_CONTACT "Vexhold developers <vexhold@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person helicopter sniper game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The run-time libraries, read from the program's own links by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
