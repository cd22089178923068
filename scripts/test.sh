#!/usr/bin/env bash
# Builds (if needed) and runs every test under CTest. Tests that open windows run on a
# virtual X display with a small window manager.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VANTREL_BUILD_DIR:-build}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi

cmake --build "$build_dir" --parallel "$(nproc)"

exec xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
    bash scripts/with-window-manager.sh ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"
