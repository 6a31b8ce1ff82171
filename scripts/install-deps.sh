#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: apt-get runs
# only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang python3
  # tests and benchmarks (OpenAL Soft: a peer the mix benchmark measures against)
  libgtest-dev libgmock-dev libbenchmark-dev libopenal-dev
  # engine dependencies
  libbox2d-dev libtinyxml2-dev zlib1g-dev libminizip-dev uthash-dev libwebp-dev
  # layout sources for the layout compiler
  nlohmann-json3-dev
  # the content tools draw the game's art
  libcairo2-dev
  # platform layer: window, GL, sound, images, text
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libpng-dev libjpeg-dev libtiff-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  # the game's font (a geometric face, registered under the game's family name)
  fonts-league-spartan
  # software GL for headless runs
  libgl1-mesa-dri libglx-mesa0 mesa-utils xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
