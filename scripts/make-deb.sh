#!/usr/bin/env bash
# Builds the Debian package into build-deb/: ballast_VERSION_ARCH.deb, whose
# dependencies dpkg-shlibdeps reads off the program's libraries (plus the fonts).
# A release build with Debian's hardening flags that leaves out the source-tree
# fallback, so the package holds no path of the machine it was built on; the
# program goes to /usr/games, as Debian's games do. The maintainer is
# "$DEBFULLNAME <$DEBEMAIL>" when both are set (as for Debian's own tools), else
# the project's. Install it with (as root)
#   apt-get install ./build-deb/ballast_*.deb
# BALLAST_JOBS=N builds with N jobs (default: ninja's choice).
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in dpkg-shlibdeps file gzip; do
  command -v "$tool" >/dev/null || { echo "make-deb: $tool is missing (./scripts/install-deps.sh installs it)" >&2; exit 1; }
done
maintainer=()
if [ -n "${DEBFULLNAME:-}" ] && [ -n "${DEBEMAIL:-}" ]; then
  maintainer=(-DBALLAST_MAINTAINER="$DEBFULLNAME <$DEBEMAIL>")
fi
log=build-deb/make-deb.log
mkdir -p build-deb
echo "make-deb: configuring and building (the compiler's output: $log)"
{
  cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DBALLAST_SOURCE_CONTENT=OFF \
    -DBALLAST_TESTS=OFF -DBALLAST_BENCH=OFF -DBALLAST_HARDENING=ON \
    -DCMAKE_INSTALL_PREFIX=/usr -DBALLAST_BINDIR=games "${maintainer[@]}" &&
    cmake --build build-deb ${BALLAST_JOBS:+-j "$BALLAST_JOBS"}
} >"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "make-deb: the build failed (all of it in $log)" >&2; exit 1; }
# Warnings are shown, not buried in the log.
grep -E -A3 'warning:' "$log" >&2 || true
rm -f build-deb/ballast_*.deb
(cd build-deb && cpack -G DEB) >>"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "make-deb: cpack failed (all of it in $log)" >&2; exit 1; }
deb=$(ls build-deb/ballast_*.deb)
echo "make-deb: $deb"
echo "make-deb: Depends: $(dpkg-deb --field "$deb" Depends)"
