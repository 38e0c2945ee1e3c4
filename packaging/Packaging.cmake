# Installing and packaging: `cmake --install build [--prefix DIR]` and `cpack` in the build folder
# (a Debian package). The programs go to <prefix>/bin, the content read-only to
# <prefix>/share/letterpath/content, where the game looks for it beside itself
# (src/app/DataDirectory.cpp), and the desktop entry and icons where desktops find them.
include(GNUInstallDirs)

install(TARGETS letterpath letterpath-grid RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/letterpath/content
  FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE
  PATTERN "*.md" EXCLUDE)
install(FILES "${CMAKE_CURRENT_LIST_DIR}/letterpath.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_CURRENT_LIST_DIR}/letterpath.svg"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${CMAKE_CURRENT_LIST_DIR}/letterpath-256.png"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME letterpath.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME letterpath)
set(CPACK_PACKAGE_VENDOR "letterpath")
set(CPACK_PACKAGE_CONTACT "letterpath <${LETTERPATH_SUPPORT_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word-path puzzle game: trace words through a letter grid")
set(CPACK_PACKAGE_DESCRIPTION
  "Every level is a list of words laid on a letter grid; drag across neighbouring cells to trace\
 them, find bonus words, use boosters and earn coins, in twelve languages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LETTERPATH_STORE_HOST}")
# The libraries come from what the programs link (dpkg-shlibdeps); the fonts are found at run
# time through fontconfig, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk, fonts-dejavu-core")
include(CPack)
