#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
game=build/release/game
if [[ -x $game/VornalChess ]]; then
  cd "$game" && exec ./VornalChess "$@"
elif [[ -x $game/engine/Ostrel ]]; then
  echo "run.sh: the game window is not built yet; starting the engine in this terminal (type 'quit' to leave)."
  cd "$game/engine" && OSTREL_NO_HOST_WATCH=1 exec ./Ostrel "$@"
else
  echo "run.sh: nothing playable is built yet." >&2
  exit 1
fi
