# What `cmake --install` puts in place, and the Debian package made of it
# (`cpack -G DEB` in the build folder; scripts/check-package builds and checks it).

set(LW_APP_ID io.github.lineward.Lineward)
set(LW_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/lineward)
install(TARGETS lineward)
install(TARGETS lineward-gui DESTINATION ${CMAKE_INSTALL_LIBEXECDIR})
# A stripped package keeps no compiler notes either (as dh_strip does).
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(exe bin/lineward libexec/lineward-gui)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${exe}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")

# The manual page and the changelog go in compressed, as Debian's policy asks
# (-n: no name or time stamp, so the same source gives the same bytes).
set(LW_GZIPPED "")
# lineward-gui, the window program that lineward starts, shares the page.
foreach(pair "docs/lineward.1=lineward.1.gz" "docs/lineward-gui.1=lineward-gui.1.gz"
    "resources/debian/changelog=changelog.gz")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${target}
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/${source} > ${CMAKE_BINARY_DIR}/${target}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source})
  list(APPEND LW_GZIPPED ${CMAKE_BINARY_DIR}/${target})
endforeach()
add_custom_target(lw_gzipped_docs ALL DEPENDS ${LW_GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/lineward.1.gz ${CMAKE_BINARY_DIR}/lineward-gui.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz resources/debian/copyright DESTINATION ${LW_DOC_DIR})
install(FILES resources/bash-completion/lineward
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES resources/alarm.wav DESTINATION ${CMAKE_INSTALL_DATADIR}/lineward)
install(FILES resources/${LW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/${LW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/icons/lineward.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES resources/icons/${size}/lineward.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lineward)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Lineward developers <lineward@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dial-up charge unit timer (Japanese)")
set(CPACK_PACKAGE_DESCRIPTION "Lineward counts down the time left in the charge unit of a metered\n\
dial-up line, counts the units, warns before the next unit begins and\n\
logs every connection to a Shift-JIS CSV file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/lineward/lineward")
# Library dependencies come from what the binary links; the rest is loaded at
# run time: the X11/Wayland platform plugins, the fonts the windows name
# (without them every text is boxes), Qt's own Japanese texts, and the sound
# font that MIDI alarms play through.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fluid-soundfont-gm")
include(CPack)
