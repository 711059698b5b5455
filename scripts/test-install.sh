#!/usr/bin/env bash
# The installed game plays as the build does: clones this checkout, builds and
# installs the clone to a temporary prefix, removes the clone (so nothing can be
# read from a source tree), moves the installed tree to another prefix, and runs
# it headless with a replay from an unrelated folder. Its state dump must equal
# the one of BUILD/ballast (default: build/ballast of this checkout).
# Usage: scripts/test-install.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
reference="${1:-build}/ballast"
[ -x "$reference" ] || { echo "test-install: '$reference' is missing (build first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ballast-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q "$repo" "$work/src"
# The clone has what is committed; the files of this checkout as they stand are the ones to test.
git -C "$repo" diff HEAD --binary | git -C "$work/src" apply --allow-empty --binary
git -C "$repo" ls-files --others --exclude-standard -z | (cd "$repo" && xargs -0 -r cp --parents -t "$work/src")
cmake -S "$work/src" -B "$work/src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBALLAST_TESTS=OFF -DBALLAST_BENCH=OFF >"$work/configure.log"
cmake --build "$work/src/build" >"$work/build.log" || { tail -n 30 "$work/build.log" >&2; exit 1; }
cmake --install "$work/src/build" --prefix "$work/prefix" >/dev/null
rm -rf "$work/src"
mv "$work/prefix" "$work/moved"

fail() { echo "test-install: $*" >&2; exit 1; }
for f in bin/ballast share/ballast/stages.json share/ballast/blocks.json share/applications/ballast.desktop; do
  [ -f "$work/moved/$f" ] || fail "the install lacks $f"
done
for size in 48 64 128 192 256 512; do
  [ -f "$work/moved/share/icons/hicolor/${size}x${size}/apps/ballast.png" ] || fail "no ${size}x${size} icon"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/moved/share/applications/ballast.desktop" || fail "the desktop entry is not valid"
fi

cat >"$work/play.replay" <<'REPLAY'
# tap the title, dismiss the start panel, drag a block onto the board
10 send Title OnClickScreen
30 send StageControl TouchStartPanel
40 down 0 world 3 12.5
44 move 0 world 3 8
48 move 0 world 4 7
52 up 0
REPLAY
args=(--headless --frames 240 --seed 7 --replay "$work/play.replay" --dump-state)
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && "$work/moved/bin/ballast" "${args[@]}" "$work/installed.json") \
  || fail "the installed program failed"
"$reference" "${args[@]}" "$work/built.json" || fail "$reference failed"
cmp -s "$work/installed.json" "$work/built.json" \
  || { diff "$work/built.json" "$work/installed.json" | head -n 20 >&2; fail "the installed program's dump differs from the build's"; }
grep -q '"scene": "Stage02"' "$work/installed.json" || fail "the replay did not reach the stage"
echo "test-install: installed, moved and played: $("$work/moved/bin/ballast" --version), the dump equals the build's"
