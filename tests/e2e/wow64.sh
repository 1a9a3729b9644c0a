#!/bin/bash
# The 32-bit run of the end-to-end cases: the PE32 release programs in a 64-bit prefix with a
# 32-bit part. Where this machine cannot run 32-bit programs, it says why and exits with 77,
# which CTest counts as a skipped test.
#   wow64.sh start PREFIX_DIR                            makes the prefix once, starts its server
#   wow64.sh case CASE.sh BIN_DIR PREFIX_DIR ARTIFACT_DIR TEST_BIN_DIR   one case, as harness.sh
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$root/scripts/ia32-support"
if ! reason="$(wow64_ready)"; then
    echo "SKIP: the 32-bit programs are not run: $reason"
    exit 77
fi

action="$1"
shift
case "$action" in
    start)
        source "$root/scripts/wine-env" "$1"
        wine_prefix_ready x11 wow64 && wine_warm
        ;;
    case)
        exec bash "$here/harness.sh" "$@"
        ;;
    *)
        echo "usage: wow64.sh start PREFIX_DIR | case CASE.sh BIN_DIR PREFIX_DIR ARTIFACT_DIR TEST_BIN_DIR" >&2
        exit 2
        ;;
esac
