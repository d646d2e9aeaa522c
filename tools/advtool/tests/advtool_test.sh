#!/usr/bin/env bash
# advtool on the test chapter: parse, save, load, save again byte for byte,
# and a whole chapter played to its end against the expected transcript.
#   advtool_test.sh <advtool> <repository root> <scratch folder>
set -euo pipefail
tool=$1
root=$2
scratch=$3
chapter=$root/scenario/tests/data/TestChapter.txt
here=$root/tools/advtool/tests
mkdir -p "$scratch"

[[ $("$tool" parse "$chapter") == 0 ]]
printf '[Scenario]\nStart=Nowhere\n[Location]\nNickname=Home\nLink=Home, Sideways\n' > "$scratch/bad.txt"
out=$("$tool" parse "$scratch/bad.txt") && exit 1
[[ $out == "4 Error detected in line 5. Illegal Syntax: Sideways" ]]

"$tool" save "$chapter" "$scratch/first.vcg"
"$tool" save "$scratch/first.vcg" "$scratch/second.vcg"
cmp "$scratch/first.vcg" "$scratch/second.vcg"
diff <("$tool" dump "$chapter") <("$tool" dump "$scratch/second.vcg")
[[ $("$tool" load "$scratch/second.vcg" | head -1) == 0 ]]
head -c 100 "$scratch/first.vcg" > "$scratch/cut.vcg"
[[ $("$tool" load "$scratch/cut.vcg") != 0 ]]

"$tool" play "$chapter" \
    decline events accept judge finished=1 finish 1 events \
    accept judge finished=1 answer=0 finish 1 events \
    accept judge points=1 finish 1 events \
    enter Forest events accept judge finished=1 seconds=30 finish 1 events \
    accept judge fen="4k3/8/8/8/8/8/4P3/4K3 w" move=e2e4 finish 1 \
    enter Lake accept buy 3 sell 6 sell 6 buy 3 buy 5 finish 1 save "$scratch/mid.vcg" \
    enter Tower accept judge finished=1 fen="6k1/5ppp/8/8/8/8/5PPP/3R2K1 w" move=d1d8 finish 1 events \
    enter Castle accept judge fen="4k3/8/8/8/8/8/8/R3K3 w" finish 1 events score stats > "$scratch/play.txt"
diff "$here/TestChapterPlay.txt" "$scratch/play.txt"

# The adventure saved half-way goes on from where it was.
"$tool" play "$scratch/mid.vcg" enter Tower accept judge finished=1 fen="6k1/5ppp/8/8/8/8/5PPP/3R2K1 w" \
    move=d1d8 finish 1 events enter Castle accept judge fen="4k3/8/8/8/8/8/8/R3K3 w" finish 1 events score \
    > "$scratch/resumed.txt"
diff <(sed -n '/^enter Tower/,/^score/p' "$here/TestChapterPlay.txt") "$scratch/resumed.txt"
echo "advtool: all checks passed"
