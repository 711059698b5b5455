#!/usr/bin/env bash
# Serves build-web/ (made by ./scripts/build-web.sh) on http://127.0.0.1:8080/ballast.html.
# --host ADDR listens elsewhere (0.0.0.0: every network, for a phone on the same one);
# --port N picks another port.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exec python3 "$root/web/serve.py" "$root/build-web" "$@"
