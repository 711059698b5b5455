#!/usr/bin/env bash
# Builds Ballast for browsers into build-web/: ballast.html, ballast.js, ballast.wasm and
# ballast.data (fonts and content). Has emscripten installed from Debian (through
# ./scripts/install-deps.sh --web, which needs root) and builds SDL2 and utf8proc from
# Debian's source packages once; the built libraries stay in build-web/deps/
# and later runs reuse them.
set -Eeuo pipefail
# A step that fails says where, never stopping without a word.
trap 'echo "build-web: stopped at line $LINENO: $BASH_COMMAND" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-web"
deps="$out/deps"
prefix="$deps/prefix"
jobs="${BALLAST_JOBS:-5}"
# emcc runs JavaScript tools that need Debian's node modules (acorn and friends).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# What the page's build needs from the system (emscripten and its tools, the desktop's
# libraries and headers, deb-src entries for apt-get source) is installed by
# ./scripts/install-deps.sh --web, the one step that needs root. This script writes only into
# the checkout, so it runs as the checkout's owner: run as root in another user's checkout, it
# would leave files there that the owner can no longer change.
check_owner() {
  local owner
  owner=$(stat -c %U "$root")
  if [ "$(id -u)" -eq 0 ] && [ "$(stat -c %u "$root")" -ne 0 ]; then
    echo "build-web: the checkout belongs to $owner: run ./scripts/build-web.sh as $owner, not as root" \
         "(only ./scripts/install-deps.sh --web needs root: su -c './scripts/install-deps.sh --web')" >&2
    exit 1
  fi
}

ensure_system() {
  "$root/scripts/install-deps.sh" --web --check 2>/dev/null && return
  # Root, or a user with sudo: install-deps does it (and says so); anyone else is told how.
  if [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1; then
    "$root/scripts/install-deps.sh" --web
  else
    "$root/scripts/install-deps.sh" --web --check || true
    echo "build-web: run su -c './scripts/install-deps.sh --web' (root's password), then ./scripts/build-web.sh again" >&2
    exit 1
  fi
}

# update_lists: apt-get update, as root or through sudo, or says how.
update_lists() {
  if [ "$(id -u)" -eq 0 ]; then apt-get update -qq >&2
  elif command -v sudo >/dev/null 2>&1; then sudo apt-get update -qq >&2
  else
    echo "build-web: the package lists may be older than the archive: run su -c 'apt-get update'," \
         "then ./scripts/build-web.sh again" >&2
    return 1
  fi
}

# fetch PACKAGE: unpacks Debian's source of PACKAGE into $deps/src and prints its folder.
fetch() {
  local pkg="$1" dir
  mkdir -p "$deps/src"
  dir="$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)"
  if [ -z "$dir" ]; then
    local log="$deps/$pkg.fetch.log"
    if ! (cd "$deps/src" && apt-get source -qq "$pkg" >"$log" 2>&1); then
      # Lists from an older apt-get update may name a version the archive has replaced.
      echo "build-web: apt-get source $pkg failed; updating the package lists and trying again" >&2
      update_lists || { tail -5 "$log" >&2; return 1; }
      (cd "$deps/src" && apt-get source -qq "$pkg" >"$log" 2>&1) || {
        tail -20 "$log" >&2; echo "build-web: apt-get source $pkg failed" >&2; return 1; }
    fi
    dir="$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)"
  fi
  echo "$dir"
}

# The libraries are built for size, as bitcode for the page's link-time optimisation.
lib_flags="-Oz -flto -DNDEBUG"

# build NAME PACKAGE CMAKE-OPTIONS...: a static library into $prefix, once for these flags
# and options (the stamp holds them; a change builds the library again, in its old build
# folder, so that the configure checks are not run again).
build() {
  local name="$1" pkg="$2"; shift 2
  local stamp="$deps/$name.built" recipe="$lib_flags $*"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] && return
  local src; src="$(fetch "$pkg")"
  echo "build-web: building $name from $(basename "$src")"
  emcmake cmake -S "$src" -B "$deps/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS_RELEASE="$lib_flags" -DCMAKE_CXX_FLAGS_RELEASE="$lib_flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    "$@" >"$deps/$name.log" 2>&1 || { tail -30 "$deps/$name.log"; echo "build-web: configuring $name failed (all of it in $deps/$name.log)" >&2; exit 1; }
  cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >>"$deps/$name.log" 2>&1 || {
    tail -30 "$deps/$name.log"; echo "build-web: building $name failed (all of it in $deps/$name.log)" >&2; exit 1; }
  printf '%s\n' "$recipe" >"$stamp"
}

