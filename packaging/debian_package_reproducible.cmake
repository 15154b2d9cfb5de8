# Run by cpack -G DEB once it has made the package, before it writes the checksum: the package
# made again by dpkg-deb from its own contents, so that it is the same bytes whoever builds it.
# CPack's own takes the modes of the files it writes, and of the folders, from the builder's
# umask, and its Installed-Size from the blocks the files take on the builder's file system.
# Here every folder is 755 and every file 644 or 755, owned by root, in the order and with the
# times (SOURCE_DATE_EPOCH, the changelog's) that dpkg-deb gives, and Installed-Size is counted
# as dpkg-gencontrol counts it: each file's size in KiB, rounded up, and 1 for each folder.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(tree "${package}.contents")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND chmod -R u=rwX,go=rX "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
    set(kib 0)
    foreach(entry IN LISTS entries)
        if(entry MATCHES "/DEBIAN(/|$)")
            continue()
        endif()
        if(IS_DIRECTORY "${entry}")
            math(EXPR kib "${kib} + 1")
        else()
            file(SIZE "${entry}" bytes)
            math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
        endif()
    endforeach()
    file(READ "${tree}/DEBIAN/control" control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
    file(REMOVE "${package}")
    execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
