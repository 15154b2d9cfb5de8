# Finds Zig, a tool for building and testing only, in the one version the project is built
# with: ZIG when that is set; else the one in the Python environment that the README's set-up
# makes; else `zig` on PATH. ZIG is then the executable itself, any link resolved (Zig finds its
# lib/ folder, and the static packages musl's licence, beside the real file). A Zig of another
# version, or none, leaves its reason in zig_problem.
set(zig_version 0.15.2)
set(zig_install_hint "python3 -m venv ~/.local/share/ziglang && ~/.local/share/ziglang/bin/pip install ziglang==${zig_version}")
if(NOT ZIG)
    file(GLOB zig_in_venv "$ENV{HOME}/.local/share/ziglang/lib/python3*/site-packages/ziglang/zig")
    if(zig_in_venv)
        list(GET zig_in_venv 0 zig_in_venv)
        set(ZIG ${zig_in_venv} CACHE FILEPATH "The zig executable" FORCE)
    else()
        find_program(ZIG zig)
    endif()
endif()
set(zig_problem "")
if(NOT ZIG)
    set(zig_problem "Zig ${zig_version} is missing: ${zig_install_hint}, or -DZIG=/path/to/zig")
else()
    file(REAL_PATH "${ZIG}" ZIG)
    execute_process(COMMAND ${ZIG} version OUTPUT_VARIABLE zig_found_version
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE zig_failed)
    if(zig_failed OR NOT zig_found_version STREQUAL zig_version)
        set(zig_problem "Zig ${zig_version} is needed, and ${ZIG} is Zig ${zig_found_version}: ${zig_install_hint}, or -DZIG=/path/to/zig-${zig_version}")
    endif()
endif()
