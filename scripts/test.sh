#!/usr/bin/env bash
# Builds Discat and runs every test: the normal build (warnings as errors) with its tests, a check
# of what it installs and a catalogue's round trip through LibreOffice Calc, the same tests under
# the address and undefined-behaviour sanitizers, and a short run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISCAT_WERROR=ON \
  -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$jobs" --target all discat-sample discat-bench
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")
scripts/check-install.sh build
scripts/check-calc-roundtrip.sh build

cmake -S . -B build-sanitize -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug -DDISCAT_WERROR=ON \
  -DBUILD_TESTING=ON -DDISCAT_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs" --target catalogue_tests convert_tests launch_tests \
  toolkit_tests window_tests
(cd build-sanitize && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

if [ -f tests/fuzz/fuzz_listfile.cpp ]; then
  scripts/fuzz.sh 60
fi