# Header-only libraries come from the desktop's Debian packages.
link_headers() {
  mkdir -p "$prefix/include"
  for h in glm fmt nlohmann CLI cereal; do
    if [ ! -e "/usr/include/$h" ]; then
      echo "build-web: /usr/include/$h is missing: run ./scripts/install-deps.sh --web" >&2
      exit 1
    fi
    ln -sfn "/usr/include/$h" "$prefix/include/$h"
  done
  # SDL_ttf's header only, for the backend's types (the page links no SDL_ttf). A copy, not a
  # link: its own includes are then found beside it, in the page's SDL.
  if [ ! -e /usr/include/SDL2/SDL_ttf.h ]; then
    echo "build-web: /usr/include/SDL2/SDL_ttf.h is missing: run ./scripts/install-deps.sh --web" >&2
    exit 1
  fi
  cmp -s /usr/include/SDL2/SDL_ttf.h "$prefix/include/SDL2/SDL_ttf.h" ||
    install -m 644 /usr/include/SDL2/SDL_ttf.h "$prefix/include/SDL2/SDL_ttf.h"
}

check_owner
ensure_system
mkdir -p "$deps"
# SDL's video, render, events and timers only: the page plays its sounds through Web Audio
# itself and reads no game controllers. It draws through WebGL alone, so SDL's software
# renderer, YUV textures, RLE surfaces and the surface blitters are left out (the browser draws
# the text; a blit the page might still ask for takes SDL's one general blitter).
sdl_lean="-DSDL_VIDEO_RENDER_SW=0 -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0"
sdl_lean+=" -DSDL_HAVE_BLIT_A=0 -DSDL_HAVE_BLIT_N=0 -DSDL_HAVE_BLIT_N_RGB565=0 -DSDL_HAVE_BLIT_AUTO=0"
lib_flags="$lib_flags $sdl_lean" build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_LOADSO=OFF
# No FreeType or SDL2_ttf: the page draws its text with the browser (web/PageText.cpp).
build utf8proc utf8proc -DUTF8PROC_INSTALL=ON -DUTF8PROC_ENABLE_TESTING=OFF
link_headers

# The fonts cut down to the letters the game draws (Latin and common punctuation) and to what
# the browser's text drawing uses: the outlines and kerning, without the hinting programs
# (the browser hints by itself, or not at all), ligatures (the desktop draws none) or the
# maths table; a fortieth of their size. FFTM (a font editor's timestamps) is dropped rather
# than warned about. The options are kept beside the fonts, so that a change makes them again.
subset_fonts() {
  local dir="$out/fonts" font
  local options=(--layout-features=kern --no-hinting --drop-tables+=FFTM,MATH
    --unicodes='U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212')
  mkdir -p "$dir"
  for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    local src="/usr/share/fonts/truetype/dejavu/$font"
    [ "$dir/$font" -nt "$src" ] && [ "$(cat "$dir/$font.options" 2>/dev/null)" = "${options[*]}" ] && continue
    pyftsubset "$src" --output-file="$dir/$font.tmp" "${options[@]}"
    printf '%s\n' "${options[*]}" >"$dir/$font.options"
    mv "$dir/$font.tmp" "$dir/$font"
  done
}

# The icons are drawn from the game's art by the native build's ballast_icons.
make_icons() {
  cd "$root"
  if [ ! -f build/build.ninja ]; then
    cmake --preset default >"$out/icons.log" 2>&1 || {
      tail -20 "$out/icons.log"; echo "build-web: the native build (for ballast_icons) did not configure; run ./scripts/install-deps.sh" >&2; exit 1; }
  fi
  cmake --build build --target ballast_icons -j "$jobs" >"$out/icons.log" 2>&1 || {
    tail -20 "$out/icons.log"; echo "build-web: building ballast_icons failed" >&2; exit 1; }
  mkdir -p "$out/icons"
  ./build/ballast_icons "$out/icons"
}

[ "${1:-}" = "--libraries-only" ] && exit 0
subset_fonts
make_icons
cd "$root"
emcmake cmake --preset web -DBALLAST_WEB_PREFIX="$prefix" -DBALLAST_WEB_FONT_DIR="$out/fonts"
cmake --build build-web -j "$jobs"
python3 "$root/web/package_page.py" "$out" "$out/icons"
echo "build-web: the page is build-web/ballast.html (serve it with ./scripts/serve-web.sh)"
