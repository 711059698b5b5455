#!/usr/bin/env bash
# Checks the package ./scripts/make-deb.sh made (CI runs it): lintian finds no error and
# no warning, and the program carries Debian 12's hardening (hardening-check: PIE, stack
# protector, fortified functions, full RELRO, BIND_NOW; control-flow protection is not
# among Debian 12's flags, so it is not asked for).
# Usage: scripts/check-deb.sh [PACKAGE.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in lintian hardening-check dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "check-deb: $tool is missing (./scripts/install-deps.sh installs it)" >&2; exit 1; }
done
deb="${1:-}"
if [ -z "$deb" ]; then
  debs=(build-deb/ballast_*.deb)
  [ -f "${debs[0]}" ] || { echo "check-deb: no build-deb/ballast_*.deb (run ./scripts/make-deb.sh)" >&2; exit 1; }
  deb="${debs[0]}"
fi
# lintian warns that it runs as root (as CI's fresh machine does); that line is not a finding.
rc=0
report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || rc=$?
grep -v '^running with root privileges is not recommended!$' <<<"$report" || true
[ "$rc" -eq 0 ] || { echo "check-deb: lintian found errors or warnings in $deb" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/ballast-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
hardening-check --nocfprotection "$work/usr/games/ballast" || {
  echo "check-deb: the packaged program lacks some of Debian's hardening" >&2; exit 1; }
echo "check-deb: $deb: lintian has no error or warning; the program is hardened"
