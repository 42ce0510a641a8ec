#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for SECONDS (default 300)
# on its seed corpus; what a run adds to the corpus stays in build-fuzz/corpus/. A crash leaves
# its input in build-fuzz/artifacts/ and ends the script with an error.
#   tools/run-fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
jobs=${ORVALE_JOBS:-4}
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

# shellcheck source=tools/lib/build-dir.sh
. tools/lib/build-dir.sh
build_dir_for_here build-fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVALE_FUZZ=ON -DORVALE_TESTS=OFF -DORVALE_BENCH=OFF >/dev/null
ninja -C build-fuzz -j "$jobs" fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi
mkdir -p build-fuzz/artifacts
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  mkdir -p "$work"
  echo "== $t (${seconds}s)"
  log=build-fuzz/$t.log
  status=0
  build-fuzz/fuzz/"$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -timeout=10 -artifact_prefix=build-fuzz/artifacts/"$t"- -print_final_stats=1 \
    "$work" fuzz/corpus/"$t" >"$log" 2>&1 || status=$?
  grep -E "^stat::number_of_executed_units|^#[0-9]+ +DONE" "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "$t: failed (exit $status); inputs in build-fuzz/artifacts/" >&2
    exit 1
  fi
done
