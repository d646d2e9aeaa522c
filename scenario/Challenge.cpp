/*
 * Decides who may enter a challenge, which texts it shows and how an attempt stands, and writes
 * and reads its saved record. Reading takes two steps: CreateChallenge turns the save type into an
 * object with default values, then Load fills it in exactly the order SaveChunk wrote. Each kind
 * adds its own data last, through the virtual SaveExtra, ExtraSize and LoadExtra. Texts and
 * picture come from the challenge first and from its linked location second.
 */
#include "scenario/Challenge.h"

#include "scenario/Artifact.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/ChallengeProgress.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"

ChallengeClass::ChallengeClass() = default;
ChallengeClass::~ChallengeClass() = default;

int ChallengeClass::CanEnter(InventoryClass const &inventory) const
{
    return inventory.AtLeast(entryRestrictMin) && inventory.AtLeast(ante) && inventory.AtLeast(entryCost) &&
           inventory.AtMost(entryRestrictMax);
}

int ChallengeClass::CanUseArtifact(int artifactIndex, ScenarioClass const &scenario) const
{
    ArtifactClass const *artifact = scenario.GetArtifact(artifactIndex);
    // The type becomes a shift count below, and shifting a 32-bit mask by a negative number or by
    // more than 31 is undefined. A type of 3, for example, tests the bit worth 8.
    if (!artifact || artifact->type < 0 || artifact->type > 31)
        return 0;
    return (AllowedArtifactTypes() >> artifact->type) & 1;
}

namespace {

char const *Shown(char const *text) { return text && *text ? text : nullptr; }

} // namespace

char const *ChallengeClass::GetRewardText() const
{
    LocationClass const *home = GetLocation();
    // Only a null text falls back to the location. A text that is present but empty still counts
    // as the challenge's own, so the location is not asked and Shown turns the result into null.
    return Shown(rewardText.Get() || !home ? rewardText.Get() : home->rewardText.Get());
}

char const *ChallengeClass::GetFailureText() const
{
    LocationClass const *home = GetLocation();
    return Shown(failureText.Get() || !home ? failureText.Get() : home->failureText.Get());
}

char const *ChallengeClass::GetChallengeArt() const
{
    LocationClass const *home = GetLocation();
    // Shown is not applied here, so an empty picture name comes back as an empty string and not as
    // null.
    return challengeArt.Get() || !home ? challengeArt.Get() : home->challengeArt.Get();
}

char const *ChallengeClass::GetDescription(InventoryClass const &inventory) const
{
    LocationClass const *home = GetLocation();
    bool admitted = CanEnter(inventory);
    // The fallback stays on the same side: a refused player whose challenge has no refusal text
    // gets the location's refusal text, never the challenge's normal description.
    TaggedStringClass const &own = admitted ? description : noEntryDescription;
    if (own.Get() || !home)
        return Shown(own.Get());
    return Shown(admitted ? home->description.Get() : home->noEntryDescription.Get());
}

TriggerSetClass *ChallengeClass::GetIndexedTrigger(int number) const
{
    return number >= 0 && number < kIndexedTriggers ? indexedTriggers[number].get() : nullptr;
}

TriggerSetClass *ChallengeClass::MakeIndexedTrigger(int number)
{
    if (number < 0 || number >= kIndexedTriggers)
        return nullptr;
    // An existing set is kept, so repeated calls return the same pointer. The challenge owns the
    // set.
    if (!indexedTriggers[number])
        indexedTriggers[number] = std::make_unique<TriggerSetClass>();
    return indexedTriggers[number].get();
}

// ---- Judging ----------------------------------------------------------------------

ChallengeResult ChallengeClass::BaseTest(ChallengeProgressClass const &progress) const
{
    // The points goal comes before every failure: with a goal of 10, a score of 10 passes even if
    // the player gave up or ran out of time.
    if (target.points > 0 && progress.score >= target.points)
        return ChallengePointsReached;
    if (progress.abandoned)
        return ChallengeGivenUp;
    // A limit of 0 means none, and reaching the limit exactly is still allowed: with 60 seconds,
    // 60 goes on and 61 fails. Moves work the same way.
    if (target.seconds > 0 && progress.timeUsed > target.seconds)
        return ChallengeTooSlow;
    if (target.moves > 0 && progress.moveCount > target.moves)
        return ChallengeTooManyMoves;
    if (progress.attempted) {
        // A positive goal that was met has already returned above, so a finished attempt with such
        // a goal fails here. With a goal of 0, only a negative score does.
        if (progress.score < target.points)
            return ChallengeTooFewPoints;
        return target.points <= 0 ? ChallengeFinished : ChallengePointsReached;
    }
    return ChallengeGoesOn;
}

