#!/usr/bin/env bash
# Makes the README's pictures with the game itself, from a game folder that
# is already built (it builds nothing):
#
#   scripts/make-readme-pictures.sh [GAME_FOLDER]
#
# GAME_FOLDER defaults to build/release/game (./run.sh builds it), else
# build/test/game (./test.sh). Each picture is the game's own last frame
# (--dump-frame) on an X server of its own (Xvfb, 1024 x 768, the game's
# design size), in a scratch copy of the game folder with a User.ini of its
# own, so the player's settings and saved games are never touched:
#
#   docs/pictures/game.png       two computer opponents playing each other
#                                on the perspective board (--launch 5603)
#   docs/pictures/game-3d.png    the same on the 3D board
#   docs/pictures/adventure.png  chapter 1's map (--adventure-map 1)
#
# The engines' games differ from run to run (their search is timed); the
# frames are a few seconds into the game, past the opening book.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$here/docs/pictures

game=${1:-}
if [[ -z $game ]]; then
  for candidate in "$here/build/release/game" "$here/build/test/game"; do
    if [[ -x $candidate/VornalChess ]]; then
      game=$candidate
      break
    fi
  done
fi
if [[ -z $game || ! -x $game/VornalChess || ! -x $game/engine/Ostrel ]]; then
  echo "make-readme-pictures: no built game (build one with ./run.sh or ./test.sh, or name its folder)" >&2
  exit 1
fi
game=$(cd "$game" && pwd)
command -v Xvfb >/dev/null || {
  echo "make-readme-pictures: Xvfb is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/readme-pictures.XXXXXX")
xpid=""
cleanup() {
  if [[ -n $xpid ]]; then
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# The scratch game folder. The programs are copied, not linked: each writes
# its log and files beside itself. The data is linked; User.ini is the
# scratch folder's own.
folder=$scratch/game
mkdir -p "$folder/res" "$folder/engine"
cp "$game/VornalChess" "$folder/"
cp "$game/engine/Ostrel" "$folder/engine/"
for f in fs.dat fsEN.dat LanguageData.DAT; do
  ln -s "$game/$f" "$folder/$f"
done
for f in "$game"/res/*; do
  if [[ $(basename "$f") != User.ini ]]; then
    ln -s "$f" "$folder/res/"
  fi
done
for f in EndTB openbk; do
  if [[ -e $game/engine/$f ]]; then
    ln -s "$game/engine/$f" "$folder/engine/$f"
  fi
done

# An X server of its own, on a display number it picks itself.
fifo=$scratch/xvfb.fifo
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>"$scratch/xvfb.log" &
xpid=$!
display=""
read -r -t 30 display <"$fifo" || true
if [[ -z $display ]]; then
  echo "make-readme-pictures: Xvfb did not start:" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
mkdir -m 700 "$scratch/xdg"
export DISPLAY=":$display" XDG_RUNTIME_DIR=$scratch/xdg SDL_AUDIODRIVER=dummy OSTREL_SEED=11

# picture <name> <frames> <User.ini text> <game arguments...>: the game's
# frame after that many frames (60 a second: every frame is drawn).
picture() {
  local name=$1 frames=$2 ini=$3
  shift 3
  printf '%s\n' "$ini" >"$folder/res/User.ini"
  rm -f "$scratch/$name.png"
  if ! (cd "$folder" && timeout 300 ./VornalChess "$@" --draw-every-frame --frames "$frames" \
    --dump-frame "$scratch/$name.png" >"$scratch/$name.out" 2>&1) || [[ ! -s $scratch/$name.png ]]; then
    echo "make-readme-pictures: $name.png was not made; the game's output and log:" >&2
    cat "$scratch/$name.out" "$folder/VornalChess_log.txt" >&2 || true
    exit 1
  fi
  mkdir -p "$out"
  mv "$scratch/$name.png" "$out/$name.png"
  echo "make-readme-pictures: wrote docs/pictures/$name.png"
}

# Two computers at one second a move, as the first game's Grandmaster plays.
players='WhitePlayer="Player",Avatar9,Thaddeus,1
BlackPlayer="Player",Avatar9,Grandmaster,1
TCType=5
TCSecsPerMove=1,0,1,0'

picture game 720 "[SinglePlayerGameView]
ViewMode=pers
$players" --launch 5603
picture game-3d 900 "[SinglePlayerGameView]
ViewMode=3d
$players" --launch 5603
picture adventure 1500 "" --adventure-map 1
