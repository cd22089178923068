#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine: installs the packages, builds Vantrel in
# Release, installs the VST3 and LV2 bundles for the user's hosts, and renders a demo drum
# loop through the plug-in's processor.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${VANTREL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$(nproc)" \
    --target Vantrel_VST3 Vantrel_LV2 Vantrel_Standalone vantrel-render vantrel-demo-loop

artefacts="$build_dir/Vantrel_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Vantrel.vst3" "$HOME/.lv2/Vantrel.lv2"
cp -R "$artefacts/VST3/Vantrel.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Vantrel.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/Vantrel.vst3"
echo "Installed $HOME/.lv2/Vantrel.lv2"
echo "Standalone app: $artefacts/Standalone/Vantrel"

demo_dir="$build_dir/demo"
mkdir -p "$demo_dir"
"$build_dir/tools/vantrel-demo-loop" "$demo_dir/drums.wav" 8 > /dev/null
"$build_dir/tools/vantrel-render" "$demo_dir/drums.wav" "$demo_dir/drums-vantrel.wav" \
    --set attack=6 --set sustain=-4 --set mode=Punch
echo "Demo: $(realpath "$demo_dir/drums.wav") rendered to $(realpath "$demo_dir/drums-vantrel.wav")"
