#!/usr/bin/env bash
# Makes chapter 1's map, the store's and the frame's pictures and the walking
# king anew into res/ (long: Blender renders for about an hour on three
# threads).
#   regenerate.sh <advmap> <work folder> [map|king|store|all] [samples]
# The build's regenerate_map and regenerate_king targets run it.
set -euo pipefail
advmap=$1
work=$2
what=${3:-all}
samples=${4:-64}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
res=$(cd "$here/../../res" && pwd)
python=/usr/bin/python3
[[ -x $python ]] || python=python3
mkdir -p "$work"
if [[ $what == map || $what == all ]]; then
  "$python" "$here/make_map.py" plan --advmap "$advmap" --res "$res" --work "$work"
  blender -b --factory-startup --python "$here/render_map.py" -- --work "$work" --samples "$samples"
  "$python" "$here/make_map.py" write --res "$res" --work "$work"
fi
if [[ $what == store || $what == all ]]; then
  blender -b --factory-startup --python "$here/render_store.py" -- --work "$work" --res "$res" --samples 48
  "$python" "$here/make_map.py" ui --res "$res" --work "$work"
fi
if [[ $what == king || $what == all ]]; then
  blender -b --factory-startup --python "$here/render_king.py" -- --work "$work" --res "$res" --samples 16
  "$python" "$here/make_map.py" king --res "$res" --work "$work"
fi
