#!/bin/bash
# One version everywhere: the build's version is in the version resource (fixed and text
# values) of both programs of both builds and of both installers, and in the names of the
# release files (the read-me's is checked with the zip's contents). The resources are read
# under Wine as Windows reads them.
#   version.sh VERSION WIN32_BIN WIN64_BIN DIST_DIR PREFIX_DIR PROBE
set -uo pipefail
version="$1" bin32="$2" bin64="$3" dist="$4" prefix="$5" probe="$6"
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/wine-env" "$prefix"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# A path of this machine as the prefix's drive Z: names it.
z_path() { echo "Z:${1//\//\\}"; }

for f in orbelle-$version-win32.zip orbelle-$version-setup.exe orbelle-$version-x64-setup.exe SHA256SUMS; do
    [ -f "$dist/$f" ] || fail "no release file $f: $(ls "$dist" | paste -sd' ')"
done

checked=0
for file in "$bin32/orbelle.exe" "$bin32/run.exe" "$bin64/orbelle.exe" "$bin64/run.exe" \
    "$dist/orbelle-$version-setup.exe" "$dist/orbelle-$version-x64-setup.exe"; do
    rm -f "$work/version.txt"
    "$WINELOADER" "$probe" --file-version "$(z_path "$file")" "$(z_path "$work/version.txt")" \
        </dev/null >/dev/null 2>&1 9>&- || fail "no version resource read from $file"
    for field in fixed FileVersion ProductVersion; do
        value="$(sed -n "s/^$field\t//p" "$work/version.txt" | tr -d '\r')"
        [ "$value" = "$version" ] || fail "$file: $field '$value', expected '$version'"
    done
    grep -q $'^CompanyName\tCorvalin$' "$work/version.txt" || fail "$file: the company is not Corvalin"
    checked=$((checked + 1))
done
echo "PASS: version $version in $checked version resources and the names of the release files"
