# Finds Zig, a tool for building and testing only: ZIG when that is set, else `zig` on PATH,
# else the one in the Python environment that the README's set-up makes
# (python3 -m venv ~/.local/share/ziglang, then ~/.local/share/ziglang/bin/pip install ziglang).
set(zig_install_hint "python3 -m venv ~/.local/share/ziglang && ~/.local/share/ziglang/bin/pip install ziglang==0.15.2")
if(NOT ZIG)
    find_program(ZIG zig)
endif()
if(NOT ZIG)
    file(GLOB zig_in_venv $ENV{HOME}/.local/share/ziglang/lib/python3*/site-packages/ziglang/zig)
    if(zig_in_venv)
        list(GET zig_in_venv 0 zig_in_venv)
        set(ZIG ${zig_in_venv} CACHE FILEPATH "The zig executable" FORCE)
    endif()
endif()
