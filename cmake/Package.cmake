# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh runs it) makes
# discat_VERSION-REVISION_ARCH.deb from what `cmake --install` installs, plus the Debian changelog.

# Debian wants the packaging's own changelog beside the copyright file, and lintian reads the
# package's overrides; other installs have no use for either, so they stay out of a plain
# `cmake --install`.
set(debian_changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian.gz)
add_custom_command(OUTPUT ${debian_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/debian
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog > ${debian_changelog}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(discat_debian_changelog ALL DEPENDS ${debian_changelog})
install(FILES ${debian_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES data/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME discat COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME discat)
set(CPACK_PACKAGE_VENDOR "The Discat developers")
set(CPACK_PACKAGE_CONTACT "The Discat developers <discat@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of demoscene productions and their disks")
set(CPACK_PACKAGE_DESCRIPTION
  "Discat keeps a catalogue of demoscene productions (demos, intros, music,
graphics, disk magazines) together with the disk each one is stored on.
One window shows the catalogue as a grid of numbered lines; a pop-up menu
and its shortcuts sort it, find text in it, filter it by text and by
production category, and edit, insert and delete lines.
.
The catalogue lives in the binary list file discat.lst (286-byte records,
Windows-1250 text) and is saved at closing, after a question, through a
temporary file so that the old list stays whole on any failure.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Everything a plain install has, and the Debian files.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_CURRENT_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${CMAKE_CURRENT_BINARY_DIR};${PROJECT_NAME};debian;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
