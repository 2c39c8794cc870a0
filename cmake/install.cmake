# The installed program: `cmake --install` (make install, make uninstall) and the Debian
# package (make deb). Every file goes in through inventory_install(), which also lists it
# for the uninstall script, so the two cannot drift apart.
include(GNUInstallDirs)

# BACK is a helper the program starts, not a command for the shell: it goes below
# libexec, and the program adds that directory at the end of the PATH it hands the
# shell, so that a shop's own BACK anywhere on PATH still comes first.
set(INVENTORY_HELPER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/inventory)
file(RELATIVE_PATH helper_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${INVENTORY_HELPER_DIR})
target_compile_definitions(inventory PRIVATE INVENTORY_VERSION="${PROJECT_VERSION}"
                                             INVENTORY_HELPER_DIR="${helper_from_bin}")

configure_file(doc/inventory.1.in ${CMAKE_CURRENT_BINARY_DIR}/inventory.1 @ONLY)

# Folders the install creates get the usual modes whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Directories that hold only this program's files; uninstall removes them once empty.
set(INVENTORY_OWN_DIRS ${INVENTORY_HELPER_DIR} ${CMAKE_INSTALL_DOCDIR})
set_property(GLOBAL PROPERTY INVENTORY_INSTALLED_FILES)

# inventory_install(PROGRAMS|FILES|TARGET what DESTINATION dir)
function(inventory_install kind what keyword destination)
  if(kind STREQUAL "TARGET")
    install(TARGETS ${what} RUNTIME DESTINATION ${destination})
    set(name ${what})
  else()
    install(${kind} ${what} DESTINATION ${destination})
    get_filename_component(name ${what} NAME)
  endif()
  set_property(GLOBAL APPEND PROPERTY INVENTORY_INSTALLED_FILES ${destination}/${name})
endfunction()

inventory_install(TARGET inventory DESTINATION ${CMAKE_INSTALL_BINDIR})
inventory_install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/BACK DESTINATION ${INVENTORY_HELPER_DIR})
inventory_install(FILES ${CMAKE_CURRENT_BINARY_DIR}/inventory.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
inventory_install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
inventory_install(FILES ${PROJECT_SOURCE_DIR}/doc/inventory.ini DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(CODE "
  if(INVENTORY_COMPRESS_DOCS)
    foreach(file ${CMAKE_INSTALL_MANDIR}/man1/inventory.1 ${CMAKE_INSTALL_DOCDIR}/README.md)
      execute_process(COMMAND gzip -9nf \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"gzip \${file}: \${failed}\")
      endif()
    endforeach()
  endif()")

get_property(INVENTORY_INSTALLED_FILES GLOBAL PROPERTY INVENTORY_INSTALLED_FILES)
configure_file(cmake/uninstall.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/uninstall.cmake @ONLY)

# The Debian package: the same files below /usr, stripped, its dependencies worked out
# from the binary by dpkg-shlibdeps. It has no maintainer scripts, so removing or purging
# it touches nothing but its own files: the shop's data folders stay as they are.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME inventory)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stock control for a retail business with several stores")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A menu program driven by the function keys on a 25 x 80 text screen. It
keeps the stock master with the retail prices and the month's figures of
each store, records stock moved between the stores, prints the month-end
count sheets, summaries and invoices, and keeps the code tables of stores,
categories and manufacturers.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Reports can go to a printer through lp.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups-client)
# `make deb MAINTAINER="Name <address>"` puts the shop's own name in.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "inventory maintainers <inventory@localhost>")
# Debian keeps manual pages and larger documents compressed: the package's install does
# so (the install(CODE) above), a plain install leaves them as they are.
set(CPACK_CUSTOM_INSTALL_VARIABLES INVENTORY_COMPRESS_DOCS=TRUE)
include(CPack)
