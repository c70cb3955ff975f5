#!/usr/bin/env bash
# Builds Discat and starts it on a sample catalogue in catalogue/ (made on the first run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target discat discat-sample discat-bench
mkdir -p catalogue
[ -f catalogue/discat.lst ] || build/discat-sample 5000 catalogue/discat.lst
cd catalogue
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting Discat under Xvfb."
  exec xvfb-run -a ../build/discat
fi
exec ../build/discat
