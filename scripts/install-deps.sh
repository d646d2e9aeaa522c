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
  xfonts-base
  fonts-dejavu-core
  sox libsox-fmt-all
  clang libclang-rt-14-dev clang-format
  libssl-dev
  fairymax phalanx
  stockfish
  pgn-extract
  python3 python3-numpy python3-pil
)

exec "$(dirname "$0")/install-packages.sh" install-deps "${packages[@]}"
