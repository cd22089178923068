#!/usr/bin/env bash
# Makes every picture of docs/manual.md with the project's own tools: the editor drawn
# offscreen, the response display of each factory preset, and before/after plots of the demo
# loop through the renderer. Needs a build (the README's setup, or VANTREL_BUILD_DIR).
# VANTREL_DOCS_IMAGES writes them into another folder than docs/images.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VANTREL_BUILD_DIR:-build}
images=${VANTREL_DOCS_IMAGES:-docs/images}
[ -f "$build_dir/CMakeCache.txt" ] || cmake --preset default -B "$build_dir"
cmake --build "$build_dir" --parallel "$(nproc)" --target vantrel-docs vantrel-render vantrel-demo-loop > /dev/null

mkdir -p "$images"
"$build_dir/tools/vantrel-docs" "$images" > /dev/null

loop=$(mktemp -d)
trap 'rm -rf "$loop"' EXIT
"$build_dir/tools/vantrel-demo-loop" "$loop/drums.wav" 4 > /dev/null

plot() { # name, renderer settings...
    local name=$1; shift
    "$build_dir/tools/vantrel-render" "$loop/drums.wav" "$loop/$name.wav" --quiet --plot "$images/plot-$name.png" "$@" 2> /dev/null
}

plot defaults
plot punchy-kicks --preset "Punchy Kicks"
plot tame-pokey --preset "Tame Pokey"
plot more-body --set attack=-6 --set sustain=8 --set mode=Smooth

echo "Pictures of the manual in $images: $(ls "$images" | wc -l)"
