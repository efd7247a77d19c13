# Installing and packaging: `cmake --install build` puts the terminal, the stand-in server and its
# demo data, a desktop entry, an icon and a (disabled) systemd user unit in place;
# `cpack -G DEB` in the build folder makes a .deb whose runtime dependencies dpkg-shlibdeps reads
# from the two programs.
include(GNUInstallDirs)

if(TARGET tidora)
  install(TARGETS tidora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/tidora.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/tidora.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(CODE "set(TIDORA_UNIT_IN \"${CMAKE_SOURCE_DIR}/packaging/tidora.service.in\")
                set(TIDORA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")")
  install(SCRIPT ${CMAKE_SOURCE_DIR}/packaging/InstallUnit.cmake)
endif()
if(TARGET norvane-sim)
  install(TARGETS norvane-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Where an installed norvane-sim looks for its demo data (simulator/Endpoints.cpp).
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/simulator/data/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/tidora/norvane-sim-data)
endif()

set(CPACK_PACKAGE_NAME tidora)
set(CPACK_PACKAGE_VENDOR "Tidora")
set(CPACK_PACKAGE_CONTACT "Tidora maintainers <tidora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Touch-screen staff terminal for a Norvane business server")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "An employee logs on, picks a work type, a work and its groups, and clocks the start and\n"
       "end of the work on a Norvane business server over HTTP with JSON bodies. Also holds\n"
       "norvane-sim, a stand-in server with demo data for trying the terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build keeps its debugging information; the package does not need it.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: a font to draw the window's texts with (a bare system has
# none). Recommended: the certificates an https server is checked against, and the on-screen
# keyboard of a portrait touch kiosk with the QML modules it loads.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "ca-certificates, qt6-virtualkeyboard-plugin, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qt-labs-folderlistmodel")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
include(CPack)
