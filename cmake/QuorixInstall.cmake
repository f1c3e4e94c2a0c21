# Installation and the Debian package. `cmake --install build [--prefix P]`
# puts the client as `quorix` and the server as `quorix-server` (the build
# tree keeps bin/server), the language files, manual pages, menu entries,
# icons, AppStream data and the systemd unit; `cpack -G DEB` in the build
# folder wraps the same tree, for /usr, into quorix_<version>_<arch>.deb.

include(GNUInstallDirs)

set(quorix_dist ${CMAKE_SOURCE_DIR}/dist)
set(quorix_datadir ${CMAKE_INSTALL_DATADIR}/quorix)

if(TARGET quorix)
  install(TARGETS quorix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${quorix_dist}/quorix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${quorix_dist}/org.quorix.Quorix.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${quorix_dist}/icons/quorix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${quorix_dist}/quorix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(PROGRAMS $<TARGET_FILE:server> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME quorix-server)
# A renamed copy is not a target, so --strip (and the package) strip it here.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\"
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorix-server\")
  endif()
")
install(FILES ${quorix_dist}/quorix-server.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${quorix_dist}/icons/quorix-server.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${quorix_dist}/quorix-server.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${quorix_dist}/server.ini DESTINATION ${quorix_datadir})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The server's files and the client's (language/client/) keep their folders.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/language/ DESTINATION ${quorix_datadir}/language
        FILES_MATCHING PATTERN "*.ini")

# The unit names the installed program, so its paths are filled in at
# install time from the prefix actually used (cpack installs for /usr).
install(CODE "
  set(QUORIX_BIN_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(QUORIX_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/${quorix_datadir}\")
  set(unit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system/quorix-server.service\")
  message(STATUS \"Installing: \${unit}\")
  configure_file(\"${quorix_dist}/quorix-server.service.in\" \"\${unit}\" @ONLY)
")

set(CPACK_PACKAGE_NAME quorix)
set(CPACK_PACKAGE_VENDOR "Quorix developers")
set(CPACK_PACKAGE_CONTACT "Quorix developers <quorix@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chat client and chat server for LANs and the Internet")
set(CPACK_PACKAGE_DESCRIPTION "Quorix is a chat system: the desktop client quorix and the server
quorix-server talk one binary protocol over TCP. Channels, private
conversations, file exchange, broadcasts, server discovery on the LAN,
telnet administration and an SMS e-mail gateway. The server's systemd unit
is installed disabled.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries the programs link come from dpkg-shlibdeps; plugins loaded at
# run time (the SQLite driver of Qt SQL) have to be named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debug information stays in the build tree, not in the package.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, adwaita-icon-theme, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${quorix_dist}/debian/postinst ${quorix_dist}/debian/prerm ${quorix_dist}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
