# On the optimised build only: a plain install; the Debian package, checked as Debian checks
# its own, and built twice to the same bytes, as the ZIP for Windows is; and the programs' cost
# against a minimal C program.
add_subdirectory(benchmark)
if(NOT SANITIZE)
    get_property(programs GLOBAL PROPERTY CONSOLE_PROGRAMS)
    add_test(NAME debian_package COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package.sh ${PROJECT_BINARY_DIR} ${programs})
    # Both write the build folder's install_manifest.txt.
    set_tests_properties(debian_package PROPERTIES LABELS package SKIP_REGULAR_EXPRESSION "skipped:"
                                                   RESOURCE_LOCK install_manifest)
    add_test(NAME install COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install.sh ${PROJECT_BINARY_DIR} ${programs})
    set_tests_properties(install PROPERTIES LABELS package RESOURCE_LOCK install_manifest)
    add_test(NAME debian_package_is_reproducible
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/reproducible_package.sh ${PROJECT_SOURCE_DIR})
    if(CROSS_TESTS AND windows_compiler)
        add_test(NAME windows_zip_is_reproducible
                 COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/reproducible_package.sh ${PROJECT_SOURCE_DIR}
                         ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake)
        set_tests_properties(windows_zip_is_reproducible PROPERTIES LABELS package
                                                                   SKIP_REGULAR_EXPRESSION "skipped:")
    endif()
    set_tests_properties(debian_package_is_reproducible PROPERTIES LABELS package
                                                                   SKIP_REGULAR_EXPRESSION "skipped:")
    # With the static build where there is one.
    set(static_build)
    if(TARGET linux-musl_programs)
        set(static_build ${CMAKE_CURRENT_BINARY_DIR}/linux-musl)
    endif()
    add_test(NAME benchmark COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/benchmark/run ${PROJECT_BINARY_DIR}
                                    ${static_build})
    set_tests_properties(benchmark PROPERTIES LABELS benchmark RUN_SERIAL ON
                                              SKIP_REGULAR_EXPRESSION "skipped:")
endif()

# The Windows programs' version information takes a project version of one to four parts.
add_test(NAME windows_version_of_any_parts
         COMMAND ${CMAKE_COMMAND} -DSCRIPT=${PROJECT_SOURCE_DIR}/packaging/four_part_version.cmake -P
                 ${CMAKE_CURRENT_SOURCE_DIR}/four_part_version_test.cmake)
set_tests_properties(windows_version_of_any_parts PROPERTIES LABELS package)
