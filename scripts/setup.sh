#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine: installs the packages, builds Vantrel in
# Release, installs the VST3, LV2 and CLAP plug-ins for the user's hosts and the standalone app with
# its desktop menu entry, and renders a demo drum loop through the plug-in's processor.
# scripts/uninstall.sh takes back exactly what this installed.
# VANTREL_SKIP_PACKAGES=1 skips the package installation (for machines that have them).
set -euo pipefail
cd "$(dirname "$0")/.."

[ "${VANTREL_SKIP_PACKAGES:-0}" = "1" ] || bash scripts/install-deps.sh

build_dir=${VANTREL_BUILD_DIR:-build}
cmake --preset default -B "$build_dir"
targets=(Vantrel_VST3 Vantrel_LV2 Vantrel_Standalone vantrel-render vantrel-demo-loop)
# The CLAP is there when the build found the CLAP extensions for JUCE.
grep -q '^VANTREL_HAS_CLAP:INTERNAL=TRUE' "$build_dir/CMakeCache.txt" && targets+=(Vantrel_CLAP)
cmake --build "$build_dir" --parallel "$(nproc)" --target "${targets[@]}"

artefacts="$build_dir/Vantrel_artefacts/Release"
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
app_id=com.HolmetAudio.Vantrel
manifest="$data_home/vantrel/setup-manifest"

# Every file and folder this creates goes into the manifest, so that uninstalling removes
# exactly those. The manifest's own folders are created before the manifest itself, so what
# is recorded before it exists waits in a list.
pending=()

record() {
    if [ -f "$manifest" ]; then
        grep -qxF -- "$1" "$manifest" || echo "$1" >> "$manifest"
    else
        pending+=("$1")
    fi
}

make_dir() { # creates a folder and the missing ones above it, recording each it created
    local dir=$1 missing=()
    while [ ! -d "$dir" ]; do missing=("$dir" "${missing[@]}"); dir=$(dirname "$dir"); done
    for dir in "${missing[@]}"; do mkdir "$dir"; record "$dir/"; done
}

make_dir "$(dirname "$manifest")"
touch "$manifest"
for path in "${pending[@]}"; do record "$path"; done

install_copy() { # source, destination (a file or a bundle folder)
    make_dir "$(dirname "$2")"
    rm -rf "$2"
    cp -R "$1" "$2"
    record "$2"
}

install_copy "$artefacts/VST3/Vantrel.vst3" "$HOME/.vst3/Vantrel.vst3"
install_copy "$artefacts/LV2/Vantrel.lv2" "$HOME/.lv2/Vantrel.lv2"
install_copy "$artefacts/Standalone/Vantrel" "$HOME/.local/bin/vantrel"
clap_line=""

if [[ " ${targets[*]} " == *" Vantrel_CLAP "* ]]; then
    install_copy "$artefacts/CLAP/Vantrel.clap" "$HOME/.clap/Vantrel.clap"
    clap_line="  CLAP        $HOME/.clap/Vantrel.clap"
fi

make_dir "$data_home/applications"
sed -e "s|@EXEC@|$HOME/.local/bin/vantrel|" -e "s|@ICON@|$app_id|" packaging/linux/vantrel.desktop.in \
    > "$data_home/applications/$app_id.desktop"
record "$data_home/applications/$app_id.desktop"
install_copy packaging/linux/vantrel.svg "$data_home/icons/hicolor/scalable/apps/$app_id.svg"

for size in 48 128 256; do
    install_copy "packaging/linux/vantrel-$size.png" "$data_home/icons/hicolor/${size}x${size}/apps/$app_id.png"
done

# The demo shows the shaping on a drum loop: sharper hits, shorter tails, the punch mode's
# saturation, with the output trimmed so that the louder hits stay below full scale.
demo_dir="$build_dir/demo"
mkdir -p "$demo_dir"
"$build_dir/tools/vantrel-demo-loop" "$demo_dir/drums.wav" 8 > /dev/null
"$build_dir/tools/vantrel-render" "$demo_dir/drums.wav" "$demo_dir/drums-vantrel.wav" \
    --set attack=6 --set sustain=-4 --set mode=Punch --set output=-4
before=$(realpath "$demo_dir/drums.wav")
after=$(realpath "$demo_dir/drums-vantrel.wav")

cat << EOF

Vantrel is installed for your hosts:
  VST3        $HOME/.vst3/Vantrel.vst3
  LV2         $HOME/.lv2/Vantrel.lv2
${clap_line:+$clap_line
}  Standalone  $HOME/.local/bin/vantrel (and "Vantrel" in the desktop menu)
Hosts that scan those folders find it at their next scan.

Listen to the demo, a drum loop before and after Vantrel (attack +6 dB, sustain -4 dB, Punch):
  play "$before"
  play "$after"
(play comes with sox; any audio player or DAW opens the files too.)
EOF
