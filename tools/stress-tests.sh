#!/usr/bin/env bash
# Runs the whole test suite N times at full parallelism beside as many busy loops as there are
# cores, and prints every test that failed in any round: a test that passes here does not
# depend on timing. Builds the optimised suite in build (BUILD_DIR= for another build folder,
# e.g. build-asan for the sanitizer build, which has to be configured already).
#   tools/stress-tests.sh N [JOBS]    JOBS: ctest's parallelism and the number of busy loops
#                                     (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:?usage: tools/stress-tests.sh N [JOBS]}
jobs=${2:-$(nproc)}
dir=${BUILD_DIR:-build}
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

bash tools/check-test-prereqs.sh
if [ ! -f "$dir/build.ninja" ]; then
  shared=()
  if [ -n "${ORVALE_SHARED_DIR:-}" ]; then shared=(-DORVALE_SHARED_DIR="$ORVALE_SHARED_DIR"); fi
  cmake -S . -B "$dir" -G Ninja -DORVALE_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${shared[@]}" >/dev/null
fi
ninja -C "$dir" -j "$jobs" >/dev/null

busy=()
stop_busy() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap stop_busy EXIT
for _ in $(seq "$jobs"); do
  (while :; do :; done) &
  busy+=($!)
done

logs=$(mktemp -d)
failed_rounds=0
for round in $(seq "$rounds"); do
  start=$SECONDS
  if (cd "$dir" && ctest -j "$jobs" --timeout 600 --output-on-failure) >"$logs/round$round.log" 2>&1; then
    status=passed
  else
    status=FAILED
    failed_rounds=$((failed_rounds + 1))
  fi
  total=$(grep -o 'Total Test time (real) = *[0-9.]* sec' "$logs/round$round.log" | grep -o '[0-9.]* sec' || true)
  echo "round $round/$rounds: $status, wall $((SECONDS - start)) s, total test time ${total:-?}"
  grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(Failed|Timeout|Exception|Not Run)' "$logs/round$round.log" \
    | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+).*\*\*\*(.*)$/  \1 (\2)/' || true
done
stop_busy

echo "failed tests over $rounds rounds:"
grep -hE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(Failed|Timeout|Exception|Not Run)' "$logs"/round*.log \
  | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+).*/\1/' | sort | uniq -c | sort -rn \
  | sed 's/^/  /' || true
[ "$failed_rounds" -eq 0 ] && echo "  none"
echo "logs: $logs"
[ "$failed_rounds" -eq 0 ]
