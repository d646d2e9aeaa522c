#!/bin/bash
# Processor time of the game on screens where nothing moves: the real
# program is started on each screen in a scratch folder, left to settle, and
# the processor time (user + system) of the game and its engine is read from
# /proc over a window (10 s by default). A still screen should cost next to
# nothing: frames that would show the same picture are not drawn.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 0,1 bench/idle_screens.sh [build folder] [seconds]
#
# The build folder is build/test by default (its game/ holds the program
# and the engine). The lobby is measured by bench_lobby (it needs the
# development server).

set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/test}" && pwd)
seconds=${2:-10}
settle=${SETTLE:-8}
# The adventure map loads behind its progress bar for several seconds first.
settle_map=${SETTLE_MAP:-25}
game=$build/game/VornalChess
[ -x "$game" ] || { echo "no game at $game" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "needs an X server (try xvfb-run)" >&2; exit 1; }
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The scratch game folder: the shell's own settings copied (the game writes
# beside them), the rest of the data linked, the engine linked.
mkdir -p "$work/run/res" "$work/xdg"
chmod 700 "$work/xdg"
for name in VornalChess.ini Audio.ini Init3d.ini StringTable.txt; do
    cp "$here/res/$name" "$work/run/res/"
done
for entry in "$here"/res/*; do
    name=$(basename "$entry")
    case $name in User.ini | CMakeLists.txt) continue ;; esac
    [ -e "$work/run/res/$name" ] || ln -s "$entry" "$work/run/res/$name"
done
ln -s "$build/game/engine" "$work/run/engine"

# user+system ticks of a process and all its descendants.
tree_ticks() {
    local total=0 p
    for p in $1 $(pgrep -P "$1" 2>/dev/null); do
        [ -r "/proc/$p/stat" ] || continue
        total=$((total + $(awk '{ print $14 + $15 }' "/proc/$p/stat")))
    done
    echo "$total"
}

# measure LABEL ARGUMENTS...: the game on one screen, settled, then measured.
measure() {
    local label=$1
    shift
    rm -f "$work/run/res/User.ini"
    (cd "$work/run" && XDG_RUNTIME_DIR="$work/xdg" VORNAL_LOG_FILE="$work/log.txt" SDL_AUDIODRIVER=dummy \
        VORNAL_KEEP_ACTIVE=1 VORNAL_MSGBOX_ANSWER=no exec "$game" "$@") &
    pid=$!
    sleep "${wait_for:-$settle}"
    local c0 c1
    c0=$(tree_ticks "$pid")
    sleep "$seconds"
    c1=$(tree_ticks "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
    awk -v l="$label" -v c=$((c1 - c0)) -v t="$ticks" -v s="$seconds" \
        'BEGIN { printf "%-44s %5.3f of a core over %d s\n", l, c / t / s, s }'
}

echo "still screens: $game"
measure "main menu" --keep-active
measure "game view, the player to move" --keep-active --launch 5603
wait_for=$settle_map measure "adventure map, the king standing" --keep-active --adventure-map 1
