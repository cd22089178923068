#!/usr/bin/env bash
# Checks the ways Vantrel is installed, from a finished Release build (the test command runs
# it after the main suites): `cmake --install` into a scratch DESTDIR with the expected file
# list, the installed bundles loaded by the host tests, the Debian package's files, control
# fields and lintian report, and setup.sh / uninstall.sh against a scratch HOME.
set -uo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-${VANTREL_BUILD_DIR:-build}}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
pass() { echo "passed: $*"; }

app=com.HolmetAudio.Vantrel
version=$(sed -n 's/^project (Vantrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

expected_files() { # prefix without the leading slash
    local p=$1 clap_line=""
    [ -f "$build_dir/Vantrel_artefacts/Release/CLAP/Vantrel.clap" ] && clap_line="$p/lib/clap/Vantrel.clap
$p/share/lintian/overrides/vantrel
"
    cat <<LIST | sed "/^$/d" | sort
$p/bin/vantrel
$p/bin/vantrel-render
$p/lib/lv2/Vantrel.lv2/dsp.ttl
$p/lib/lv2/Vantrel.lv2/libVantrel.so
$p/lib/lv2/Vantrel.lv2/manifest.ttl
$p/lib/lv2/Vantrel.lv2/ui.ttl
$clap_line$p/lib/vst3/Vantrel.vst3/Contents/x86_64-linux/Vantrel.so
$p/share/applications/$app.desktop
$p/share/doc/vantrel/LICENSE
$p/share/doc/vantrel/README.md
$p/share/doc/vantrel/changelog.gz
$p/share/doc/vantrel/copyright
$p/share/icons/hicolor/128x128/apps/$app.png
$p/share/icons/hicolor/256x256/apps/$app.png
$p/share/icons/hicolor/48x48/apps/$app.png
$p/share/icons/hicolor/scalable/apps/$app.svg
$p/share/man/man1/vantrel-render.1.gz
$p/share/man/man1/vantrel.1.gz
LIST
}

# 1. cmake --install, at the default prefix and at another one.
for prefix in "" /opt/vantrel; do
    stage="$scratch/stage${prefix//\//-}"
    if [ -z "$prefix" ]; then
        DESTDIR="$stage" cmake --install "$build_dir" > /dev/null; shown=usr/local
    else
        DESTDIR="$stage" cmake --install "$build_dir" --prefix "$prefix" > /dev/null; shown=${prefix#/}
    fi
    if diff <(expected_files "$shown") <(cd "$stage" && find . -type f | sed 's|^\./||' | sort); then
        pass "cmake --install into DESTDIR, prefix /$shown"
    else
        fail "cmake --install file list, prefix /$shown (expected < > installed)"
    fi
done

stage="$scratch/stage"
"$stage/usr/local/bin/vantrel-render" --version | grep -qx "vantrel-render $version" \
    && pass "installed vantrel-render --version" || fail "installed vantrel-render --version"
desktop-file-validate "$stage/usr/local/share/applications/$app.desktop" \
    && pass "desktop entry validates" || fail "desktop entry"
zcat "$stage/usr/local/share/man/man1/vantrel-render.1.gz" | man -l - > /dev/null 2>&1 \
    && pass "man page formats" || fail "man page"

# 2. The host tests, loading the installed bundles.
host_tests="$build_dir/tests/vantrel_host_tests_artefacts/Release/vantrel_host_tests"
if VANTREL_VST3_BUNDLE="$stage/usr/local/lib/vst3/Vantrel.vst3" VANTREL_LV2_BUNDLE="$stage/usr/local/lib/lv2/Vantrel.lv2" \
    VANTREL_CLAP_FILE="$stage/usr/local/lib/clap/Vantrel.clap" \
    xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" bash scripts/with-window-manager.sh \
    "$host_tests" --gtest_brief=1 > "$scratch/host.log" 2>&1; then
    pass "host tests on the installed plug-ins ($(grep -o '[0-9]* tests\? from' "$scratch/host.log" | tail -1 | cut -d' ' -f1) tests)"
else
    cat "$scratch/host.log"; fail "host tests on the installed bundles"
fi

# 3. The Debian package.
(cd "$build_dir" && cpack -G DEB -B "$scratch/package" > "$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
deb="$scratch/package/vantrel_${version}_amd64.deb"

if [ -f "$deb" ]; then
    pass "package $(basename "$deb")"
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = vantrel ] && [ "$(field Version)" = "$version" ] && [ "$(field Architecture)" = amd64 ] \
        && [ "$(field Section)" = sound ] && [ "$(field Maintainer)" = "Holmet Audio <support@holmetaudio.com>" ] \
        && pass "control fields" || { dpkg-deb -f "$deb"; fail "control fields"; }
    field Depends | grep -q "libc6" && field Depends | grep -q "libstdc++6" \
        && pass "dependencies from the binaries: $(field Depends)" || fail "Depends: $(field Depends)"
    field Description | grep -q "transient shaper" && pass "description" || fail "description"

    if diff <(expected_files usr | sed 's|^|./|') <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort); then
        pass "package file list"
    else
        fail "package file list (expected < > packaged)"
    fi

    lintian --tag-display-limit 0 "$deb" > "$scratch/lintian.log" 2>&1
    grep -E '^[EWI]:' "$scratch/lintian.log" | sed 's/^/  lintian: /'
    grep -q '^E:' "$scratch/lintian.log" && fail "lintian reports errors" || pass "lintian: no errors"
else
    cat "$scratch/cpack.log"; fail "no $deb"
fi

# 4. setup.sh and uninstall.sh for a user, in a scratch home: nothing is left behind, and
# what was there before stays.
home="$scratch/home"
mkdir -p "$home/.vst3/SomethingElse.vst3"
before=$(cd "$home" && find . | sort)

if HOME="$home" XDG_DATA_HOME= VANTREL_SKIP_PACKAGES=1 VANTREL_BUILD_DIR="$build_dir" bash scripts/setup.sh > "$scratch/setup.log" 2>&1 \
   && [ -f "$home/.vst3/Vantrel.vst3/Contents/x86_64-linux/Vantrel.so" ] && [ -f "$home/.lv2/Vantrel.lv2/dsp.ttl" ] \
   && [ -x "$home/.local/bin/vantrel" ] && desktop-file-validate "$home/.local/share/applications/$app.desktop" \
   && [ -f "$home/.local/share/icons/hicolor/scalable/apps/$app.svg" ] \
   && { [ ! -f "$build_dir/Vantrel_artefacts/Release/CLAP/Vantrel.clap" ] || [ -f "$home/.clap/Vantrel.clap" ]; }; then
    pass "setup.sh installs the plug-ins, the app and its menu entry for the user"
else
    cat "$scratch/setup.log"; fail "setup.sh in a scratch home"
fi

# The first thing a newcomer hears: a demo below full scale, and where to find it and the plug-ins.
if grep -q "peak out -" "$scratch/setup.log" && ! grep -q "warning" "$scratch/setup.log" \
   && grep -qF "play \"$(realpath "$build_dir")/demo/drums-vantrel.wav\"" "$scratch/setup.log" \
   && grep -qF "$home/.vst3/Vantrel.vst3" "$scratch/setup.log"; then
    pass "setup.sh renders the demo below full scale and says how to listen to it"
else
    cat "$scratch/setup.log"; fail "setup.sh's demo and closing words"
fi

HOME="$home" XDG_DATA_HOME= bash scripts/uninstall.sh > /dev/null
after=$(cd "$home" && find . | sort)
[ "$before" = "$after" ] && pass "uninstall.sh leaves the home as it was" \
    || { diff <(echo "$before") <(echo "$after"); fail "uninstall.sh left something behind"; }

if [ $failures -eq 0 ]; then echo "Install checks: all passed"; else echo "Install checks: $failures failed"; fi
[ $failures -eq 0 ]
