#!/bin/bash
# Processor time of the engine at rest: Ostrel is started over a pipe, put in
# one resting state after another, and its user+system time and the number of
# times its threads woke are read from /proc over a window (10 s by default).
# An engine that sleeps on its conditions shows 0.0 % and a handful of wakes;
# one that polls shows a few per cent and thousands of wakes.
#
#   bench/engine_idle.sh [path/to/Ostrel] [seconds]
#
# Run it pinned like the other benches: taskset -c 0,1 bench/engine_idle.sh

set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
ostrel=${1:-$here/build/test/game/engine/Ostrel}
seconds=${2:-10}
[ -x "$ostrel" ] || { echo "no engine at $ostrel" >&2; exit 1; }
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# user+system ticks of the whole process (fields 14 and 15 of its stat line).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Voluntary and forced context switches of all its threads: one per wake.
wakes() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'; }

# measure LABEL SETTLE COMMAND...: a fresh engine, the commands, SETTLE
# seconds for them to take effect, then the measured window.
measure() {
    local label=$1 settle=$2
    shift 2
    mkfifo "$work/in"
    (cd "$(dirname "$ostrel")" && OSTREL_NO_HOST_WATCH=1 exec "$ostrel" QUORLIX EL=100 FD=3 <"$work/in" >"$work/out" 2>&1) &
    local pid=$!
    exec 3>"$work/in"
    printf '%s\n' "$@" >&3
    sleep "$settle"
    local c0 w0 c1 w1
    c0=$(cpu_ticks "$pid")
    w0=$(wakes "$pid")
    sleep "$seconds"
    c1=$(cpu_ticks "$pid")
    w1=$(wakes "$pid")
    printf 'quit\n' >&3
    exec 3>&-
    wait "$pid" || true
    rm -f "$work/in"
    awk -v l="$label" -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v t="$ticks" -v s="$seconds" \
        'BEGIN { printf "%-40s %6.1f %% of a core  %8d wakes in %d s\n", l, 100 * c / t / s, w, s }'
}

echo "engine at rest: $ostrel"
measure "idle after new" 1 new
measure "force mode after a move" 1 new force e2e4
measure "edit mode waiting for a line" 1 new edit
# A fixed-depth ponder search ends at once and then waits for the reply.
measure "ponder search done, waiting" 3 new hard "setboard 7k/5Npp/4p3/3q4/8/8/5PPP/3Q2K1 b - - 0 1" playother
