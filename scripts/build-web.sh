#!/usr/bin/env bash
# Builds Ballast for browsers into build-web/: ballast.html, ballast.js, ballast.wasm and
# ballast.data (fonts and content). Installs emscripten from Debian and builds SDL2,
# freetype, SDL2_ttf and utf8proc from Debian's source packages once; the built libraries
# stay in build-web/deps/ and later runs reuse them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-web"
deps="$out/deps"
prefix="$deps/prefix"
jobs="${BALLAST_JOBS:-5}"
# emcc runs JavaScript tools that need Debian's node modules (acorn and friends).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# as_root COMMAND...: runs COMMAND as root (through sudo for another user); says what to do
# when that cannot be done.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; return; fi
  if ! command -v sudo >/dev/null 2>&1; then
    echo "build-web: this step needs root and sudo is not installed: run it as root" \
         "(su -c './scripts/build-web.sh') or run by hand as root: $*" >&2
    exit 1
  fi
  sudo "$@"
}

install_tools() {
  local missing=()
  for p in emscripten dpkg-dev cmake ninja-build brotli fonttools; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "build-web: installing ${missing[*]} needs root and sudo is not installed; run this script as root" \
         "(su -c ./scripts/build-web.sh) or install by hand as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "build-web: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get source needs a deb-src entry; Debian 12 ships none. The entry copies the
# machine's own deb entries for this release (their archive, components and key), in either
# the one-line sources.list format or the deb822 .sources format.
ensure_deb_src() {
  if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -rqs '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
  local release entries
  release="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  entries="$(deb_src_entries "$release")"
  if [ -z "$entries" ]; then
    echo "build-web: no deb entry for $release in /etc/apt/sources.list or /etc/apt/sources.list.d/" \
         "to take a deb-src entry from; add a deb-src line for Debian's archive by hand" >&2
    exit 1
  fi
  echo "build-web: adding deb-src entries from the machine's deb entries for $release"
  printf '%s\n' "$entries" | as_root tee /etc/apt/sources.list.d/ballast-deb-src.sources >/dev/null
  as_root apt-get update -qq
}

# deb_src_entries RELEASE: prints deb822 deb-src paragraphs for the enabled deb entries that
# name RELEASE as a suite.
deb_src_entries() {
  local release="$1" f
  if [ -f /etc/apt/sources.list ]; then one_line_entries "$release" </etc/apt/sources.list; fi
  for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && one_line_entries "$release" <"$f"; done
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && deb822_entries "$release" <"$f"; done
  return 0
}

one_line_entries() {
  awk -v release="$1" '
    $1 != "deb" { next }
    {
      signed = ""; i = 2
      if ($2 ~ /^\[/) {  # options: [ key=value ... ]
        while (i <= NF) {
          if ($i ~ /^\[?signed-by=/) { signed = $i; sub(/^\[?signed-by=/, "", signed); sub(/\]$/, "", signed) }
          if ($i ~ /\]$/) { i++; break }
          i++
        }
      }
      uri = $i; suite = $(i + 1); comps = ""
      for (k = i + 2; k <= NF && $k !~ /^#/; k++) comps = comps (comps == "" ? "" : " ") $k
      if (suite != release || comps == "") next
      printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uri, suite, comps
      if (signed != "") printf "Signed-By: %s\n", signed
      print ""
    }'
}

deb822_entries() {
  awk -v release="$1" '
    function flush() {
      if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "" && comps != "" && (" " suites " ") ~ (" " release " ")) {
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, release, comps
        if (signed != "") printf "Signed-By: %s\n", signed
        print ""
      }
      types = uris = suites = comps = signed = enabled = ""
    }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { next }  # a continuation line (an inline key): not a path, so left out
    {
      key = tolower($1); sub(/:$/, "", key); val = $0; sub(/^[^:]*:[ \t]*/, "", val)
      if (key == "types") types = val
      else if (key == "uris") uris = val
      else if (key == "suites") suites = val
      else if (key == "components") comps = val
      else if (key == "signed-by" && val != "") signed = val
      else if (key == "enabled") enabled = tolower(val)
    }
    END { flush() }'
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
      as_root apt-get update -qq >&2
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
    "$@" >"$deps/$name.log" 2>&1 || { tail -30 "$deps/$name.log"; return 1; }
  cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >>"$deps/$name.log" 2>&1 || { tail -30 "$deps/$name.log"; return 1; }
  printf '%s\n' "$recipe" >"$stamp"
}

# Header-only libraries come from the desktop's Debian packages.
link_headers() {
  mkdir -p "$prefix/include"
  for h in glm fmt nlohmann CLI cereal; do
    [ -e "/usr/include/$h" ] && ln -sfn "/usr/include/$h" "$prefix/include/$h"
  done
}

install_tools
ensure_deb_src
mkdir -p "$deps"
# SDL's video, render, events and timers only: the page plays its sounds through Web Audio
# itself and reads no game controllers.
build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_LOADSO=OFF
# FreeType and SDL2_ttf are built without -flto: linked as bitcode the page draws no text.
lib_flags="-Oz -DNDEBUG" build freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
lib_flags="-Oz -DNDEBUG" build sdl2_ttf libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
build utf8proc utf8proc -DUTF8PROC_INSTALL=ON -DUTF8PROC_ENABLE_TESTING=OFF
link_headers

# The fonts cut down to the letters the game draws (Latin and common punctuation), hinting
# and layout kept: a twentieth of their size. FFTM (a font editor's timestamps) is dropped
# rather than warned about.
subset_fonts() {
  local dir="$out/fonts" font
  mkdir -p "$dir"
  for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    local src="/usr/share/fonts/truetype/dejavu/$font"
    [ "$dir/$font" -nt "$src" ] && continue
    pyftsubset "$src" --output-file="$dir/$font.tmp" --layout-features='*' --drop-tables+=FFTM \
      --unicodes='U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212'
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
