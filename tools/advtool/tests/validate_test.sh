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
tutorial|s/^Text=Home again.$/&\n[TutorialChallenge]\nNickname=Lesson\nLocation=Market\nTutorialFile=NoSuchLesson.txt\nSuccessTrigger=ActivateChallenge=Market:Shop/
CASES

# A store may sell only the artifacts of indices 0 to 11.
{
    cat "$good"
    for i in $(seq 3 13); do printf '[Artifact]\nNickname=Extra%d\nArtifactType=TimeSlowerArtifact\n' "$i"; done
} | sed 's/^Exchange=Gold=5:Artifact=Lamp$/&\nExchange=Gold=5:Artifact=Extra13/' > "$scratch/many.txt"
out=$("$tool" validate "$scratch/many.txt" --res "$res") && { echo "store-index: passed although broken"; exit 1; }
[[ $out == *": store-index: "* ]] || { echo "store-index: $out"; exit 1; }

[[ $failures == 0 ]]
echo "validate: all rules checked"
