#!/bin/bash
# File list benchmark: time from setting the directory file list's path to a folder of FILES
# files until the list has painted, against a plain listing of the same folder in the same run
# (ratio of medians). The folder is generated here (not part of the repository), in the build
# folder, once per file count.
#   bench/filelist.sh [RUNS] [FILES] [eager]   (defaults 15 and 10000; "eager" also measures a
#                                               shell lookup for every file)
# Runs in the null-driver Wine prefix of the 64-bit build. Not a test: nothing here passes or
# fails on a figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-15}"
files="${2:-10000}"
mode="${3:-}"
cd "$root"
"$root/scripts/setup"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target bench_filelist >/dev/null

data="$root/build/win64/bench-data/files-$files"
if [ ! -f "$data.done" ]; then
    rm -rf "$data"
    mkdir -p "$data"
    extensions=(txt log ini dat csv)
    for ((i = 0; i < files; i++)); do
        # Names that sort differently by text and by number, a few types, assorted sizes.
        printf '%*s' $(((i * 37) % 3000)) '' >"$data/Datei $i.${extensions[i % 5]}"
    done
    touch "$data.done"
fi

source "$root/scripts/wine-env" "$root/build/win64/wine-null"
wine_prefix_ready null
wine_warm
trap wine_stop EXIT
# The Unix root is drive Z: in every prefix.
folder="Z:${data//\//\\}"
"$WINELOADER" "$root/build/win64/bench/bench_filelist.exe" "$folder" "$runs" $mode
