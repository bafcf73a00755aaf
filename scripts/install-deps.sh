#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for what you want to do with Sortline. The packages
# come in groups; each group brings the groups it builds on:
#   install-deps.sh play    build the game and play it                      (make play)
#   install-deps.sh test    play + the test suites, benchmarks, formatting  (make test, make bench)
#   install-deps.sh check   test + the sanitizer and fuzz builds of CI      (make check)
#   install-deps.sh sound   play + what the sound-measuring scripts read recordings with
#   install-deps.sh package test + the Debian source package, its reproducibility check, and the
#                           arm64 build (a debootstrap chroot, qemu-user) (make package-check)
#   install-deps.sh web     the browser build: emscripten, chromium, ... and the deb-src entry
#                           apt needs to fetch the libraries' Debian sources (make web, web-test)
# Several groups may be named at once; with none, "test". --list prints the packages of the
# groups instead of installing them. Only missing packages are installed;
# nothing is done when everything is there. To add a package, put it in the first group that
# needs it (and add a group, with its line in GROUP_NEEDS, for a new purpose).
set -euo pipefail

# The groups' lists are read by name below (GROUP_NEEDS).
# shellcheck disable=SC2034
# What building and running the game needs: the toolchain, the libraries it links, its fonts.
PLAY=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libopenal-dev libopenal1
  libvorbis-dev
  libbox2d-dev
  nlohmann-json3-dev libfmt-dev libfontconfig-dev
  fonts-dejavu-core fonts-noto-color-emoji
)
# The test and benchmark libraries, Mono (the save file's peer in the interop tests), the
# formatter, and the checkers of the package: its desktop entry, its metadata, lintian.
# shellcheck disable=SC2034
TEST=(
  git ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  mono-mcs mono-runtime libmono-corlib4.5-cil libmono-system-runtime-serialization4.0-cil
  clang-format
  # the real-window tests: a virtual X display, real X events, a small window manager
  xvfb xauth xdotool x11-utils jwm
  desktop-file-utils appstream lintian
)
# clang and its runtimes for the libFuzzer targets and the sanitizer suite built with clang.
# shellcheck disable=SC2034
CHECK=(
  clang libclang-rt-14-dev
)
# What the sound-measuring scripts (scripts/sound-mix.sh, scripts/sound-clip.sh) read the
# recordings with.
# shellcheck disable=SC2034
SOUND=(
  python3 python3-numpy
)
# The packaging tools: debhelper for the source package, faketime for the reproducibility check's
# second build, debootstrap for the clean chroots that build as a normal user and cross-build for
# arm64, and qemu-user to run the arm64 binary here. The host's own apt configuration is left as
# it is: arm64 is added as a foreign architecture inside the chroot only.
# shellcheck disable=SC2034
PACKAGE=(
  debhelper dpkg-dev fakeroot faketime debootstrap qemu-user-static lintian
)
# The browser build (make web, make web-test, make web-bench): emscripten, Debian's chromium, the
# fonts the page carries, dpkg-source to unpack the libraries' Debian sources, fontTools to cut
# the fonts down, Debian's python3 to serve the page, Ninja and ccache to build it sooner,
# rsvg-convert (librsvg2-bin) to draw the page's icons, optipng to compress its pictures, cwebp
# (webp) for the splash picture the page shows while the game loads; the game itself (play) takes
# that picture. npm is added below when node came without it.
# shellcheck disable=SC2034
WEB=(
  emscripten chromium fonts-dejavu-core
  dpkg-dev pkg-config cmake make ninja-build ccache xz-utils python3 python3-fonttools
  librsvg2-bin optipng webp
)

# The groups each group builds on.
declare -A GROUP_NEEDS=([play]="" [test]="play" [check]="test" [sound]="play" [package]="test" [web]="play")

usage() {
  local names
  names=$(printf '%s|' "${!GROUP_NEEDS[@]}")
  echo "usage: $0 [--list] [${names%|}]..." >&2
  exit 2
}

declare -A wanted=()
add_group() {
  local g=$1
  [ -n "${wanted[$g]:-}" ] && return
  wanted[$g]=1
  local need
  for need in ${GROUP_NEEDS[$g]}; do add_group "$need"; done
}

list_only=""
if [ "${1:-}" = "--list" ]; then
  list_only=1
  shift
fi
[ $# -gt 0 ] || set -- test
for g in "$@"; do
  [ -n "${GROUP_NEEDS[$g]+set}" ] || { echo "install-deps: no group \"$g\"" >&2; usage; }
  add_group "$g"
done

PACKAGES=()
for g in "${!wanted[@]}"; do
  declare -n list="${g^^}"
  PACKAGES+=("${list[@]}")
  unset -n list
done

# npm comes with some builds of node; Debian's own is a package of its own.
if [ -n "${wanted[web]:-}" ] && ! command -v npm >/dev/null 2>&1; then PACKAGES+=(npm); fi

if [ -n "$list_only" ]; then
  printf '%s\n' "${PACKAGES[@]}" | sort
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Several builds may install at once: wait for apt's lock rather than fail on it.
APT=(apt-get -o DPkg::Lock::Timeout=900 -o Acquire::Retries=3)

# The browser build compiles its libraries from Debian's source packages: apt needs a deb-src
# entry for the main archive of this release (the security archive is left out: its source
# versions are not always kept).
if [ -n "${wanted[web]:-}" ] && ! grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
  . /etc/os-release
  # The Debian mirror this machine already uses (a "URIs:" line of a .sources file, or a "deb"
  # line), else Debian's own.
  mirror="$( (sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources
    sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\2/p' \
      /etc/apt/sources.list /etc/apt/sources.list.d/*.list) 2>/dev/null |
    tr ' ' '\n' | grep -E '^https?://.*/debian/?$' | head -n1 || true)"
  mirror="${mirror:-http://deb.debian.org/debian}"
  echo "install-deps: adding a deb-src entry for $mirror $VERSION_CODENAME"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: %s\n' \
    "$mirror" "$VERSION_CODENAME" "$VERSION_CODENAME" /usr/share/keyrings/debian-archive-keyring.gpg |
    $SUDO tee /etc/apt/sources.list.d/sortline-deb-src.sources >/dev/null
  $SUDO "${APT[@]}" update -qq
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
$SUDO "${APT[@]}" update -qq
$SUDO "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
