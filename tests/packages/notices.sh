# shellcheck shell=bash
# What the package tests share to check a package's notices against what its programs hold,
# sourced by them.

# linked_works FILE...: the works other than the programs' own that the debug information of
# the given programs (or of their debug files) shows compiled or linked into them, one a line:
# fast_float (its namespace), musl (its sources) and compiler_rt (Zig's unit of that name).
# Nothing where the files hold no debug information: the callers ask for some first.
linked_works() {
    local info
    info=$(readelf --debug-dump=info "$@" 2>/dev/null | grep 'DW_AT_name' || true)
    if grep -q ': fast_float$' <<<"$info"; then echo fast_float; fi
    if grep -q '/libc/musl/src/' <<<"$info"; then echo musl; fi
    if grep -q ': compiler_rt$' <<<"$info"; then echo compiler_rt; fi
}

# notice_of WORK: a line that the notice of WORK holds, as its authors give it.
notice_of() {
    case $1 in
    fast_float) echo 'Copyright (c) 2021 The fast_float authors.' ;;
    musl) echo 'musl as a whole is licensed under the following standard MIT license:' ;;
    compiler_rt) echo 'Copyright (c) Zig contributors' ;;
    esac
}

# missing_notices FOLDER FILE...: each work the programs FILE... hold whose notice is in no file of
# FOLDER (a package's licence folder or the top of a tarball), named LICENSE.WORK, one a line.
missing_notices() {
    local folder=$1 work
    shift
    for work in $(linked_works "$@"); do
        grep -qF -- "$(notice_of "$work")" "$folder/LICENSE.$work" 2>/dev/null || echo "$work"
    done
}
