# On the optimised build only: a plain install; the Debian package, checked as Debian checks
# its own, its autopkgtests run on it as installed in a root of their own, and built twice to
# the same bytes, as the ZIP for Windows is; the RPMs; and the version every package carries.
if(NOT SANITIZE)
    set(debian_packages ${CMAKE_CURRENT_BINARY_DIR}/debian_package)
    add_test(NAME debian_package COMMAND ${CMAKE_CURRENT_LIST_DIR}/package.sh ${PROJECT_SOURCE_DIR}
                                         ${debian_packages} ${programs})
    set_tests_properties(debian_package PROPERTIES LABELS package SKIP_REGULAR_EXPRESSION "skipped:"
                                                   FIXTURES_SETUP debian_package)
    # The Debian root it runs in is made once, in the build folder, and kept.
    add_test(NAME debian_autopkgtest COMMAND ${CMAKE_CURRENT_LIST_DIR}/autopkgtest.sh ${debian_packages}
                                             ${CMAKE_CURRENT_BINARY_DIR}/autopkgtest_root)
    set_tests_properties(debian_autopkgtest PROPERTIES LABELS package SKIP_REGULAR_EXPRESSION "skipped:"
                                                       FIXTURES_REQUIRED debian_package
                                                       RESOURCE_GROUPS processors:1)
    add_test(NAME rpm_package COMMAND ${CMAKE_CURRENT_LIST_DIR}/rpm_package.sh ${PROJECT_SOURCE_DIR}
                                      ${PROJECT_VERSION} ${programs})
    set_tests_properties(rpm_package PROPERTIES LABELS package SKIP_REGULAR_EXPRESSION "skipped:")
    add_test(NAME install COMMAND ${CMAKE_CURRENT_LIST_DIR}/install.sh ${PROJECT_BINARY_DIR} ${programs})
    set_tests_properties(install PROPERTIES LABELS package)
    add_test(NAME debian_package_is_reproducible
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/reproducible_package.sh ${PROJECT_SOURCE_DIR})
    if(CROSS_TESTS AND windows_compiler)
        add_test(NAME windows_zip_is_reproducible
                 COMMAND ${CMAKE_CURRENT_LIST_DIR}/reproducible_package.sh ${PROJECT_SOURCE_DIR}
                         ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake)
        set_tests_properties(windows_zip_is_reproducible PROPERTIES LABELS package
                                                                   SKIP_REGULAR_EXPRESSION "skipped:")
    endif()
    set_tests_properties(debian_package_is_reproducible PROPERTIES LABELS package
                                                                   SKIP_REGULAR_EXPRESSION "skipped:")
    add_test(NAME rpm_package_is_reproducible
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/reproducible_package.sh ${PROJECT_SOURCE_DIR} "" RPM)
    set_tests_properties(rpm_package_is_reproducible PROPERTIES LABELS package
                                                                SKIP_REGULAR_EXPRESSION "skipped:")
    # The longest tests, each a whole build or two: started before all others (the sweep's
    # parts have COST 100), so that none is left to run alone at the end, each holding one of
    # the processors that tests/check gives CTest.
    set_tests_properties(debian_package debian_package_is_reproducible rpm_package
                         rpm_package_is_reproducible PROPERTIES
                         COST 1000 RESOURCE_GROUPS processors:1)
    if(TEST windows_zip_is_reproducible)
        set_tests_properties(windows_zip_is_reproducible PROPERTIES
                             COST 1000 RESOURCE_GROUPS processors:1)
    endif()
endif()

# The version is project()'s alone: the Debian changelog and the RPM recipe say the same.
add_test(NAME package_versions
         COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/package_versions.cmake)
set_tests_properties(package_versions PROPERTIES LABELS package)

# The Windows programs' version information takes a project version of one to four parts.
add_test(NAME windows_version_of_any_parts
         COMMAND ${CMAKE_COMMAND} -DSCRIPT=${PROJECT_SOURCE_DIR}/packaging/four_part_version.cmake -P
                 ${CMAKE_CURRENT_LIST_DIR}/four_part_version_test.cmake)
set_tests_properties(windows_version_of_any_parts PROPERTIES LABELS "package;configure")

# What a packager runs: a plain configure builds for this machine only, and the stack protector
# and _FORTIFY_SOURCE given in the caller's flags are the ones the compiler gets.
add_test(NAME packager_configure
         COMMAND sh -c [[cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release \
                             "-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=3 -fstack-protector-all" >/dev/null &&
                         line=$(grep -m 1 '"command".*celsius_to_fahrenheit/main.cpp' "$2/compile_commands.json") &&
                         for flag in _FORTIFY_SOURCE=2 -fstack-protector-strong; do
                             case $line in *"$flag"*) echo "the compiler also gets $flag";; esac
                         done &&
                         if cmake --build "$2" --target help | grep -q windows_programs; then
                             echo "a plain configure builds for Windows too"; fi; echo checked]]
                 sh ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/packager_configure)
set_tests_properties(packager_configure PROPERTIES LABELS "package;configure"
                                                    PASS_REGULAR_EXPRESSION "^checked\n$")
