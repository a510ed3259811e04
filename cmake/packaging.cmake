# A Debian package of the program and its desktop files: `cpack -G DEB` in the build folder.
# dpkg-shlibdeps (dpkg-dev) computes the dependencies from the libraries the program links; what
# Qt loads as plugins, or finds by name, it cannot see, so those are named here.
set(CPACK_PACKAGE_NAME perfect)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "finds the perfect numbers up to a limit you type")
set(CPACK_PACKAGE_DESCRIPTION
    "A small desktop program that answers a classic programming exercise: it tests every number
up to the limit typed into its window, lists each perfect number it finds (6, 28, 496, 8128)
and shows the number just tested, while the window stays responsive.")
# A name and no address: the project has none to give.
set(CPACK_PACKAGE_CONTACT "The Perfect developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Wayland platform plugin, and the face that stands in for the layout's font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-dejavu-extra")

# What Debian asks of every package: the licence in its machine-readable copyright file, and the
# changelog of a native package, compressed without a name or a time stamp.
set(_perfect_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
set(_perfect_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
# Ninja makes an output's folder itself; the Makefile generators do not.
add_custom_command(OUTPUT ${_perfect_changelog}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
                   COMMAND sh -c "gzip -9nc < '${PROJECT_SOURCE_DIR}/packaging/changelog' > '${_perfect_changelog}'"
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(perfect_changelog ALL DEPENDS ${_perfect_changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${_perfect_changelog}
        DESTINATION ${_perfect_doc_dir})
include(CPack)
