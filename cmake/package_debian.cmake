# The desktop program as a Debian package (cpack, or the `package` workflow
# preset): everything `cmake --install` lays out, under /usr, with the
# dependencies read from the shared libraries the program and its private
# libraries link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tindrakel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pass-the-phone party game")
set(CPACK_PACKAGE_DESCRIPTION
    "A team of 2 to 11 players passes one device from hand to hand. A ball lies\n"
    "in a walled play area and the device's tilt rolls it. It must not touch a\n"
    "wall while the device travels from a given hand, around or under a given\n"
    "part of the body, into a given hand. On a computer the arrow keys, the\n"
    "mouse or a gamepad tilt the play area.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${TK_WEB_HOST}/product.html")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine opens libcurl and SDL_mixer when first needed rather than linking
# them, so dpkg-shlibdeps cannot see them; the sonames it opens are these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libsdl2-mixer-2.0-0")
# dpkg-shlibdeps finds the engine and the game among the package's own files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_BINARY_DIR}/engine ${CMAKE_BINARY_DIR}/game)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
