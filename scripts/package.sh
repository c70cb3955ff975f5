#!/usr/bin/env bash
# Builds the Debian package of Discat, build-package/discat_VERSION-1_ARCH.deb: a Release build
# with Debian's hardening flags, packed by `cpack -G DEB` (dependencies from dpkg-shlibdeps),
# then checked by lintian, which must report no error.
#
# Install it with: sudo apt-get install ./build-package/discat_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh lintian
build="build-package"

# The flags Debian builds its own packages with; -g is left out, the binary is stripped anyway.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

rm -rf "$build"
CXXFLAGS="$cxxflags" LDFLAGS="$ldflags" cmake -S . -B "$build" -G "Unix Makefiles" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
package="$(ls "$build"/discat_*.deb)"

echo "lintian $package:"
status=0
lintian --fail-on error --display-info --pedantic "$package" >"$build/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$build/lintian.log" || true
if [ "$status" -ne 0 ]; then
  echo "lintian reports errors (exit status $status)."
  exit 1
fi
echo "Built $package"
