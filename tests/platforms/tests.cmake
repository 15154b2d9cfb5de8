# The programs built for the other platforms and tested where they run here: Windows under
# Wine, Linux on other processors under qemu, 32-bit x86 natively, static on musl with Zig, the
# pause on pselect; and those for macOS and FreeBSD built, linked and checked.
set(platforms_dir ${CMAKE_CURRENT_LIST_DIR})

if(GTest_FOUND)
    # The Windows programs in a console, under Wine.
    add_executable(windows_console_tests ${platforms_dir}/windows_console_test.cpp
                                         ${PROJECT_SOURCE_DIR}/tests/pause/terminal.cpp)
    target_link_libraries(windows_console_tests PRIVATE child util)
    target_include_directories(windows_console_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}
                                                             ${PROJECT_SOURCE_DIR}/tests/pause)
endif()

# What the other platforms' builds are made from (the programs' folders are named as the
# programs): each runs again only when one of these has changed since it last ran (a file added
# to these folders is found at the next build). Of debian/, where dpkg-buildpackage leaves its
# work, only the changelog, whose date the builds take.
set(globs ${CMAKE_CURRENT_SOURCE_DIR}/texts.* ${CMAKE_CURRENT_SOURCE_DIR}/reading/*.h)
foreach(folder console cmake packaging tests/verify tests/benchmark ${programs})
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${folder}/*)
endforeach()
file(GLOB_RECURSE sub_build_sources CONFIGURE_DEPENDS ${globs})
list(APPEND sub_build_sources ${PROJECT_SOURCE_DIR}/CMakeLists.txt ${PROJECT_SOURCE_DIR}/debian/changelog)

# The pipe tests again, those whose outcome may differ between platforms (the reading's other
# cases are proved the same by reader_digest), on the programs built for another platform with
# the toolchain file cmake/<toolchain>.cmake (NATIVE: with this machine's compiler and
# CMAKE_ARGS) and run there by the command in RUNNER, whose program TOOL must exist; where
# either is missing, a skipped test says so, with INSTALL, the command that brings them.
# PAUSE_ONLY: a build that differs only in its pause gets the terminal tests alone; NOT_THERE,
# ":" and GoogleTest patterns, the pipe tests that cannot run there (FailedWrite.* where a
# runner starts the programs).
# verify_all_inputs runs there too, on a sample: VERIFY self checks that platform's native path
# against its software path; VERIFY digests compares its results with this machine's; either
# fails unless the arithmetic takes the path ARITHMETIC (x87 or software) there. TERMINAL names
# the terminal tests to run against the programs (a GoogleTest filter), LAUNCHER the launcher
# tests (likewise), STATIC checks that they need no program interpreter and no shared library.
# For Windows, CONSOLE names the console tests to run under Wine, ZIP the package for Windows
# users that the build makes, and WINDRES the resource compiler that reads the programs' version
# information back.
function(cross_platform_tests platform toolchain compiler install)
    string(REPLACE ";" " " program_words "${programs}")
    cmake_parse_arguments(PARSE_ARGV 4 cross "STATIC;NO_VERIFIER;PAUSE_ONLY"
                          "TOOL;SUFFIX;VERIFY;ARITHMETIC;FIXTURE;CONSOLE;TERMINAL;LAUNCHER;ZIP;WINDRES;NOT_THERE"
                          "RUNNER;TEST_ARGS;CMAKE_ARGS")
    find_program(${platform}_compiler ${compiler})
    if(NOT EXISTS ${cross_TOOL} OR NOT ${platform}_compiler)
        skipped_test(${platform}/pipe_tests "${compiler} or ${cross_TOOL} is missing (${install})")
        return()
    endif()
    set(verifier_built ON)
    if(cross_NO_VERIFIER)
        set(verifier_built OFF)
    endif()
    if(NOT toolchain STREQUAL "NATIVE")
        list(APPEND cross_CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${toolchain}.cmake)
    endif()
    set(build ${CMAKE_CURRENT_BINARY_DIR}/${platform})
    ExternalProject_Add(${platform}_programs
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${build}
        CMAKE_ARGS ${cross_CMAKE_ARGS}
                   -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_VERIFIER=${verifier_built}
                   -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
        CMAKE_CACHE_ARGS -DCARD_NAME:STRING=${CARD_NAME}
                         -DCARD_DATE_OF_BIRTH:STRING=${CARD_DATE_OF_BIRTH}
                         -DCARD_ADDRESS:STRING=${CARD_ADDRESS}
                         -DCARD_OCCUPATION:STRING=${CARD_OCCUPATION}
                         -DCARD_MAIL:STRING=${CARD_MAIL}
        INSTALL_COMMAND "")
    ExternalProject_Add_StepDependencies(${platform}_programs build ${sub_build_sources})
    set(runner_args)
    foreach(word IN LISTS cross_RUNNER)
        list(APPEND runner_args --runner=${word})
    endforeach()
    set(properties LABELS ${platform})
    if(cross_FIXTURE)
        list(APPEND properties FIXTURES_REQUIRED ${cross_FIXTURE})
    endif()
    if(GTest_FOUND AND NOT cross_PAUSE_ONLY)
        gtest_discover_tests(pipe_tests TEST_PREFIX ${platform}/ TEST_LIST ${platform}_pipe_tests
                             TEST_FILTER -*Reading/*${cross_NOT_THERE}
                             EXTRA_ARGS --bin=${build}/bin --suffix=${cross_SUFFIX} ${runner_args}
                                        ${cross_TEST_ARGS}
                             DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                             PROPERTIES ${properties} TIMEOUT ${gtest_timeout})
    endif()
    if(GTest_FOUND)
        if(cross_CONSOLE)
            gtest_discover_tests(windows_console_tests TEST_PREFIX ${platform}/
                                 TEST_LIST ${platform}_console_tests TEST_FILTER ${cross_CONSOLE}
                                 EXTRA_ARGS --bin=${build}/bin --suffix=${cross_SUFFIX} ${runner_args}
                                            ${cross_TEST_ARGS}
                                 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                                 PROPERTIES ${properties} TIMEOUT ${gtest_timeout})
        endif()
        foreach(kind terminal launcher)
            string(TOUPPER ${kind} filter)
            if(cross_${filter})
                gtest_discover_tests(${kind}_tests TEST_PREFIX ${platform}/
                                     TEST_LIST ${platform}_${kind}_tests TEST_FILTER ${cross_${filter}}
                                     EXTRA_ARGS --bin=${build}/bin
                                     DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                                     PROPERTIES ${properties} TIMEOUT ${gtest_timeout})
            endif()
        endforeach()
    endif()
    if(cross_STATIC)
        add_test(NAME ${platform}/static_executables
                 COMMAND sh -c [[cd "$1" && shift && for program; do
                                     [ -f "$program" ] || echo "$program: missing"
                                     readelf -lW "$program" | grep -q INTERP && echo "$program: interpreter"
                                     readelf -dW "$program" | grep NEEDED
                                 done; echo checked]]
                         sh ${build}/bin ${programs})
        set_tests_properties(${platform}/static_executables PROPERTIES ${properties}
                             PASS_REGULAR_EXPRESSION "^checked\n$")
    endif()

    if(NOT cross_NO_VERIFIER)
        # A sample of 856,717 inputs on a prime stride: a fault of the ABI, the byte order or
        # a type's format there shows in any large sample, and the host's sweep proves every
        # input of the arithmetic itself.
        set(cross_stride 10007)
        set(verifier ${build}/bin/verify_all_inputs${cross_SUFFIX})
        if(cross_VERIFY STREQUAL "self")
            add_test(NAME ${platform}/verify_all_inputs
                     COMMAND ${cross_RUNNER} ${verifier} --stride=${cross_stride} --path=${cross_ARITHMETIC})
        else()
            add_test(NAME ${platform}/verify_all_inputs
                     COMMAND bash -c [[set -o pipefail; "${@:3}" --digests --stride=$2 | "$1" --stride=$2 --compare-digests=-]]
                             bash $<TARGET_FILE:verify_all_inputs> ${cross_stride} ${cross_RUNNER} ${verifier}
                             --path=${cross_ARITHMETIC})
        endif()
        set_tests_properties(${platform}/verify_all_inputs PROPERTIES ${properties})
        # The reading of a number there, over the corpus written here: the same digest as here.
        add_test(NAME ${platform}/reader_corpus
                 COMMAND bash -c [[corpus=$(mktemp) && trap 'rm -f "$corpus"' EXIT &&
                                   "$1" --write >"$corpus" && here=$("$1" <"$corpus") &&
                                   there=$("${@:2}" <"$corpus") &&
                                   if [ "$here" = "$there" ]; then echo "$there"; else
                                       echo "here: $here; there: $there"; exit 1; fi]]
                         bash $<TARGET_FILE:reader_digest> ${cross_RUNNER}
                         ${build}/bin/reader_digest${cross_SUFFIX})
        set_tests_properties(${platform}/reader_corpus PROPERTIES ${properties})
    endif()
    if(cross_ZIP)
        add_test(NAME ${platform}/zip
                 COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/windows_zip.sh ${build} ${cross_ZIP}
                         ${cross_WINDRES} ${PROJECT_VERSION} "${program_words}" ${cross_RUNNER})
        set_tests_properties(${platform}/zip PROPERTIES ${properties})
    endif()
endfunction()

if(CROSS_TESTS)
    # The Windows programs under Wine, in a Wine prefix of this build's own, without the
    # prompts to install Mono and Gecko, which console programs do not need. Wine's Wayland
    # driver (Wine 9 and later) writes an error into the console the tests read where
    # XDG_RUNTIME_DIR is not set, as under a CI runner or su: it is given a folder that holds no
    # display, and finds none without a word.
    set(wine /usr/bin/env WINEDEBUG=-all WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wine-prefix
              XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/wine-prefix WINEDLLOVERRIDES=mscoree,mshtml=)
    # A lasting wineserver makes each start about 0.12 s; it is ended after the last test. The
    # processes that stay with it must not hold the test's output open.
    if(EXISTS /usr/lib/wine/wine64)
        add_test(NAME wine/setup COMMAND ${wine} sh -c
                 "mkdir -p \"$WINEPREFIX\" && /usr/lib/wine/wineserver64 -k; exec </dev/null >/dev/null 2>&1; /usr/lib/wine/wineserver64 -p && /usr/lib/wine/wine64 wineboot --init")
        set_tests_properties(wine/setup PROPERTIES FIXTURES_SETUP wine)
        add_test(NAME wine/cleanup COMMAND ${wine} /usr/lib/wine/wineserver64 -k)
        set_tests_properties(wine/cleanup PROPERTIES FIXTURES_CLEANUP wine)
    endif()
    cross_platform_tests(windows mingw-w64-x86_64 x86_64-w64-mingw32-g++-posix
        "apt-get install g++-mingw-w64-x86-64 wine64"
        TOOL /usr/lib/wine/wine64 RUNNER ${wine} /usr/lib/wine/wine64 SUFFIX .exe
        TEST_ARGS --crlf VERIFY self ARITHMETIC x87 FIXTURE wine CONSOLE *
        # Wine reads a pseudo-terminal's master side, these tests' failing input, as no file.
        NOT_THERE :*FailingRead*:FailedWrite.*
        ZIP console-programs-${PROJECT_VERSION}-win64.zip WINDRES x86_64-w64-mingw32-windres)
    # README.txt's commands, as cmd runs them.
    if(TARGET windows_programs)
        add_test(NAME windows/readme_commands
                 COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/windows_readme_commands.sh
                         ${CMAKE_CURRENT_BINARY_DIR}/windows/packaging/README.txt
                         x86_64-w64-mingw32-gcc ${CMAKE_CURRENT_BINARY_DIR}/windows/bin
                         ${wine} /usr/lib/wine/wine64)
        set_tests_properties(windows/readme_commands PROPERTIES LABELS windows FIXTURES_REQUIRED wine)
    endif()
    cross_platform_tests(windows32 mingw-w64-i686 i686-w64-mingw32-g++-posix
        "apt-get install g++-mingw-w64-i686 wine32:i386, after dpkg --add-architecture i386"
        TOOL /usr/lib/wine/wine RUNNER ${wine} /usr/lib/wine/wine SUFFIX .exe
        TEST_ARGS --crlf VERIFY self ARITHMETIC x87 FIXTURE wine CONSOLE Programs/Console.*/celsius_letter
        NOT_THERE :*FailingRead*:FailedWrite.*
        ZIP console-programs-${PROJECT_VERSION}-win32.zip WINDRES i686-w64-mingw32-windres)
    # 64-bit ARM Linux under qemu's user-mode emulation: long double is a quad there.
    cross_platform_tests(aarch64 aarch64-linux-gnu aarch64-linux-gnu-g++ "apt-get install g++-aarch64-linux-gnu qemu-user"
        TOOL /usr/bin/qemu-aarch64 RUNNER /usr/bin/qemu-aarch64 -L /usr/aarch64-linux-gnu NOT_THERE :FailedWrite.*
        VERIFY digests ARITHMETIC software)
    # 32-bit x86 Linux, run by this machine's kernel (qemu-i386 hangs in pthread_create): the
    # x87 path under the i386 ABI, where a float comes back in an x87 register.
    cross_platform_tests(i686 i686-linux-gnu i686-linux-gnu-g++
        "apt-get install g++-i686-linux-gnu libstdc++6:i386, after dpkg --add-architecture i386"
        TOOL /usr/lib/i386-linux-gnu/libstdc++.so.6 VERIFY digests ARITHMETIC x87)
    # Big-endian, long double a quad: the software path and every assumption of byte order.
    cross_platform_tests(s390x s390x-linux-gnu s390x-linux-gnu-g++ "apt-get install g++-s390x-linux-gnu qemu-user"
        TOOL /usr/bin/qemu-s390x RUNNER /usr/bin/qemu-s390x -L /usr/s390x-linux-gnu NOT_THERE :FailedWrite.*
        VERIFY digests ARITHMETIC software)
    # long double is IBM's double-double, neither the 80-bit format nor a quad.
    cross_platform_tests(ppc64le powerpc64le-linux-gnu powerpc64le-linux-gnu-g++
        "apt-get install g++-powerpc64le-linux-gnu qemu-user"
        TOOL /usr/bin/qemu-ppc64le RUNNER /usr/bin/qemu-ppc64le -L /usr/powerpc64le-linux-gnu NOT_THERE :FailedWrite.*
        VERIFY digests ARITHMETIC software)

    # The pause as macOS has it, on pselect, built here where its logic can be run: the
    # terminal tests against it, but for the one whose poll fails by the limit on descriptors,
    # which Linux's select does not heed; and the launcher tests in a PID namespace, where the
    # wait rests between its looks at the terminal, and those where it rests between tries.
    cross_platform_tests(pselect NATIVE ${CMAKE_CXX_COMPILER} "the host compiler"
        TOOL ${CMAKE_CXX_COMPILER} CMAKE_ARGS -DPAUSE_WITH_PSELECT=ON NO_VERIFIER PAUSE_ONLY
        TERMINAL -Terminal.PausesWithManyInheritedDescriptors:Terminal.PauseEndsWhenItsPollFails
        LAUNCHER *PidNamespace*:*unshare_pid*:*bwrap_pid*:ModeChange.*:KeyNeverRead.*)

    # Through Zig: static Linux programs on musl, tested here as on this machine but for the
    # tests that preload a library, which a static program does not load, and the one that
    # sends signal 34, glibc's SIGRTMIN, which musl keeps for itself (its SIGRTMIN is 35); and
    # the programs for macOS and FreeBSD, built and linked here and not run.
    include(${PROJECT_SOURCE_DIR}/cmake/find_zig.cmake)
    if(zig_problem)
        skipped_test(linux-musl/pipe_tests "${zig_problem}")
    else()
        cross_platform_tests(linux-musl x86_64-linux-musl ${ZIG} "${zig_install_hint}"
            TOOL ${ZIG} CMAKE_ARGS -DZIG=${ZIG} VERIFY digests ARITHMETIC x87 STATIC
            TERMINAL -*SetsNoModeFromOutsideTheForeground*:*AnotherReader*:*BeforeTheKeyIsRead*:*WhileThePauseIsBusy*:*HaveTheirActionsBack*:Launcher.*:*PutsTheTerminalBack/RTMIN
            LAUNCHER -ModeChange.*:KeyNeverRead.*:PidNamespace.StopJustAfterAContinueWaitsForTheNext)
    endif()
    # Which Zig such a build takes.
    if(ZIG AND NOT zig_problem)
        add_test(NAME zig_choice COMMAND ${platforms_dir}/zig_choice.sh ${PROJECT_SOURCE_DIR} ${ZIG})
        set_tests_properties(zig_choice PROPERTIES LABELS linux-musl)
    endif()
    # Its tarball and RPM, checked and built twice to the same bytes.
    if(TARGET linux-musl_programs)
        add_test(NAME linux-musl/packages
                 COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/static_packages.sh
                         ${CMAKE_CURRENT_BINARY_DIR}/linux-musl ${PROJECT_SOURCE_DIR} ${ZIG} ${programs})
        set_tests_properties(linux-musl/packages PROPERTIES LABELS "linux-musl;package"
                             SKIP_REGULAR_EXPRESSION "skipped:")
        add_test(NAME linux-musl/packages_are_reproducible
                 COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/reproducible_package.sh ${PROJECT_SOURCE_DIR}
                         ${PROJECT_SOURCE_DIR}/cmake/x86_64-linux-musl.cmake TGZ,RPM -DZIG=${ZIG})
        set_tests_properties(linux-musl/packages_are_reproducible PROPERTIES
                             LABELS "linux-musl;package" SKIP_REGULAR_EXPRESSION "skipped:")
        # Whole builds: started first, as the other package tests are (packages/tests.cmake).
        set_tests_properties(linux-musl/packages linux-musl/packages_are_reproducible PROPERTIES
                             COST 1000 RESOURCE_GROUPS processors:1)
    endif()
    foreach(platform_and_type
            "x86_64-macos;Mach-O 64-bit x86_64 executable;x87"
            "aarch64-macos;Mach-O 64-bit arm64 executable;software"
            "x86_64-freebsd;ELF 64-bit LSB pie executable, x86-64.*FreeBSD;x87")
        list(GET platform_and_type 0 platform)
        list(GET platform_and_type 1 type)
        list(GET platform_and_type 2 arithmetic)
        if(zig_problem)
            skipped_test(${platform}/executables "${zig_problem}")
            continue()
        endif()
        ExternalProject_Add(${platform}_programs
            SOURCE_DIR ${PROJECT_SOURCE_DIR}
            BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/${platform}
            CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${platform}.cmake
                       -DZIG=${ZIG} -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
                       -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
            INSTALL_COMMAND "")
        ExternalProject_Add_StepDependencies(${platform}_programs build ${sub_build_sources})
        add_test(NAME ${platform}/executables
                 COMMAND ${platforms_dir}/executables.sh ${type} ${arithmetic}
                         ${CMAKE_CURRENT_BINARY_DIR}/${platform}/bin ${programs})
        set_tests_properties(${platform}/executables PROPERTIES LABELS ${platform}
                             SKIP_REGULAR_EXPRESSION "skipped:")
    endforeach()
endif()
