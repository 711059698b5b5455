#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and play Ballast
# (with --bench also OpenCV, the reference of ./build/imaging_bench).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
  libglm-dev libfmt-dev nlohmann-json3-dev libcereal-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libutf8proc-dev
  clang libclang-rt-14-dev
  clang-format clang-tidy
  xvfb xauth x11-utils xdotool imagemagick python3
  dpkg-dev file desktop-file-utils
  libpng-dev
)
# The image benchmarks' reference, only on demand (some hundreds of MB): --bench.
[ "${1:-}" = "--bench" ] && packages+=(libopencv-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: installing ${missing[*]} needs root and sudo is not installed; run this script as root" \
         "(su -c ./scripts/install-deps.sh) or install by hand: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
