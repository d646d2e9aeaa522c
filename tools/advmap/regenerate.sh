#!/usr/bin/env bash
# Makes a chapter's map, the store's and the frame's pictures and the
# walking king anew into res/ (long: Blender renders chapter 1's map for
# about an hour on three threads).
#   regenerate.sh <advmap> <work folder> [map|king|store|all] [samples] [chapter]
# map makes the chapter's map (default chapter 1) from
# tools/advmap/chapter<N>/Layout.ini and its theme.py; THREADS (default 3)
# is Blender's render threads. The build's regenerate_map (chapter 1),
# regenerate_map_chapter<N>, regenerate_store and regenerate_king targets
# run it.
set -euo pipefail
advmap=$1
work=$2
what=${3:-all}
samples=${4:-64}
chapter=${5:-1}
threads=${THREADS:-3}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
res=$(cd "$here/../../res" && pwd)
python=/usr/bin/python3
[[ -x $python ]] || python=python3
mkdir -p "$work"
if [[ $what == map || $what == all ]]; then
  layout=$here/chapter$chapter/Layout.ini
  [[ -f $layout ]] || { echo "regenerate.sh: no $layout" >&2; exit 2; }
  mapwork=$work/chapter$chapter
  mkdir -p "$mapwork"
  "$python" "$here/make_map.py" plan --layout "$layout" --advmap "$advmap" --res "$res" --work "$mapwork"
  blender -b --factory-startup -t "$threads" --python "$here/render_map.py" -- --work "$mapwork" --samples "$samples"
  "$python" "$here/make_map.py" write --layout "$layout" --res "$res" --work "$mapwork"
fi
if [[ $what == store || $what == all ]]; then
  blender -b --factory-startup -t "$threads" --python "$here/render_store.py" -- --work "$work" --res "$res" --samples 48
  "$python" "$here/make_map.py" ui --res "$res" --work "$work"
fi
if [[ $what == king || $what == all ]]; then
  blender -b --factory-startup -t "$threads" --python "$here/render_king.py" -- --work "$work" --res "$res" --samples 16
  "$python" "$here/make_map.py" king --res "$res" --work "$work"
fi
