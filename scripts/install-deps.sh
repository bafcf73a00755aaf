#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and play Sortline.
# Only missing packages are installed; nothing is done when everything is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libopenal-dev libopenal1 libvorbis-dev
  libbox2d-dev
  nlohmann-json3-dev libfmt-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-noto-color-emoji
  mono-mcs mono-runtime libmono-corlib4.5-cil libmono-system-runtime-serialization4.0-cil
  clang-format clang libclang-rt-14-dev
  desktop-file-utils appstream
)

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
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Several builds may install at once: wait for apt's lock rather than fail on it.
APT=(apt-get -o DPkg::Lock::Timeout=900 -o Acquire::Retries=3)
$SUDO "${APT[@]}" update -qq
$SUDO "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
