#!/usr/bin/env bash
# Installs what is missing, builds the suite twice (optimised, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; between the two it builds the
# fuzz targets with clang and runs each for a few seconds. Every test has to pass the first time:
# nothing is run again. What the tests need (the standard MIB modules, the programs they start)
# is checked before anything is built; ORVALE_SHARED_DIR names the shared folder of a checkout
# that has none beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/check-test-prereqs.sh
shared=()
if [ -n "${ORVALE_SHARED_DIR:-}" ]; then shared=(-DORVALE_SHARED_DIR="$ORVALE_SHARED_DIR"); fi

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export QT_QPA_PLATFORM=offscreen

# shellcheck source=tools/lib/build-dir.sh
. tools/lib/build-dir.sh

run_build() {
  local dir=$1; shift
  build_dir_for_here "$dir"
  cmake -S . -B "$dir" -G Ninja -DORVALE_BENCH=ON "${shared[@]}" "$@" >/dev/null
  ninja -C "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

run_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The fuzz targets (clang, libFuzzer), a few seconds each.
ORVALE_JOBS=$jobs bash tools/run-fuzz.sh 5

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_build build-asan -DCMAKE_BUILD_TYPE=Debug -DORVALE_SANITIZE=ON -DORVALE_BENCH=OFF

