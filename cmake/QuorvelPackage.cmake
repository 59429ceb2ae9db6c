# What is installed, and the Debian package CPack makes of it:
# `cpack -G DEB` in the build folder writes quorvel_<version>-<revision>_<arch>.deb
# with the stripped program, the gzipped manual page, the copyright file made
# from LICENSE, the Debian changelog and dependencies found by dpkg-shlibdeps.

include(GNUInstallDirs)
set(QUORVEL_DEB_REVISION 1)
set(QUORVEL_DOC_BUILD_DIR ${PROJECT_BINARY_DIR}/doc)

# The changelog's newest entry must be this version, or the package would
# contradict itself.
file(READ ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT 200)
string(REGEX MATCH "^quorvel \\(([^)]*)\\)" changelog_head "${changelog_head}")
if(NOT CMAKE_MATCH_1 STREQUAL "${PROJECT_VERSION}-${QUORVEL_DEB_REVISION}")
  message(FATAL_ERROR "packaging/changelog begins with version '${CMAKE_MATCH_1}', but this is "
                      "${PROJECT_VERSION}-${QUORVEL_DEB_REVISION}: add an entry for it.")
endif()

# The copyright file in Debian's machine-readable format, from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${license}")
set(QUORVEL_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(QUORVEL_LICENSE_TEXT " ${license}")
configure_file(packaging/copyright.in ${QUORVEL_DOC_BUILD_DIR}/copyright @ONLY)

# The manual page, and the changelog, compressed as Debian wants them: the
# most compression, no name or time stamp inside.
configure_file(docs/quorvel.1.in ${PROJECT_BINARY_DIR}/quorvel.1 @ONLY)
configure_file(packaging/changelog ${QUORVEL_DOC_BUILD_DIR}/changelog.Debian COPYONLY)
configure_file(CHANGELOG ${QUORVEL_DOC_BUILD_DIR}/changelog COPYONLY)  # the upstream one
find_program(QUORVEL_GZIP gzip REQUIRED)
set(compressed "")
foreach(file ${PROJECT_BINARY_DIR}/quorvel.1 ${QUORVEL_DOC_BUILD_DIR}/changelog.Debian
        ${QUORVEL_DOC_BUILD_DIR}/changelog)
  add_custom_command(OUTPUT ${file}.gz COMMAND ${QUORVEL_GZIP} -9nkf ${file} DEPENDS ${file}
                     VERBATIM)
  list(APPEND compressed ${file}.gz)
endforeach()
add_custom_target(quorvel_docs ALL DEPENDS ${compressed})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripping install (cmake --install --strip, and CPack) also drops the
# compiler's notes, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvel\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${PROJECT_BINARY_DIR}/quorvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QUORVEL_DOC_BUILD_DIR}/copyright ${QUORVEL_DOC_BUILD_DIR}/changelog.Debian.gz
        ${QUORVEL_DOC_BUILD_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "${QUORVEL_COPYRIGHT_HOLDER}")
set(CPACK_PACKAGE_CONTACT "The quorvel developers <quorvel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make alphabetical HTML index pages from a file of links")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUORVEL_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
