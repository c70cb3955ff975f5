#!/usr/bin/env bash
# Installs what Discat needs to build and test on Debian 12 (skipped when already installed),
# and the packages named as arguments (scripts/package.sh asks for lintian this way).
set -euo pipefail

# The checks of the installed files need desktop-file-utils, appstream, shared-mime-info,
# groff-base and file; the Debian package needs dpkg-dev (shlibdeps).
packages=(cmake make g++ qt6-base-dev libgtest-dev locales clang libclang-rt-14-dev xvfb xauth
  fonts-liberation2 desktop-file-utils appstream shared-mime-info groff-base file dpkg-dev
  libreoffice-calc-nogui "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi

# The upper-casing test compares the code page's table with the C library's own Windows-1250
# locale, which Debian builds on request.
if ! locale -a 2>/dev/null | grep -qi '^pl_PL\.cp1250$'; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i pl_PL -f CP1250 pl_PL.CP1250 || echo "Could not make the pl_PL.CP1250 locale"
fi
