#!/usr/bin/env bash
# Renders Discat's icon, data/icons/io.github.discat.Discat.svg, into the PNGs of the hicolor
# theme that the repository keeps (so that a build needs no SVG renderer). Run it after changing
# the SVG, and commit the PNGs with it. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
id=io.github.discat.Discat
svg="data/icons/$id.svg"

if ! command -v rsvg-convert >/dev/null; then
  scripts/setup.sh librsvg2-bin
fi
for size in 16 32 48 64 128 256; do
  folder="data/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$folder"
  rsvg-convert --width "$size" --height "$size" --output "$folder/$id.png" "$svg"
  echo "$folder/$id.png"
done
