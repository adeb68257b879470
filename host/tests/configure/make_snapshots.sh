#!/bin/sh
# Snapshots of the custom properties dialog (template 101, as it opens) and
# its Paper Config dialog (template 133) in every language build, made by the
# staged host program playing snapshots.txt on settings_rgb.json with each
# language's plugin; the script ends with Cancel, so nothing is changed.
#
#   host/tests/configure/make_snapshots.sh [staged host folder] [output folder]
#
# The defaults are the release tree's staged x64 host and the folder
# snapshots/ of the repository, which then holds <language>/settings_start.png
# and <language>/paper_config.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
host_folder=${1:-"$top/build/release/stage/x64/C/Program Files/CAD Host"}
output=${2:-"$top/snapshots"}
host="$host_folder/cadhost15"

if [ ! -x "$host" ]; then
    echo "no host program at $host (build the release tree first)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for language in en fr ge it sp sc tc ko; do
    sed "s/\"language\": \"en\"/\"language\": \"$language\"/" "$here/settings_rgb.json" >"$work/settings_$language.json"
    "$host" configure "$work/settings_$language.json" --script "$here/snapshots.txt" \
        --snapshot-dir "$work/$language" >"$work/$language.log" 2>&1 || {
        cat "$work/$language.log" >&2
        exit 1
    }
    mkdir -p "$output/$language"
    for name in settings_start paper_config; do
        cp "$work/$language/$name.png" "$output/$language/$name.png"
    done
    echo "$output/$language: settings_start.png paper_config.png"
done
