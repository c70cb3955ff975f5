#!/usr/bin/env bash
# Feeds random list files to Discat for SECONDS seconds (default 60) with the libFuzzer target
# discat-fuzz-listfile, built with clang under the address and undefined-behaviour sanitizers.
# The fuzzer works on a copy of tests/fuzz/corpus in a temporary folder, so nothing in the
# repository is written. Exits non-zero when an input crashes, leaks or takes over 30 s; the
# input is kept and named.
#
# Usage: scripts/fuzz.sh [SECONDS]   (FUZZ_BUILD_DIR=<dir> builds elsewhere than build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
seconds="${1:-60}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"

CC=clang CXX=clang++ cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDISCAT_WERROR=ON -DDISCAT_FUZZ=ON -DDISCAT_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target discat-fuzz-listfile
fuzzer="$(cd "$build" && pwd)/discat-fuzz-listfile"

# Every input is saved with fsync; on a memory file system that costs nothing.
base="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work="$(mktemp -d "$base/discat-fuzz.XXXXXX")"
mkdir -p "$work/corpus" "$work/tmp"
cp tests/fuzz/corpus/* "$work/corpus/"

status=0
(cd "$work" && TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen \
  LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp" \
  "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=30 -print_final_stats=1 \
  -artifact_prefix="$work/" corpus >"$work/log" 2>&1) || status=$?

grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' \
  "$work/log" || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/log"
  echo "Fuzzer failed (exit status $status); log and crashing input kept in $work"
  exit "$status"
fi
echo "No failure in ${seconds} s."
rm -rf "$work"
