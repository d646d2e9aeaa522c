#!/usr/bin/env bash
# Installs, from Debian's packages, the tools that make the game's art
# (tools/art): Blender for the renders and Python with numpy and Pillow for
# the pictures drawn in code. Not part of ./run.sh or ./test.sh: the made
# files are committed, and `cmake --build <dir> --target regenerate_art`
# makes them anew. Safe to run again and again.
set -euo pipefail

packages=(blender python3 python3-numpy python3-pil fonts-dejavu-core)

exec "$(dirname "$0")/install-packages.sh" install-art-tools "${packages[@]}"
