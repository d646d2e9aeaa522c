#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks. Runs unattended; apt-get update only when something is
# missing. Safe to run again and again.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libfreetype-dev libgl-dev libegl-dev libgl1-mesa-dri
  libpng-dev libjpeg-dev zlib1g-dev
  xvfb xauth libxtst-dev
  fonts-dejavu-core
  sox libsox-fmt-all
  clang libclang-rt-14-dev clang-format
  libssl-dev
  fairymax phalanx
  stockfish
  pgn-extract
  python3 python3-numpy python3-pil
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
