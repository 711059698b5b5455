#!/usr/bin/env bash
# Builds the web page and plays it in headless Chromium (tests/web/touch.test.mjs). The
# board comparison runs the desktop's headless build too (build/ballast, or BALLAST_DESKTOP).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

missing=()
command -v chromium >/dev/null 2>&1 || [ -n "${BALLAST_CHROMIUM:-}" ] || missing+=(chromium)
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "web test: installing ${missing[*]} needs root and sudo is not installed; run this script as root" \
           "or install by hand as root: apt-get install ${missing[*]}" >&2
      exit 1
    fi
    sudo="sudo"
  fi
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
# Each test file stops its browser and ends within BALLAST_WEB_TEST_LIMIT seconds (480);
# this bound is for the runner itself.
BALLAST_DESKTOP="$desktop" timeout --kill-after=10 570 node --test
