# The installed layout and the Debian package `cpack -G DEB` makes of it (see
# scripts/make-deb.sh): the program in BALLAST_BINDIR (bin; games for the package, where
# Debian puts games), its manual page, the copyright file and changelog in share/doc/ballast.

set(BALLAST_BINDIR bin CACHE STRING "Folder of the program under the install prefix (the Debian package: games)")
set(BALLAST_MAINTAINER "Ballast developers <maintainers@users.noreply.c-seed-ee951ed7.example>"
    CACHE STRING "The package's maintainer, as Name <address>")

# The menu entry starts the program by name where it lies on the PATH (bin), and by its path
# elsewhere: /usr/games is on a user's PATH but not on root's.
set(ballast_desktop_entry ${CMAKE_CURRENT_BINARY_DIR}/packaging/ballast.desktop)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/packaging/ballast.desktop ballast_desktop_text)
if(NOT BALLAST_BINDIR STREQUAL "bin")
  string(REPLACE "\nExec=ballast\n" "\nExec=${CMAKE_INSTALL_PREFIX}/${BALLAST_BINDIR}/ballast\n" ballast_desktop_text
                 "${ballast_desktop_text}")
endif()
file(CONFIGURE OUTPUT ${ballast_desktop_entry} CONTENT "${ballast_desktop_text}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/ballast.desktop)

# The manual page and the changelog, compressed as Debian wants them (gzip -9n: no name or
# time inside, so a rebuild gives the same bytes).
find_program(BALLAST_GZIP gzip REQUIRED)
set(ballast_gzipped)
foreach(doc ballast.6 changelog)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/packaging/${doc})
  add_custom_command(OUTPUT ${out}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${doc} ${out}
                     COMMAND ${BALLAST_GZIP} -9nf ${out}
                     DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${doc}
                     VERBATIM)
  list(APPEND ballast_gzipped ${out}.gz)
endforeach()
add_custom_target(ballast_docs ALL DEPENDS ${ballast_gzipped})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/ballast.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION share/doc/ballast)

# cpack -G DEB: dependencies are the libraries the program links (dpkg-shlibdeps) and the
# fonts it opens.
set(CPACK_PACKAGE_NAME ballast)
set(CPACK_PACKAGE_VENDOR "Ballast developers")
set(CPACK_PACKAGE_CONTACT "${BALLAST_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BALLAST_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait puzzle game of weighted blocks")
set(CPACK_PACKAGE_DESCRIPTION
    "Drag blocks that carry a weight onto a 10 x 10 board and fill rows to score.\n"
    "A heavy block resting on a lighter one hurts it and costs points while it\n"
    "lasts; place every block before the clock runs out. Played with a mouse or\n"
    "with fingers on a touch screen; a drawing pad with image tools comes along.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
