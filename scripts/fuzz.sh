#!/usr/bin/env bash
# Runs the libFuzzer targets for SECONDS seconds each (default 60), built with clang under the
# address and undefined-behaviour sanitizers:
#   discat-fuzz-catalogue  the catalogue code alone (reader, writer, sort, search, filters),
#                          corpus tests/fuzz/corpus-catalogue;
#   discat-fuzz-csv        any bytes imported as CSV and exported from a list file,
#                          corpus tests/fuzz/corpus-csv;
#   discat-fuzz-listfile   random list files through the window, corpus tests/fuzz/corpus;
#   discat-fuzz-journal    any bytes read as a journal of unsaved changes and replayed,
#                          corpus tests/fuzz/corpus-journal.
# Each fuzzer works on a copy of its corpus in a temporary folder, so nothing in the repository is
# written. Exits non-zero when an input crashes, leaks or takes over 30 s; the input is kept and
# named.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (FUZZ_BUILD_DIR=<dir> builds elsewhere than
# build-fuzz; TARGET is catalogue, csv, listfile or journal, all four when none is given)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(catalogue csv listfile journal)
build="${FUZZ_BUILD_DIR:-build-fuzz}"

CC=clang CXX=clang++ cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDISCAT_WERROR=ON -DDISCAT_FUZZ=ON -DDISCAT_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/discat-fuzz-}"

# Every input is saved with fsync; on a memory file system that costs nothing.
base="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm

run() {
  local target="$1" corpus="$2"
  local fuzzer work status=0
  fuzzer="$(cd "$build" && pwd)/discat-fuzz-$target"
  work="$(mktemp -d "$base/discat-fuzz-$target.XXXXXX")"
  mkdir -p "$work/corpus" "$work/tmp"
  cp "$corpus"/* "$work/corpus/"
  echo "discat-fuzz-$target for ${seconds} s:"
  (cd "$work" && TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen \
    LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp" \
    "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/" corpus >"$work/log" 2>&1) || status=$?
  grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' \
    "$work/log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/log"
    echo "discat-fuzz-$target failed (exit status $status); log and crashing input kept in $work"
    exit "$status"
  fi
  echo "No failure in ${seconds} s."
  rm -rf "$work"
}

for target in "${targets[@]}"; do
  case "$target" in
    catalogue) run catalogue tests/fuzz/corpus-catalogue ;;
    csv) run csv tests/fuzz/corpus-csv ;;
    listfile) run listfile tests/fuzz/corpus ;;
    journal) run journal tests/fuzz/corpus-journal ;;
    *) echo "unknown fuzz target $target" >&2; exit 2 ;;
  esac
done
