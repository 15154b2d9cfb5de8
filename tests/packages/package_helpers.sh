# shellcheck shell=bash
# What the package tests share, sourced by them.

# processors: the number of processors CTest gave the test, the slots of its resource group
# (tests/check hands CTest a resource spec file, and each package build asks for processors);
# one where CTest gave none, as ctest -j counts each test as one.
processors() {
    local slots=${CTEST_RESOURCE_GROUP_0_PROCESSORS:-}
    slots=${slots##*slots:}
    slots=${slots%%;*}
    case $slots in '' | *[!0-9]*) echo 1 ;; *) echo "$slots" ;; esac
}

# own_findings TOOL: of the findings lintian or rpmlint wrote on standard input, those that are
# the package's: left out are the ones that only follow the tool's own release (which
# Standards-Version it knows of) or its dictionary, which name nothing wrong in the package and
# change with the tool's version; each left out is shown on standard error. rpmlint's
# no-signature is left out too: the packages are signed, if at all, by whoever publishes them.
own_findings() {
    local tags
    case $1 in
    lintian) tags='out-of-date-standards-version|newer-standards-version|spelling-error-in-[a-z-]*|typo-in-[a-z-]*|capitalization-error-in-[a-z-]*' ;;
    rpmlint) tags='spelling-error|no-signature' ;;
    esac
    local line tag
    while IFS= read -r line; do
        case $1 in
        lintian) tag=$(sed -n 's/^[A-Z]: [^:]*: \([^ ]*\).*/\1/p' <<<"$line") ;;
        rpmlint) tag=$(sed -n 's/^[^ ]*: [EW]: \([^ ]*\).*/\1/p' <<<"$line") ;;
        esac
        if [ -n "$tag" ] && grep -qxE "$tags" <<<"$tag"; then
            [ "$tag" = no-signature ] || echo "$1, not the package's: $line" >&2
        else
            echo "$line"
        fi
    done
}
