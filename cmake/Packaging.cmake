# The Debian package: `cpack -G DEB` in a Release build (scripts/package.sh
# makes one and checks it). It holds what `cmake --install` puts in place,
# plus the copyright and changelog files Debian asks of every package.
set(TIDEMARK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tidemark-events)
set(TIDEMARK_DEBIAN_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/resources/debian)
configure_file(${TIDEMARK_DEBIAN_SOURCE}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
    COMMAND ${GZIP} -9n -c ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog > ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog
    VERBATIM)
add_custom_target(tidemark-changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${TIDEMARK_DEBIAN_SOURCE}/copyright ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${TIDEMARK_DOC_DIR})

set(CPACK_PACKAGE_NAME tidemark-events)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tidemark Events developers")
set(CPACK_PACKAGE_CONTACT "Tidemark Events developers <${TIDEMARK_MAIL_PRIMARY}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop economic calendar for the week's market events")
set(CPACK_PACKAGE_DESCRIPTION
    "Tidemark Events downloads the current week's economic calendar from a weekly\n"
    "XML feed (Forex, Energy, Metal or Crypto news) and lists every scheduled\n"
    "event on one coloured line by impact, struck through once it has passed.\n"
    "Times are shown in any of 32 GMT offsets. It filters by currency with\n"
    "counts per impact level, shows one event in full, draws a pie chart per\n"
    "currency, alerts about events due soon and exports the list as text.\n"
    "\n"
    "The package also holds tidemark-feed, a command-line companion that prints\n"
    "the converted event table of one feed for scripts and bug reports.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tidemark Events developers <${TIDEMARK_MAIL_PRIMARY}>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TIDEMARK_WEBSITE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the program draws its texts with (the stand-ins for Arial and
# Tahoma); Qt finds them through fontconfig, so no library names them.
# libcrypto (libssl3) and libical (libical3) are opened by name when an
# update's signature is checked and when a calendar file is made.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, libssl3, libical3")
# Everything installed belongs to root and is readable by all.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
