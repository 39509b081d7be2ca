# What `cmake --install` puts in place, and the Debian package made of it
# (`cpack -G DEB` in the build folder; scripts/check-package builds and checks it).

set(LW_APP_ID io.github.lineward.Lineward)
install(TARGETS lineward)
install(TARGETS lineward-gui DESTINATION ${CMAKE_INSTALL_LIBEXECDIR})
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
set(CPACK_PACKAGE_CONTACT "Lineward developers <lineward@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dial-up charge unit timer (Japanese)")
set(CPACK_PACKAGE_DESCRIPTION "Lineward counts down the time left in the charge unit of a metered\n\
dial-up line, counts the units, warns before the next unit begins and\n\
logs every connection to a Shift-JIS CSV file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# Library dependencies come from what the binary links; the rest is loaded at
# run time: the X11/Wayland platform plugins, the fonts the windows name, and
# the sound font that MIDI alarms play through.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, fluid-soundfont-gm")
include(CPack)
