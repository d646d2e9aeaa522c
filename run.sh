#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
game=build/release/game

# The engine's endgame databases: the build writes the three smallest; the
# full set (33 files, about 135 MB, a few minutes) is made in the background
# while the game runs, at low priority, never twice at once (the lock is
# held for the whole run). Each file appears under its name only when whole.
egtb=build/release/tools/egtb/egtb
tables=$game/engine/EndTB
if [[ -x $egtb ]] && ! "$egtb" "$tables" --check >/dev/null 2>&1; then
  log=$here/$game/engine/egtb.log
  lock=$here/$game/engine/egtb.lock
  if ! flock -n "$lock" true; then
    echo "run.sh: the endgame databases are being made in the background (log: $log)"
  else
    echo "run.sh: making the endgame databases in $tables in the background (log: $log)"
    # The log is opened only once the lock is held: a second start never
    # cuts the log of a run under way.
    setsid flock -n "$lock" nice -n 19 sh -c 'exec "$0" "$1" >"$2" 2>&1' "$here/$egtb" "$here/$tables" "$log" \
      </dev/null >/dev/null 2>&1 &
  fi
fi

if [[ -x $game/VornalChess ]]; then
  cd "$game" && exec ./VornalChess "$@"
elif [[ -x $game/engine/Ostrel ]]; then
  echo "run.sh: the game window is not built yet; starting the engine in this terminal (type 'quit' to leave)."
  cd "$game/engine" && OSTREL_NO_HOST_WATCH=1 exec ./Ostrel "$@"
else
  echo "run.sh: nothing playable is built yet." >&2
  exit 1
fi
