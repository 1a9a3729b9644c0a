#!/bin/bash
# The release files hold what they should: the zip exactly the folder Orbelle with the two
# 32-bit programs as built, the read-me for Windows and the licence, both as Windows texts; the
# check sums name the three files and match them.
#   contents.sh DIST_DIR VERSION WIN32_BIN
set -uo pipefail
dist="$1" version="$2" bin32="$3"
root="$(cd "$(dirname "$0")/../.." && pwd)"
zip="$dist/orbelle-$version-win32.zip"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

[ -f "$zip" ] || fail "no $zip"
entries="$(unzip -Z1 "$zip" | paste -sd' ')"
[ "$entries" = "Orbelle/ Orbelle/LICENSE.txt Orbelle/LIESMICH.txt Orbelle/orbelle.exe Orbelle/run.exe" ] ||
    fail "the zip holds: $entries"
unzip -q "$zip" -d "$work" || fail "the zip does not unpack"
for program in orbelle.exe run.exe; do
    cmp -s "$work/Orbelle/$program" "$bin32/$program" || fail "$program in the zip is not the 32-bit build's"
done

readme="$work/Orbelle/LIESMICH.txt"
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the read-me has no UTF-8 byte-order mark"
[ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "the read-me has lines without CR LF"
[ "$(tail -c +4 "$readme" | head -1)" = "Orbelle $version"$'\r' ] || fail "the read-me's first line does not name version $version"
grep -q '@VERSION@' "$readme" && fail "the read-me has a version left unfilled"
for topic in 'LICENSE.txt' 'runfiles.dat' 'links.dat' 'uninstall.exe" /S' '/WINDOWSTASTE=0' 'Programme und Features'; do
    grep -qF "$topic" "$readme" || fail "the read-me does not mention $topic"
done
licence="$work/Orbelle/LICENSE.txt"
[ "$(tr -d '\r' <"$licence")" = "$(cat "$root/LICENSE")" ] || fail "LICENSE.txt is not the repository's LICENSE"
[ "$(grep -c $'\r$' "$licence")" = "$(wc -l <"$licence")" ] || fail "LICENSE.txt has lines without CR LF"

names="$(cut -d' ' -f3 "$dist/SHA256SUMS" | paste -sd' ')"
[ "$names" = "orbelle-$version-win32.zip orbelle-$version-setup.exe orbelle-$version-x64-setup.exe" ] ||
    fail "SHA256SUMS names: $names"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the files"
echo "PASS: the release files hold what they should"
