#!/usr/bin/env bash
# Builds Discat and runs every test: the normal build, a catalogue's round trip through
# LibreOffice Calc, a check of the manual page, the same tests under the address and
# undefined-behaviour sanitizers, and a short run of the list-file fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")
scripts/check-calc-roundtrip.sh build
# The manual page, with every warning groff has.
man_warnings="$(groff -ww -z -man data/man/discat-convert.1 2>&1)"
if [ -n "$man_warnings" ]; then
  echo "$man_warnings"
  exit 1
fi

cmake -S . -B build-sanitize -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug -DDISCAT_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs" --target catalogue_tests convert_tests toolkit_tests window_tests
(cd build-sanitize && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

if [ -f tests/fuzz/fuzz_listfile.cpp ]; then
  scripts/fuzz.sh 60
fi
