#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and play Sortline.
# Only missing packages are installed; nothing is done when everything is there.
#   install-deps.sh        the desktop game, its tests and tools
#   install-deps.sh web    the browser build (make web, make web-test): emscripten, Debian's
#                          chromium, the fonts, node's package manager, and the deb-src entry that
#                          lets apt fetch the Debian sources the page's libraries are built from
set -euo pipefail

GROUP="${1:-}"

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libopenal-dev libopenal1 libvorbis-dev
  libbox2d-dev
  nlohmann-json3-dev libfmt-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-noto-color-emoji
  mono-mcs mono-runtime libmono-corlib4.5-cil libmono-system-runtime-serialization4.0-cil
  clang-format
  desktop-file-utils appstream
)

if [ "$GROUP" = web ]; then
  PACKAGES=(
    emscripten chromium fonts-dejavu-core
    dpkg-dev pkg-config cmake make python3 python3-fonttools xz-utils
  )
  # npm comes with some builds of node; Debian's own is a package of its own.
  command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
elif [ -n "$GROUP" ]; then
  echo "install-deps: unknown group '$GROUP' (none, or web)" >&2
  exit 2
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Several builds may install at once: wait for apt's lock rather than fail on it.
APT=(apt-get -o DPkg::Lock::Timeout=900 -o Acquire::Retries=3)

# The browser build compiles its libraries from Debian's source packages: apt needs a deb-src
# entry for the main archive of this release (the security archive is left out: its source
# versions are not always kept).
if [ "$GROUP" = web ] && ! grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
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
