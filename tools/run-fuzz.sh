#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for SECONDS (default 300)
# on its seed corpus, ORVALE_JOBS (default 4) of them at a time; what a run adds to the corpus
# stays in build-fuzz/corpus/. Each target's runs, new units and coverage are listed at the end.
# A crash leaves its input in build-fuzz/artifacts/ and ends the script with an error.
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

# One target's run; its log is build-fuzz/<target>.log.
run_target() {
  local t=$1 work=build-fuzz/corpus/$1
  mkdir -p "$work"
  build-fuzz/fuzz/"$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -timeout=10 -artifact_prefix=build-fuzz/artifacts/"$t"- -print_final_stats=1 \
    "$work" fuzz/corpus/"$t" >build-fuzz/"$t".log 2>&1
}

# At most $jobs targets at once.
echo "== ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
declare -A pids
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$t" &
  pids[$t]=$!
done

failed=()
for t in "${targets[@]}"; do
  status=0
  wait "${pids[$t]}" || status=$?
  log=build-fuzz/$t.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  added=$(sed -n 's/^stat::new_units_added: *//p' "$log")
  cov=$(grep -oE "^#[0-9]+[[:space:]]+DONE[[:space:]]+cov: [0-9]+" "$log" | grep -oE "[0-9]+$" || true)
  printf '%-22s %12s runs %8s new units  cov %s\n' "$t" "${runs:-?}" "${added:-?}" "${cov:-?}"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "$t: failed (exit $status); inputs in build-fuzz/artifacts/" >&2
    failed+=("$t")
  fi
done
[ ${#failed[@]} -eq 0 ]
