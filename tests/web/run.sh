#!/usr/bin/env bash
# Builds the web page and plays it in headless Chromium (tests/web/touch.test.mjs). The
# board comparison runs the desktop's headless build too (build/ballast, or BALLAST_DESKTOP).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
missing=()
command -v chromium >/dev/null 2>&1 || [ -n "${BALLAST_CHROMIUM:-}" ] || missing+=(chromium)
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web test: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

./scripts/build-web.sh
desktop="${BALLAST_DESKTOP:-$root/build/ballast}"
if [ ! -x "$desktop" ]; then
  cmake --preset default && cmake --build build --target ballast -j "${BALLAST_JOBS:-5}"
fi
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
BALLAST_DESKTOP="$desktop" node --test
