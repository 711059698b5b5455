#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test, package and play Ballast.
#   --web    also what the page's build needs (./scripts/build-web.sh): emscripten and its
#            tools, and deb-src entries for apt-get source (copied from the machine's own deb
#            entries) when apt has none
#   --bench  also OpenCV, the reference of ./build/imaging_bench (some hundreds of MB)
#   --check  only say what is missing (exit 1 when something is); changes nothing
# It needs root (or sudo) for what it changes, and says so before it changes anything; it
# writes only the system's files (packages, apt sources, its log in /tmp), never the
# checkout's. One line per step; apt's own output goes to a log, named when a step fails.
set -Eeuo pipefail
trap 'echo "install-deps: stopped at line $LINENO: $BASH_COMMAND" >&2' ERR
packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
  libglm-dev libfmt-dev nlohmann-json3-dev libcereal-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libutf8proc-dev
  clang libclang-rt-14-dev
  clang-format clang-tidy
  xvfb xauth x11-utils xdotool imagemagick python3
  dpkg-dev file desktop-file-utils lintian devscripts
  libpng-dev
)
web=0 check=0
for arg in "$@"; do
  case "$arg" in
    --bench) packages+=(libopencv-dev) ;;
    --web) web=1; packages+=(emscripten brotli fonttools) ;;
    --check) check=1 ;;
    *) echo "install-deps: unknown option '$arg' (--web, --bench, --check)" >&2; exit 2 ;;
  esac
done
again="./scripts/install-deps.sh${*:+ $*}"
again="${again/ --check/}"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# apt-get source needs a deb-src entry; Debian 12 ships none. The entry copies the machine's
# own deb entries for this release (their archive, components and key), read from either the
# one-line sources.list format or the deb822 .sources format.
deb_src_file=/etc/apt/sources.list.d/ballast-deb-src.sources
has_deb_src() {
  grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -rqs '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/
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

# deb_src_entries RELEASE: deb822 deb-src paragraphs for the enabled deb entries of RELEASE.
deb_src_entries() {
  local release="$1" f
  if [ -f /etc/apt/sources.list ]; then one_line_entries "$release" </etc/apt/sources.list; fi
  for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && one_line_entries "$release" <"$f"; done
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && deb822_entries "$release" <"$f"; done
  return 0
}

deb_src=""
if [ "$web" -eq 1 ] && ! has_deb_src; then
  release="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  deb_src="$(deb_src_entries "$release")"
  if [ -z "$deb_src" ]; then
    echo "install-deps: apt has no deb-src entry, and no deb entry for '$release' in /etc/apt/sources.list" \
         "or /etc/apt/sources.list.d/ to copy one from; add a deb-src entry for Debian's archive by hand" \
         "(as root), then run apt-get update" >&2
    exit 1
  fi
fi

if [ ${#missing[@]} -eq 0 ] && [ -z "$deb_src" ]; then
  [ "$check" -eq 1 ] || echo "install-deps: everything is installed"
  exit 0
fi

# What is to be done, said before anything is done.
todo=()
[ -n "$deb_src" ] && todo+=("add deb-src entries to $deb_src_file")
[ ${#missing[@]} -gt 0 ] && todo+=("install ${missing[*]}")
if [ "$check" -eq 1 ]; then
  printf 'install-deps: missing: %s\n' "${todo[@]}" >&2
  echo "install-deps: run $again (as root: su -c '$again')" >&2
  exit 1
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    {
      echo "install-deps: this needs root and sudo is not installed. Run it as root:"
      echo "  su -c '$again'"
      echo "or do by hand, as root:"
      if [ -n "$deb_src" ]; then
        echo "  write these lines to $deb_src_file:"
        printf '%s\n' "$deb_src" | sed 's/^/    /'
      fi
      echo "  apt-get update"
      [ ${#missing[@]} -gt 0 ] && echo "  apt-get install --no-install-recommends ${missing[*]}"
    } >&2
    exit 1
  fi
  sudo=(sudo)
  echo "install-deps: using sudo to ${todo[*]}"
fi

log=$(mktemp "${TMPDIR:-/tmp}/ballast-install-deps-XXXXXX.log")
# step TEXT COMMAND...: one line, the command's output in the log.
step() {
  local text="$1"; shift
  echo "install-deps: $text"
  if ! "$@" >>"$log" 2>&1; then
    tail -n 15 "$log" >&2
    echo "install-deps: '$text' failed; apt's output is in $log" >&2
    exit 1
  fi
}
if [ -n "$deb_src" ]; then
  printf '%s\n' "$deb_src" >"$log.sources"
  step "adding deb-src entries to $deb_src_file (copies of the machine's deb entries)" \
    "${sudo[@]}" install -m 644 "$log.sources" "$deb_src_file"
  rm -f "$log.sources"
fi
step "updating the package lists (apt-get update)" "${sudo[@]}" apt-get update
if [ ${#missing[@]} -gt 0 ]; then
  step "installing ${#missing[@]} packages: ${missing[*]}" \
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
rm -f "$log"
echo "install-deps: done"
