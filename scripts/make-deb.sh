#!/usr/bin/env bash
# Builds the Debian package into build-deb/: ballast_VERSION_ARCH.deb, whose
# dependencies dpkg-shlibdeps reads off the program's libraries (plus the fonts).
# A release build that leaves out the source-tree fallback, so the package holds
# no path of the machine it was built on. Install it with
#   sudo apt-get install ./build-deb/ballast_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "make-deb: $tool is missing (./scripts/install-deps.sh installs it)" >&2; exit 1; }
done
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DBALLAST_SOURCE_CONTENT=OFF \
  -DBALLAST_TESTS=OFF -DBALLAST_BENCH=OFF
cmake --build build-deb
rm -f build-deb/ballast_*.deb
(cd build-deb && cpack -G DEB)
deb=$(ls build-deb/ballast_*.deb)
echo "make-deb: $deb"
dpkg-deb --field "$deb" Depends
