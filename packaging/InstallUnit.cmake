# Runs at install time, so that the systemd unit names the program where it is installed: the
# prefix of `cmake --install --prefix` or of CPack's package (/usr), not the one the build was
# configured with. TIDORA_UNIT_IN and TIDORA_BINDIR come from the install rule that runs this.
if(IS_ABSOLUTE "${TIDORA_BINDIR}")
  set(CMAKE_INSTALL_FULL_BINDIR "${TIDORA_BINDIR}")
else()
  set(CMAKE_INSTALL_FULL_BINDIR "${CMAKE_INSTALL_PREFIX}/${TIDORA_BINDIR}")
endif()
# systemd looks in <prefix>/lib/systemd/user, whatever the platform's library folder is.
set(unit "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/systemd/user/tidora.service")
message(STATUS "Installing: ${unit}")
configure_file("${TIDORA_UNIT_IN}" "${unit}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${unit}")
