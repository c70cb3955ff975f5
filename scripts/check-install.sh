#!/usr/bin/env bash
# Installs the build in BUILD_DIR (default build) into a temporary DESTDIR and checks what a user
# gets: each program with its manual page, the desktop entry, the icons, the AppStream metadata,
# the MIME type of discat.lst and the copyright file. The desktop entry and the metadata go
# through desktop-file-validate and appstreamcli, the manual pages through groff's warnings, and
# every program answers --help and --version without a display.
#
# Usage: scripts/check-install.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
id=io.github.discat.Discat
icon_sizes=(16 32 48 64 128 256)

destdir="$(mktemp -d "${TMPDIR:-/tmp}/discat-install.XXXXXX")"
trap 'rm -rf "$destdir"' EXIT
DESTDIR="$destdir" cmake --install "$build" --prefix /usr >/dev/null
root="$destdir/usr"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# A file at path (under the prefix), not empty, with the given mode.
expect_file() {
  local path="$1" mode="$2"
  if [ ! -f "$root/$path" ] || [ ! -s "$root/$path" ]; then
    fail "$path is missing or empty"
  elif [ "$(stat -c %a "$root/$path")" != "$mode" ]; then
    fail "$path has mode $(stat -c %a "$root/$path"), not $mode"
  fi
}
# Runs a program as from a terminal without a display.
run_without_display() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"
}

echo "Installed files:"
(cd "$destdir" && find . -type f | sed 's|^\./|  /|' | sort)

# The programs: each with its manual page, each answering --help and --version without a display.
expect_file bin/discat 755
for program in "$root"/bin/*; do
  name="$(basename "$program")"
  expect_file "bin/$name" 755
  expect_file "share/man/man1/$name.1.gz" 644
  if ! run_without_display "$program" --help >"$destdir/out" 2>"$destdir/err"; then
    fail "$name --help failed: $(cat "$destdir/err")"
  elif ! grep -q "^Usage: $name" "$destdir/out"; then
    fail "$name --help shows no usage"
  fi
  if ! run_without_display "$program" --version >"$destdir/out" 2>"$destdir/err"; then
    fail "$name --version failed: $(cat "$destdir/err")"
  elif ! head -n 1 "$destdir/out" | grep -q " $version\$"; then
    fail "$name --version does not say $version: $(head -n 1 "$destdir/out")"
  fi
done
for page in "$root"/share/man/man*/*.gz; do
  warnings="$(zcat "$page" | groff -ww -z -man 2>&1)" || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# The desktop entry, which names the program, the icon and the MIME type installed beside it.
desktop="share/applications/$id.desktop"
expect_file "$desktop" 644
desktop-file-validate "$root/$desktop" || fail "desktop-file-validate rejects $desktop"
key() { sed -n "s/^$1=//p" "$root/$desktop"; }
[ "$(key Exec)" = "discat %f" ] || fail "$desktop: Exec is '$(key Exec)'"
[ "$(key Icon)" = "$id" ] || fail "$desktop: Icon is '$(key Icon)'"
key Categories | grep -q '^Office;' || fail "$desktop: not in the Office category"

expect_file "share/icons/hicolor/scalable/apps/$id.svg" 644
for size in "${icon_sizes[@]}"; do
  png="share/icons/hicolor/${size}x${size}/apps/$id.png"
  expect_file "$png" 644
  file "$root/$png" | grep -q "PNG image data, $size x $size," || fail "$png is not $size x $size"
done

# The MIME type of discat.lst, by its name, as "Open with" in a file manager sees it.
mime="share/mime/packages/$id.xml"
expect_file "$mime" 644
mime_type="$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$root/$mime")"
[ "$(key MimeType)" = "$mime_type;" ] || fail "$desktop: MimeType is not '$mime_type;'"
mkdir -p "$destdir/mime/packages"
cp "$root/$mime" "$destdir/mime/packages/"
if XDG_DATA_DIRS="$destdir" update-mime-database "$destdir/mime" 2>"$destdir/err"; then
  grep -q ":$mime_type:discat.lst" "$destdir/mime/globs2" || fail "$mime does not claim discat.lst"
  [ ! -s "$destdir/err" ] || fail "update-mime-database: $(cat "$destdir/err")"
else
  fail "update-mime-database rejects $mime: $(cat "$destdir/err")"
fi

# The AppStream metadata, which launches the desktop entry.
metainfo="share/metainfo/$id.metainfo.xml"
expect_file "$metainfo" 644
appstreamcli validate --no-net "$root/$metainfo" || fail "appstreamcli rejects $metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/$metainfo" ||
  fail "$metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$root/$metainfo" || fail "$metainfo has no release $version"

expect_file share/doc/discat/copyright 644

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of the installed files failed."
  exit 1
fi
echo "Every installed file is in place and valid."
