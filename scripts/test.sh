#!/usr/bin/env bash
# Builds (if needed) and runs every test: the code format check; the main suites under CTest
# (on a virtual X display with a small window manager, for the tests that open windows)
# against the system's JUCE and, when its source tree is there, against JUCE 8; then the fuzz
# targets under AddressSanitizer and UndefinedBehaviorSanitizer and the concurrency stress
# test under ThreadSanitizer, each from a clang build of its own.
# Every build is one of CMakePresets.json's, in its own folder (build, build-juce8,
# build-fuzz, build-tsan; VANTREL_BUILD_DIR moves them all to another stem).
# VANTREL_SKIP_SANITIZERS=1 runs the main suites only.
set -uo pipefail
cd "$(dirname "$0")/.."

build_dir=${VANTREL_BUILD_DIR:-build}
jobs=$(nproc)
status=0

folder_of() { # preset: its build folder
    [ "$1" = default ] && echo "$build_dir" || echo "$build_dir-$1"
}

configure() { # preset, extra cmake arguments...
    local preset=$1; shift
    local dir; dir=$(folder_of "$preset")
    [ -f "$dir/CMakeCache.txt" ] || cmake --preset "$preset" -B "$dir" "$@" || return 1
}

build() { # preset, extra build arguments...
    local preset=$1; shift
    cmake --build "$(folder_of "$preset")" --parallel "$jobs" "$@"
}

# How ctest finds a preset's tests: by the preset where they are in the preset's own folder.
ctest_where() { # preset; one argument a line
    local dir; dir=$(folder_of "$1")
    local own; [ "$1" = default ] && own=build || own="build-$1"

    if [ "$(realpath -m "$dir")" = "$(realpath -m "$own")" ]; then
        printf '%s\n' --preset "$1"
    else
        printf '%s\n' --test-dir "$dir" --output-on-failure
    fi
}

run_tests() { # preset, ctest arguments...
    local where; mapfile -t where < <(ctest_where "$1"); shift
    ctest "${where[@]}" "$@"
}

run_main_suites() { # preset, ctest arguments...
    local where; mapfile -t where < <(ctest_where "$1"); shift
    xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
        bash scripts/with-window-manager.sh ctest "${where[@]}" --parallel "$jobs" "$@"
}

echo "== Code format"
bash scripts/format.sh --check || status=1

configure default && build default || exit 1
echo "== Main suites against the system's JUCE"
run_main_suites default "$@" || status=1

echo "== Installation: cmake --install, the Debian package, setup.sh and uninstall.sh"
bash scripts/check-install.sh "$build_dir" || status=1

echo "== The manual: its pictures made by the project's tools, and every picture it shows is there"
fresh=$(mktemp -d)
if VANTREL_BUILD_DIR="$build_dir" VANTREL_DOCS_IMAGES="$fresh" bash scripts/make-docs.sh; then
    missing=$(grep -o 'images/[A-Za-z0-9_-]*\.png' docs/manual.md | sort -u | while read -r f; do
        [ -s "docs/$f" ] || echo "docs/$f"
        [ -s "$fresh/${f#images/}" ] || echo "(not made by make-docs.sh) $f"
    done)
    grep -q '(docs/images/editor.png)' README.md || missing="$missing README's editor picture"
    if [ -n "$missing" ]; then echo "Missing pictures: $missing"; status=1; else echo "All pictures of the manual are there"; fi
else
    echo "make-docs.sh failed"; status=1
fi
rm -rf "$fresh"

# The same suites against JUCE 8, the version every Mac build uses, when its source tree is
# beside the project (VANTREL_JUCE8_DIR names another one).
juce8_dir=${VANTREL_JUCE8_DIR:-../shared/juce-8.0.12}

if [ -f "$juce8_dir/CMakeLists.txt" ]; then
    echo "== Main suites against JUCE 8 ($juce8_dir)"
    if configure juce8 -DVANTREL_JUCE_SOURCE_DIR="$(realpath "$juce8_dir")" && build juce8; then
        run_main_suites juce8 "$@" || status=1
    else
        echo "The JUCE 8 build failed"; status=1
    fi
else
    echo "== SKIPPED: the JUCE 8 run, no JUCE source tree at $juce8_dir (set VANTREL_JUCE8_DIR to point at one)"
fi

if [ "${VANTREL_SKIP_SANITIZERS:-0}" != "1" ]; then
    if configure fuzz && build fuzz --target vantrel_fuzz_state vantrel_fuzz_preset; then
        run_tests fuzz || status=1
    else
        echo "The fuzz build failed"; status=1
    fi

    if configure tsan && build tsan --target vantrel_stress_tests; then
        run_tests tsan || status=1
    else
        echo "The ThreadSanitizer build failed"; status=1
    fi
fi

exit $status
