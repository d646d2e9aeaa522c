#!/usr/bin/env bash
# Installs, from Debian's packages, those of the named packages this machine
# lacks: `install-packages.sh WHO PACKAGE...`, WHO naming the caller in its
# one line of output. Runs unattended; apt-get update only when something is
# missing. Safe to run again and again.
set -euo pipefail

who=$1
shift

missing=()
for p in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "$who: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
