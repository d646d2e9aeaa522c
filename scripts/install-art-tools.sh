#!/usr/bin/env bash
# Installs, from Debian's packages, the tools that make the game's art
# (tools/art): Blender for the renders and Python with numpy and Pillow for
# the pictures drawn in code. Not part of ./run.sh or ./test.sh: the made
# files are committed, and `cmake --build <dir> --target regenerate_art`
# makes them anew. Safe to run again and again.
set -euo pipefail

packages=(blender python3 python3-numpy python3-pil fonts-dejavu-core)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-art-tools: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
