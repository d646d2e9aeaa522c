#!/usr/bin/env bash
# "advtool validate" on a chapter that keeps every rule, then on copies of it
# that each break one rule by one change: each copy must fail with exactly
# that rule.
#   validate_test.sh <advtool> <repository root>
set -euo pipefail
tool=$1
root=$2
good=$root/tools/advtool/tests/ValidChapter.txt
res=$root/res
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

out=$("$tool" validate "$good" --res "$res") || { echo "$out"; exit 1; }
[[ $out == "$good: ok" ]]

failures=0
# rule | what is changed (a sed script run on the good chapter)
while IFS='|' read -r rule change; do
    [[ -z $rule || $rule == \#* ]] && continue
    file=$scratch/broken.txt
    sed -e "$change" "$good" > "$file"
    if cmp -s "$file" "$good"; then
        echo "the change for $rule changed nothing: $change"
        failures=$((failures + 1))
        continue
    fi
    if out=$("$tool" validate "$file" --res "$res"); then
        echo "$rule: passed although broken ($change)"
        failures=$((failures + 1))
        continue
    fi
    rules=$(sed -n 's/^[^:]*: \([a-z-]*\): .*/\1/p' <<< "$out" | sort -u | tr '\n' ' ')
    if [[ $rules != "$rule " ]]; then
        echo "$rule: expected only that rule, got: $out"
        failures=$((failures + 1))
    fi
done <<'CASES'
nickname|s/^Nickname=Rest$/Nickname=home/;s/Home:Rest/Home:home/
nickname|s/Lamp/Old_Lamp/g
distance|s/^Link=Keep, Closed, 120$/Link=Keep, Closed, 150/
king|s/^Target=EnemyRetinue=K$/Target=EnemyRetinue=P/
king|0,/^MaxInventory=Retinue=KQRRBBNNPPPPPPPP$/s//MaxInventory=Retinue=QRRBBNNPPPPPPPP/
king|s/^Exchange=Gold=10:Retinue=P$/Exchange=Retinue=K:Retinue=P/
king|s/^FinalBoss=Yes$/FinalBoss=Yes\nAnte=Retinue=KP/
king|s/^FinalBoss=Yes$/FinalBoss=Yes\nEntryRestrictMax=Retinue=QRRBBNNPPPPPPPP/
store|/^Description=Wares on every side.$/d
store|s/^Description=Wares on every side.$/&\nAutoEnter=Yes/
store|s/^RollOverText=The market$//
replacement|s/ActivateChallenge=Home:Rest, //
replacement|s/^SuccessTrigger=OpenLink=Gate:Keep, ActivateChallenge=Gate:Solved$/SuccessTrigger=OpenLink=Gate:Keep/
boss|s/^SuccessTrigger=OpenLink=Gate:Keep, /SuccessTrigger=/
boss|s/^Reward=Gold=10,Artifact=Key$/Reward=Gold=10/
position|s|^Forsythe=4k3/pppppppp/8/8/8/8/8/8 w$|Forsythe=8/pppppppp/8/8/8/8/8/8 w|
position|s|^Forsythe=6k1/5ppp/8/8/8/8/5PPP/3R2K1 w$|Forsythe=6k1/5ppp/8/8/8/8/5PPP/3R2Kp w|
position|s|^Forsythe=6k1/5ppp/8/8/8/8/5PPP/3R2K1 w$|Forsythe=6k1/5ppp/7N/8/8/8/5PPP/3R2K1 w|
solution|s/^Solution=Rd8#$/Solution=Qd8/
solution|s/^Solution=Rd8#$/Solution=Rd9/
opponent|s/^Personality=Pip$/Personality=Nobody/
task|/^Description=A riddle on the gate. Your task: mate in one.$/d
task|s/^Description=The keeper waits. Your task: capture his pawns or checkmate him.$/Description=The keeper waits./
task|s/^Description=The keeper waits. Your task: capture his pawns or checkmate him.$/Description=The keeper waits. Your task: capture his pawns./
tutorial|s/^Text=Home again.$/&\n[TutorialChallenge]\nNickname=Lesson\nLocation=Market\nTutorialFile=NoSuchLesson.txt\nSuccessTrigger=ActivateChallenge=Market:Shop/
CASES

# A store may sell only the artifacts of indices 0 to 11.
{
    cat "$good"
    for i in $(seq 3 13); do printf '[Artifact]\nNickname=Extra%d\nArtifactType=TimeSlowerArtifact\n' "$i"; done
} | sed 's/^Exchange=Gold=5:Artifact=Lamp$/&\nExchange=Gold=5:Artifact=Extra13/' > "$scratch/many.txt"
out=$("$tool" validate "$scratch/many.txt" --res "$res") && { echo "store-index: passed although broken"; exit 1; }
[[ $out == *": store-index: "* ]] || { echo "store-index: $out"; exit 1; }

# A quoted text over several lines that holds more than 1000 characters
# before its last line is cut by the reader; one just inside passes.
word=$(printf 'word %.0s' $(seq 1 80))
line=${word:0:390}
sed "s/^Text=Welcome home.$/Text=\"$line\n$line\n$line\n$line\"/" "$good" > "$scratch/long.txt"
out=$("$tool" validate "$scratch/long.txt" --res "$res") && { echo "text: a long text passed"; exit 1; }
[[ $out == *": text: "*"the text of Text (from line 48) is cut"* ]] || { echo "text: $out"; exit 1; }
sed "s/^Text=Welcome home.$/Text=\"$line\n$line\n${line:0:200}\"/" "$good" > "$scratch/fits.txt"
out=$("$tool" validate "$scratch/fits.txt" --res "$res") || { echo "text: a text that fits failed: $out"; exit 1; }

# Every chapter the game's data names, through the INI's #include lines.
out=$("$tool" validate --chapters "$res") || { echo "chapters: $out"; exit 1; }
[[ $out == *"Chapter1.txt: ok"* ]] || { echo "chapters: $out"; exit 1; }
mkdir -p "$scratch/empty"
printf '[App]\nName=x\n' > "$scratch/empty/VornalChess.ini"
out=$("$tool" validate --chapters "$scratch/empty") && { echo "chapters: none named passed"; exit 1; }
[[ $out == *"names no [Chapters]"* ]] || { echo "chapters: $out"; exit 1; }

[[ $failures == 0 ]]

# The road (--ladder): the games' opponents, in the script's order, rise by
# the ladder figures of the opponents' document, and the final boss is the
# strongest. A second game before the boss, and a ladder of two.
ladder=$scratch/ladder.md
printf '# Ladder\n\n| # | Opponent | Ladder Elo (fairymax = 0) |\n|---|---|---|\n| 1 | Pip | -1191 |\n| 2 | Wren | -1071 |\n' > "$ladder"
out=$("$tool" validate "$good" --res "$res" --ladder "$ladder") || { echo "road: the good chapter failed: $out"; exit 1; }
warmup='s/^\[GameChallenge\]$/[GameChallenge]\nNickname=Warmup\nLocation=Gate\nDescription=Your task: take every pawn, or checkmate.\nPersonality=FIRST\nForsythe=4k3\/pppppppp\/8\/8\/8\/8\/8\/8 w\nTarget=EnemyRetinue=K\nMaxInventory=Retinue=KQRRBBNNPPPPPPPP\nSuccessTrigger=ActivateChallenge=Gate:Solved\n\n&/'
# the first game's opponent | the boss's | what validate says
while IFS='|' read -r first boss expected; do
    [[ -z $first ]] && continue
    sed -e "s/^Personality=Pip$/Personality=$boss/" -e "$warmup" -e "s/Personality=FIRST/Personality=$first/" \
        "$good" > "$scratch/road.txt"
    out=$("$tool" validate "$scratch/road.txt" --res "$res" --ladder "$ladder") && code=0 || code=1
    if [[ $expected == ok ]]; then
        [[ $code == 0 ]] || { echo "road: $first then $boss failed: $out"; exit 1; }
    else
        rules=$(sed -n 's/^[^:]*: \([a-z-]*\): .*/\1/p' <<< "$out" | sort -u | tr '\n' ' ')
        [[ $code == 1 && $rules == "road " && $out == *"$expected"* ]] || { echo "road: $first then $boss: $out"; exit 1; }
    fi
done <<'ROAD'
Pip|Wren|ok
Wren|Pip|Boss (Pip, -1191) is no stronger than Warmup (Wren, -1071) before it
Pip|Pip|the final boss Boss (Pip, -1191) is no stronger than Warmup (Pip, -1191)
Pip|Nell|Boss: its opponent "Nell" has no ladder figure
ROAD
echo "validate: all rules checked"
