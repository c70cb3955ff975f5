# What `cmake --install` puts where (GNUInstallDirs): the programs with their manual pages, the
# desktop entry, the icon, the AppStream metadata, the MIME type of "discat.lst" and the
# copyright file.

# The installed programs, and their manual pages as data/man/NAME.SECTION (roff, gzipped at build).
set(DISCAT_PROGRAMS discat discat-convert)
set(DISCAT_MAN_PAGES discat.1 discat-convert.1)

install(TARGETS ${DISCAT_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(gzipped_man_pages)
foreach(page ${DISCAT_MAN_PAGES})
  set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  # -n leaves the name and time out of the archive, so the same page always gives the same bytes.
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/data/man/${page} > ${gzipped}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/man/${page}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  string(REGEX MATCH "[^.]+$" section ${page})
  install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  list(APPEND gzipped_man_pages ${gzipped})
endforeach()
add_custom_target(discat_man_pages ALL DEPENDS ${gzipped_man_pages})

install(FILES data/${DISCAT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${DISCAT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/${DISCAT_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME ${DISCAT_APP_ID}.xml)
install(FILES data/icons/${DISCAT_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${DISCAT_ICON_SIZES})
  install(FILES data/icons/hicolor/${size}x${size}/apps/${DISCAT_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