ChallengeResult ChallengeClass::Evaluate(ChallengeProgressClass const &progress) const { return BaseTest(progress); }

// ---- Saving and loading -------------------------------------------------------------------

void ChallengeClass::SaveChunk(ChunkWriter &out) const
{
    out.Tag("CHAL");
    out.Int(ChunkSize());
    out.Int(GetSaveType());
    SaveNodePart(out);
    for (InventoryClass const *inventory : {&entryRestrictMin, &entryRestrictMax, &ante, &entryCost})
        SaveInventory(out, *inventory);
    SaveTarget(out, target);
    SaveInventory(out, reward);
    SaveInventory(out, maxInventory);
    out.Int(repeats);
    out.Int(autoEnter);
    out.Int(finalBoss);
    SaveText(out, "HINT", hint);
    for (TriggerSetClass const *set : {&successTriggers, &failureTriggers, &rejectTriggers, &locationTriggers})
        set->Save(out);
    // Only sets that exist are written, each after its number, and -1 ends the list. Sets 2 and 7
    // give: 2, set, 7, set, -1.
    out.Tag("RTGS");
    for (int number = 0; number < kIndexedTriggers; ++number) {
        if (indexedTriggers[number]) {
            out.Int(number);
            indexedTriggers[number]->Save(out);
        }
    }
    out.Int(-1);
    location.Save(out);
    SaveExtra(out);
}

int ChallengeClass::ChunkSize() const
{
    int size = NodePartSize() + 6 * kInventorySize + kTargetSize + TextSize(hint);
    for (TriggerSetClass const *set : {&successTriggers, &failureTriggers, &rejectTriggers, &locationTriggers})
        size += set->Size();
    for (auto const &set : indexedTriggers)
        if (set)
            size += set->Size() + 4;
    // The 32 covers eight four-byte fields: the CHAL tag, size, save type, repeats, autoEnter,
    // finalBoss, the RTGS tag and the closing -1. A field added to SaveChunk must be counted here
    // too.
    return size + kLinkSize + ExtraSize() + 32;
}

// Expects the tag, size and save type to have been read already. It stops at the first nonzero
// code and leaves the object partly filled.
int ChallengeClass::Load(ChunkReader &in)
{
    if (int code = LoadNodePart(in))
        return code;
    for (InventoryClass *inventory : {&entryRestrictMin, &entryRestrictMax, &ante, &entryCost})
        if (int code = LoadInventory(in, *inventory))
            return code;
    if (int code = LoadTarget(in, target))
        return code;
    if (int code = LoadInventory(in, reward))
        return code;
    if (int code = LoadInventory(in, maxInventory))
        return code;
    if (int code = in.Int(repeats))
        return code;
    if (in.Int(autoEnter) || in.Int(finalBoss))
        return kGroupFailure;
    if (int code = LoadText(in, "HINT", hint))
        return code;
    for (TriggerSetClass *set : {&successTriggers, &failureTriggers, &rejectTriggers, &locationTriggers})
        if (int code = set->Load(in))
            return code;
    if (int code = in.Tag("RTGS"))
        return code;
    for (;;) {
        int number = 0;
        if (int code = in.Int(number))
            return code;
        if (number == -1)
            break;
        // A number seen twice is refused, so the object must start without indexed sets; loading
        // into one that already has them can fail here.
        if (number < 0 || number >= kIndexedTriggers || indexedTriggers[number])
            return kTriggerNumberFailure;
        if (int code = MakeIndexedTrigger(number)->Load(in))
            return code;
    }
    if (int code = location.Load(in))
        return code;
    return LoadExtra(in);
}

// The caller owns the new object. Study has its own save type although it shares its kind with the
// game, so this switch must go by save type.
ChallengeClass *CreateChallenge(int saveType)
{
    switch (saveType) {
    case GameSaveType: return new GameChallengeClass;
    case StudySaveType: return new StudyChallengeClass;
    case DrillSaveType: return new DrillChallengeClass;
    case PuzzleSaveType: return new PuzzleChallengeClass;
    case ProblemSaveType: return new ProblemChallengeClass;
    case TutorialSaveType: return new TutorialChallengeClass;
    case SignpostSaveType: return new SignpostChallengeClass;
    case StoreSaveType: return new StoreChallengeClass;
    case MultipleChoiceSaveType: return new MultipleChoiceChallengeClass;
    default: return nullptr;
    }
}
