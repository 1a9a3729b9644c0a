#!/bin/bash
# Makes the release files of one version from the built programs:
#   release.sh OUT_DIR VERSION WIN32_BIN WIN64_BIN
# writes into OUT_DIR
#   orbelle-VERSION-win32.zip       the 32-bit programs, LIESMICH.txt and LICENSE.txt
#   orbelle-VERSION-setup.exe       the installer of the 32-bit programs
#   orbelle-VERSION-x64-setup.exe   the same installer script with the 64-bit programs
#   SHA256SUMS                      for the three
# The same programs give the same files: the archive's times are SOURCE_DATE_EPOCH (by default
# the time of the checkout's last commit), its entries come in a fixed order without the
# owners and times of this machine, and the installers store no file times.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
if [ $# -ne 4 ]; then
    echo "usage: release.sh OUT_DIR VERSION WIN32_BIN WIN64_BIN" >&2
    exit 2
fi
# makensis takes relative paths from the script's folder.
out="$(realpath -m "$1")" version="$2" bin32="$(realpath -m "$3")" bin64="$(realpath -m "$4")"
for f in "$bin32/orbelle.exe" "$bin32/run.exe" "$bin64/orbelle.exe" "$bin64/run.exe"; do
    [ -f "$f" ] || { echo "release.sh: $f is missing (build both architectures first)" >&2; exit 1; }
done
command -v makensis >/dev/null && command -v zip >/dev/null ||
    { echo "release.sh: makensis and zip are needed (scripts/setup installs them)" >&2; exit 1; }

epoch="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)}"
[ -n "$epoch" ] || { echo "release.sh: set SOURCE_DATE_EPOCH (no git commit to take the time from)" >&2; exit 1; }

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

# Texts for Windows: CR LF line ends; the read-me, which has umlauts, in UTF-8 with a byte-order
# mark, so that every editor reads it as such.
windows_text() { sed -e 's/\r$//' -e 's/$/\r/'; }
mkdir -p "$stage/docs" "$stage/zip/Orbelle" "$stage/out"
{ printf '\xef\xbb\xbf'; sed "s/@VERSION@/$version/g" "$here/LIESMICH.txt" | windows_text; } >"$stage/docs/LIESMICH.txt"
windows_text <"$root/LICENSE" >"$stage/docs/LICENSE.txt"

zip_name="orbelle-$version-win32.zip"
cp "$bin32/orbelle.exe" "$bin32/run.exe" "$stage/docs/LIESMICH.txt" "$stage/docs/LICENSE.txt" "$stage/zip/Orbelle/"
chmod 0755 "$stage/zip/Orbelle" "$stage/zip/Orbelle/"*.exe
chmod 0644 "$stage/zip/Orbelle/"*.txt
touch -d "@$epoch" "$stage/zip/Orbelle" "$stage/zip/Orbelle/"*
# zip keeps local times: the same in every time zone.
(cd "$stage/zip" && TZ=UTC zip -X -q "$stage/out/$zip_name" \
    Orbelle/ Orbelle/LICENSE.txt Orbelle/LIESMICH.txt Orbelle/orbelle.exe Orbelle/run.exe)

installer() {
    local arch="$1" bin="$2" name="$3"
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DARCH="$arch" -DBIN="$bin" \
        -DDOCS="$stage/docs" -DOUTFILE="$stage/out/$name" "$here/orbelle.nsi" >"$stage/makensis.log" 2>&1 ||
        { cat "$stage/makensis.log" >&2; echo "release.sh: makensis failed for $name" >&2; exit 1; }
}
installer x86 "$bin32" "orbelle-$version-setup.exe"
installer x64 "$bin64" "orbelle-$version-x64-setup.exe"

(cd "$stage/out" && sha256sum "$zip_name" "orbelle-$version-setup.exe" "orbelle-$version-x64-setup.exe" >SHA256SUMS)
# The folder holds the files of one release: those of another version go.
mkdir -p "$out"
rm -f "$out"/orbelle-*-win32.zip "$out"/orbelle-*-setup.exe "$out/SHA256SUMS"
for f in "$stage/out/"*; do mv -f "$f" "$out/"; done
echo "release $version in $out:"
(cd "$out" && cat SHA256SUMS)
