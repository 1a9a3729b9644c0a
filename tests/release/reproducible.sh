#!/bin/bash
# Two builds of the same sources in two folders give the same bytes. The sources of this
# checkout are copied to another path (another length, a blank in it) and the release build
# (the 32-bit programs) is made there again from nothing, with the same preset, at another
# time than build/win32: both programs must equal build/win32's. The release files made from
# the second build, with the same time for the archive, must equal those made from the first;
# the x64 installer is made from the same 64-bit programs both times, so its equality shows
# only that makensis adds nothing of its own (no time, no path).
#   reproducible.sh WORK_DIR VERSION WIN32_BIN WIN64_BIN DIST_DIR
set -uo pipefail
work="$1" version="$2" bin32="$3" bin64="$4" dist="$5"
root="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "FAIL: $*"; exit 1; }

epoch="$(git -C "$root" log -1 --format=%ct 2>/dev/null)" || fail "no git commit in $root"
copy="$work/zweite Kopie/orbelle"
rm -rf "$work"
mkdir -p "$copy" || fail "cannot make $copy"
(cd "$root" && cp -a CMakeLists.txt CMakePresets.json LICENSE cmake src packaging "$copy/") || fail "cannot copy the sources"
(cd "$copy" && cmake --preset win32 >"$work/configure.log" 2>&1) || { cat "$work/configure.log"; fail "the second folder does not configure"; }
(cd "$copy" && cmake --build --preset win32 --target orbelle run >"$work/build.log" 2>&1) || { tail -30 "$work/build.log"; fail "the second folder does not build"; }

differ=0
for program in orbelle.exe run.exe; do
    if cmp -s "$copy/build/win32/bin/$program" "$bin32/$program"; then
        echo "same: $program ($(stat -c %s "$bin32/$program") bytes)"
    else
        echo "DIFFERENT: $program, $(cmp -l "$copy/build/win32/bin/$program" "$bin32/$program" | wc -l) bytes differ"
        differ=1
    fi
done

SOURCE_DATE_EPOCH="$epoch" bash "$copy/packaging/release.sh" "$work/dist" "$version" "$copy/build/win32/bin" "$bin64" >/dev/null ||
    fail "no release files from the second build"
for f in "orbelle-$version-win32.zip" "orbelle-$version-setup.exe" "orbelle-$version-x64-setup.exe" SHA256SUMS; do
    if cmp -s "$work/dist/$f" "$dist/$f"; then echo "same: $f"
    else echo "DIFFERENT: $f"; differ=1; fi
done
[ "$differ" = 0 ] || fail "the two builds differ"
rm -rf "$work"
echo "PASS: two builds of the same sources in two folders give the same bytes"
