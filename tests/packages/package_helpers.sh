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
# the package's: left out are the ones that only follow the tool's own release (the newest
# Standards-Version, debhelper compat level or watch file version it knows of, newer than the
# oldest release the package builds on has) or its dictionary, which name nothing wrong in the
# package and change with the tool's version; each left out is shown on standard error. So are
# the fields that one release's tools need and another's call redundant or do not know:
# Priority and Rules-Requires-Root, which Debian 12's dpkg and lintian still ask for and Debian
# 14's lintian calls redundant, and Static-Built-Using, which Debian 12's lintian does not know.
# rpmlint's no-signature is left out too: the packages are signed, if at all, by whoever
# publishes them.
own_findings() {
    local findings
    case $1 in
    lintian) findings='(out-of-date-standards-version|newer-standards-version|package-uses-old-debhelper-compat-version|older-debian-watch-file-standard|redundant-priority-optional-field|redundant-rules-requires-root-no-field|spelling-error-in-[a-z-]*|typo-in-[a-z-]*|capitalization-error-in-[a-z-]*)( .*)?|unknown-field Static-Built-Using( .*)?' ;;
    rpmlint) findings='(spelling-error|no-signature)( .*)?' ;;
    esac
    local line finding tag
    while IFS= read -r line; do
        case $1 in
        lintian) finding=$(sed -n 's/^[A-Z]: [^:]*: //p' <<<"$line") ;;
        rpmlint) finding=$(sed -n 's/^[^ ]*: [EW]: //p' <<<"$line") ;;
        esac
        tag=${finding%% *}
        if [ -n "$finding" ] && grep -qxE "$findings" <<<"$finding"; then
            [ "$tag" = no-signature ] || echo "$1, not the package's: $line" >&2
        else
            echo "$line"
        fi
    done
}
