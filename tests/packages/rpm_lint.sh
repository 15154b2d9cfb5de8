# shellcheck shell=bash
# What the RPM tests share to lint the RPMs, sourced by them.

# rpmlint_findings SOURCE_DIR [RPMLINT_OPTIONS...] -- FILE...: rpmlint's findings on the recipe or
# the RPMs, with the project's settings, but those own_findings leaves out and rpmlint 2.4's
# no-manual-page-for-binary (it takes a page's section for its name) for a program whose page,
# man1/PROGRAM.1.gz, the same RPM holds.
rpmlint_findings() {
    local source=$1 options=() files line program package
    shift
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    files=$(for file in "$@"; do [[ $file != *.rpm ]] || rpm -qpl "$file"; done)
    # rpmlint's status says that it found something: the findings themselves are read here.
    { rpmlint -c "$source/packaging/rpmlint.toml" "${options[@]}" "$@" 2>&1 || true; } | { grep -E ': [EW]: ' || true; } |
        own_findings rpmlint |
        while IFS= read -r line; do
            program=$(sed -n 's/^[^ ]*: W: no-manual-page-for-binary \([^ ]*\)$/\1/p' <<<"$line")
            package=$(sed -n 's/^\([^.:]*\)\..*/\1/p' <<<"$line")
            if [ -n "$program" ] && [ "$package" = console-programs ] &&
                grep -qxF "/usr/share/man/man1/$program.1.gz" <<<"$files"; then
                continue
            fi
            echo "$line"
        done
}
