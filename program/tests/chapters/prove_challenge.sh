#!/usr/bin/env bash
# Plays one challenge of a chapter as its proof file says it is passed:
#   prove_challenge.sh VORNALCHESS SOURCE_DIR PROOF_INI CHALLENGE SCRATCH_DIR
# The proof file (program/tests/chapters/ChapterN.ini) names the script
# in [Chapter] script= and, in a section per challenge, the options of
# VornalChess --adventure-challenge: retinue, artifacts, use, moves,
# autoplay=1, player, strength ([Chapter] player= and strength= are the
# default for every autoplay; without them Grandmaster's play at EL 69, a
# budget of 524,287 nodes a move, twice Thaddeus's). The game runs in a scratch folder of its own
# (the game's data linked, the engine beside the program, the 2D board) and
# must end with exit code 0 and "passed" in its log; the log is printed
# when it does not. DISPLAY must name an X server.
set -uo pipefail
game=$1 source=$2 proof=$3 challenge=$4 scratch=$5

# value SECTION KEY: the key's value in the proof file (trimmed, CRs dropped)
value() {
  awk -v want="$1" -v key="$2" '
    { sub(/\r$/, "") }
    /^[ \t]*;/ || /^[ \t]*$/ { next }
    /^\[/ { section = $0; gsub(/^\[|\].*$/, "", section); next }
    section == want {
      k = $0; sub(/=.*/, "", k); gsub(/^[ \t]+|[ \t]+$/, "", k)
      if (k == key) { v = $0; sub(/^[^=]*=/, "", v); gsub(/^[ \t]+|[ \t]+$/, "", v); print v; exit }
    }' "$proof"
}
keys() {
  awk -v want="$1" '
    { sub(/\r$/, "") }
    /^[ \t]*;/ || /^[ \t]*$/ { next }
    /^\[/ { section = $0; gsub(/^\[|\].*$/, "", section); next }
    section == want { k = $0; sub(/=.*/, "", k); gsub(/^[ \t]+|[ \t]+$/, "", k); print k }' "$proof"
}

script=$(value Chapter script)
[[ -n $script ]] || { echo "$proof: [Chapter] names no script="; exit 1; }
known=" retinue artifacts use moves autoplay player strength "
args=(--adventure-challenge "$script" "$challenge" --adventure-hold 0)
for key in $(keys "$challenge"); do
  [[ $known == *" $key "* ]] || { echo "$proof: [$challenge] $key is no key of a proof (${known# })"; exit 1; }
done
[[ -n $(keys "$challenge") ]] || { echo "$proof: no [$challenge] with a way to pass it"; exit 1; }
for key in retinue artifacts use moves; do
  v=$(value "$challenge" $key)
  [[ -n $v ]] && args+=(--adventure-$key "$v")
done
if [[ $(value "$challenge" autoplay) == 1 ]]; then
  player=$(value "$challenge" player); [[ -n $player ]] || player=$(value Chapter player)
  strength=$(value "$challenge" strength); [[ -n $strength ]] || strength=$(value Chapter strength)
  args+=(--adventure-autoplay --adventure-player "${player:-Grandmaster}" --adventure-player-strength "${strength:-69}")
fi

dir=$scratch/$(basename "$proof" .ini)_$challenge
[[ -n ${KEEP_PROOF:-} ]] || rm -rf "$dir"
mkdir -p "$dir/run/res" "$dir/xdg"
chmod 700 "$dir/xdg"
for f in VornalChess.ini Audio.ini Init3d.ini StringTable.txt; do cp "$source/res/$f" "$dir/run/res/"; done
for f in "$source"/res/*; do
  name=$(basename "$f")
  [[ $name == User.ini || $name == CMakeLists.txt || -e $dir/run/res/$name ]] || ln -s "$f" "$dir/run/res/$name"
done
ln -s "$(dirname "$game")/engine" "$dir/run/engine"
printf '[ChessGameView]\nViewMode=2d\n' > "$dir/run/res/User.ini"

echo "VornalChess ${args[*]}"
start=$(date +%s%N)
(cd "$dir/run" && env -u VORNAL_EXIT_AFTER_FRAMES -u VORNAL_DEVICE_FAULT XDG_RUNTIME_DIR="$dir/xdg" \
   VORNAL_LOG_FILE="$dir/log.txt" SDL_AUDIODRIVER=dummy VORNAL_KEEP_ACTIVE=1 VORNAL_MSGBOX_ANSWER=no \
   OSTREL_SEED=7 "$game" "${args[@]}" >"$dir/stdout.txt" 2>&1)
code=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
verdict=$(grep -a "adventure challenge $challenge: \(passed\|failed\|not played\)" "$dir/log.txt" | tail -1)
moves=$(grep -a "adventure challenge $challenge: the moves:" "$dir/log.txt" | tail -1)
echo "${verdict:-no verdict} in $((ms / 1000)).$((ms % 1000 / 100)) s"
[[ -n $moves ]] && echo "$moves"
if [[ $code != 0 || $verdict != *": passed "* ]]; then
  echo "exit code $code; the log:"
  cat "$dir/log.txt"
  exit 1
fi
[[ -n ${KEEP_PROOF:-} ]] || rm -rf "$dir"
