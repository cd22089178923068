#!/usr/bin/env bash
# Builds (if needed) and runs every test: the code format check; the main suites under CTest
# (on a virtual X display with a small window manager, for the tests that open windows)
# against the system's JUCE and, when its source tree is there, against JUCE 8; the install
# checks and the manual's pictures from the first build; then the fuzz targets under
# AddressSanitizer and UndefinedBehaviorSanitizer and the concurrency stress test under
# ThreadSanitizer, each from a clang build of its own. Ends with the minutes each phase took.
# Every build is one of CMakePresets.json's, in its own folder (build, build-juce8,
# build-fuzz, build-tsan; VANTREL_BUILD_DIR moves them all to another stem). The builds compile
# through ccache when it is installed, so a second run rebuilds only what changed.
# VANTREL_SKIP_SANITIZERS=1 runs the main suites only.
set -uo pipefail
cd "$(dirname "$0")/.."

build_dir=${VANTREL_BUILD_DIR:-build}
jobs=$(nproc)
status=0
phases=()

folder_of() { # preset: its build folder
    [ "$1" = default ] && echo "$build_dir" || echo "$build_dir-$1"
}

minutes() { # start, end in seconds
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 60 }'
}

# Runs a phase of the test command and records its name, minutes and outcome for the table at
# the end. Returns the command's status.
phase() { # name, command...
    local name=$1; shift
    local start; start=$(date +%s.%N)
    "$@"
    local result=$?
    local end; end=$(date +%s.%N)
    local outcome=passed; [ $result -eq 0 ] || { outcome=FAILED; status=1; }
    phases+=("$(printf '%-34s %6s  %s' "$name" "$(minutes "$start" "$end")" "$outcome")")
    return $result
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

configure_and_build() { # preset, configure arguments...; the build's arguments follow --
    local preset=$1; shift
    local configure_args=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do configure_args+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    configure "$preset" "${configure_args[@]}" && build "$preset" "$@"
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

check_manual_pictures() {
    local fresh; fresh=$(mktemp -d)
    local result=0

    if VANTREL_BUILD_DIR="$build_dir" VANTREL_DOCS_IMAGES="$fresh" bash scripts/make-docs.sh; then
        local missing
        missing=$(grep -o 'images/[A-Za-z0-9_-]*\.png' docs/manual.md | sort -u | while read -r f; do
            [ -s "docs/$f" ] || echo "docs/$f"
            [ -s "$fresh/${f#images/}" ] || echo "(not made by make-docs.sh) $f"
        done)
        grep -q '(docs/images/editor.png)' README.md || missing="$missing README's editor picture"
        if [ -n "$missing" ]; then echo "Missing pictures: $missing"; result=1; else echo "All pictures of the manual are there"; fi
    else
        echo "make-docs.sh failed"; result=1
    fi

    rm -rf "$fresh"
    return $result
}

print_times() {
    local end; end=$(date +%s.%N)
    echo
    echo "== Time by phase (minutes)"
    printf '%s\n' "${phases[@]}"
    printf '%-34s %6s\n' "total" "$(minutes "$started" "$end")"
}

started=$(date +%s.%N)

echo "== Code format"
phase "format" bash scripts/format.sh --check

echo "== Build against the system's JUCE"
if ! phase "build (system's JUCE)" configure_and_build default; then
    print_times
    exit 1
fi

echo "== Main suites against the system's JUCE"
phase "suites (system's JUCE)" run_main_suites default "$@"

echo "== Installation: cmake --install, the Debian package, setup.sh and uninstall.sh"
phase "install checks" bash scripts/check-install.sh "$build_dir"

echo "== The manual: its pictures made by the project's tools, and every picture it shows is there"
phase "manual's pictures" check_manual_pictures

# The same suites against JUCE 8, the version every Mac build uses, when its source tree is
# beside the project (VANTREL_JUCE8_DIR names another one).
juce8_dir=${VANTREL_JUCE8_DIR:-../shared/juce-8.0.12}

if [ -f "$juce8_dir/CMakeLists.txt" ]; then
    echo "== Build against JUCE 8 ($juce8_dir)"
    if phase "build (JUCE 8)" configure_and_build juce8 -DVANTREL_JUCE_SOURCE_DIR="$(realpath "$juce8_dir")"; then
        echo "== Main suites against JUCE 8"
        phase "suites (JUCE 8)" run_main_suites juce8 "$@"
    else
        echo "The JUCE 8 build failed"
    fi
else
    echo "== SKIPPED: the JUCE 8 run, no JUCE source tree at $juce8_dir (set VANTREL_JUCE8_DIR to point at one)"
fi

if [ "${VANTREL_SKIP_SANITIZERS:-0}" != "1" ]; then
    echo "== Fuzz targets (AddressSanitizer, UndefinedBehaviorSanitizer)"
    # Each fuzz target runs on one core for a fixed time: both at once.
    if phase "build (fuzz)" configure_and_build fuzz -- --target vantrel_fuzz_state vantrel_fuzz_preset; then
        phase "fuzz" run_tests fuzz --parallel 2
    fi

    echo "== Concurrency stress test (ThreadSanitizer)"
    if phase "build (tsan)" configure_and_build tsan -- --target vantrel_stress_tests; then
        phase "tsan" run_tests tsan
    fi
fi

print_times
exit $status
