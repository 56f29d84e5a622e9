# The Debian package that `cpack -G DEB` (scripts/package.sh) builds from the
# install rules. Its dependencies are read from the executable's shared libraries,
# so they follow the build and never drift from a hand-kept list.

set(MINZARO_MAINTAINER "Minzaro <minzaro@example.org>" CACHE STRING "Maintainer of the Debian package")

# Debian wants a copyright file and a compressed changelog in the package's doc
# folder, and compressed manual pages.
set(debian_doc ${CMAKE_CURRENT_BINARY_DIR}/debian-doc)
# Written only when it changes, so that configuring again rebuilds nothing.
string(CONCAT changelog
  "minzaro (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- ${MINZARO_MAINTAINER}  Thu, 17 Dec 2026 00:00:00 +0000\n")
file(CONFIGURE OUTPUT ${debian_doc}/changelog CONTENT "${changelog}")
add_custom_command(
  OUTPUT ${debian_doc}/changelog.gz ${debian_doc}/minzaro.1.gz
  COMMAND gzip -9nc ${debian_doc}/changelog > ${debian_doc}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/data/minzaro.1 > ${debian_doc}/minzaro.1.gz
  DEPENDS ${debian_doc}/changelog ${CMAKE_CURRENT_SOURCE_DIR}/data/minzaro.1)
add_custom_target(minzaro_debian_doc DEPENDS ${debian_doc}/changelog.gz ${debian_doc}/minzaro.1.gz)
# Built with the program, so that installing after building it alone finds them.
add_dependencies(minzaro minzaro_debian_doc)
install(FILES ${debian_doc}/changelog.gz data/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/minzaro)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME minzaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "counts online time, traffic and costs of a paid connection")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Minzaro runs beside a dial-up, PPPoE, mobile-broadband or tethered\n"
  "connection that is paid by the minute or by volume. It logs every\n"
  "connection with its duration and traffic, computes the month's costs from\n"
  "up to three tariff rows and warns, hanging up if wished, when a monthly\n"
  "limit is reached. The program speaks German.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MINZARO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
if(MINZARO_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MINZARO_URL})
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its display plugins and its German texts, and the program libcanberra, at
# run time, so the libraries cannot name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, libcanberra0")
# The desktop's proxy setting is read with its own tool (gsettings) and schema;
# without them the program runs, only without noticing a proxy.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libglib2.0-bin, gsettings-desktop-schemas")
# What dials or ends the connection is the user's choice: a modem manager installed
# unasked probes the serial ports that pppd's modems hang on.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "network-manager | ppp")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
