#!/usr/bin/env bash
# Builds (if needed) and runs every test under CTest: the main suites (on a virtual X
# display with a small window manager, for the tests that open windows) against the system's
# JUCE and, when its source tree is there, against JUCE 8; then the fuzz
# targets under AddressSanitizer and UndefinedBehaviorSanitizer and the concurrency stress
# test under ThreadSanitizer, each from a clang build of its own.
# VANTREL_SKIP_SANITIZERS=1 runs the main suites only.
set -uo pipefail
cd "$(dirname "$0")/.."

build_dir=${VANTREL_BUILD_DIR:-build}
jobs=$(nproc)
status=0

configure() { # dir, extra cmake arguments...
    local dir=$1; shift
    [ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" -G Ninja "$@" || return 1
}

run_main_suites() { # build dir, ctest arguments...
    local dir=$1; shift
    xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
        bash scripts/with-window-manager.sh ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" "$@"
}

configure "$build_dir" -DCMAKE_BUILD_TYPE=Release && cmake --build "$build_dir" --parallel "$jobs" || exit 1
echo "== Main suites against the system's JUCE"
run_main_suites "$build_dir" "$@" || status=1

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
    if configure "$build_dir-juce8" -DCMAKE_BUILD_TYPE=Release -DVANTREL_JUCE_SOURCE_DIR="$(realpath "$juce8_dir")" \
       && cmake --build "$build_dir-juce8" --parallel "$jobs"; then
        run_main_suites "$build_dir-juce8" "$@" || status=1
    else
        echo "The JUCE 8 build failed"; status=1
    fi
else
    echo "== SKIPPED: the JUCE 8 run, no JUCE source tree at $juce8_dir (set VANTREL_JUCE8_DIR to point at one)"
fi

if [ "${VANTREL_SKIP_SANITIZERS:-0}" != "1" ]; then
    export CC=clang CXX=clang++

    if configure "$build_dir-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZER=fuzz \
       && cmake --build "$build_dir-fuzz" --parallel "$jobs" --target vantrel_fuzz_state vantrel_fuzz_preset; then
        ctest --test-dir "$build_dir-fuzz" --output-on-failure || status=1
    else
        echo "The fuzz build failed"; status=1
    fi

    if configure "$build_dir-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZER=thread \
       && cmake --build "$build_dir-tsan" --parallel "$jobs" --target vantrel_stress_tests; then
        ctest --test-dir "$build_dir-tsan" --output-on-failure || status=1
    else
        echo "The ThreadSanitizer build failed"; status=1
    fi
fi

exit $status
