/*
 * Supplies what signposts, drills, tutorials and stores add to the common challenge: their
 * verdicts, permitted artifacts and extra saved data. Drills and tutorials leave judging to
 * BaseTest and rename a plain finish. A store holds a list of exchanges, each with an inventory
 * the player gets and one the player gives, and tests them against the player's inventory in the
 * scenario. Each LoadExtra reads fields in the order its SaveExtra wrote them.
 */
#include "scenario/ChallengeKinds.h"

#include "scenario/Artifact.h"
#include "scenario/ChallengeProgress.h"
#include "scenario/Scenario.h"

// ---- Signpost ------------------------------------------------------------------------

void SignpostChallengeClass::SaveExtra(ChunkWriter &out) const { SaveText(out, "TEXT", text); }
int SignpostChallengeClass::ExtraSize() const { return TextSize(text); }
int SignpostChallengeClass::LoadExtra(ChunkReader &in) { return LoadText(in, "TEXT", text); }

// ---- Drill ----------------------------------------------------------------------------

ChallengeResult DrillChallengeClass::Evaluate(ChallengeProgressClass const &progress) const
{
    ChallengeResult result = BaseTest(progress);
    // Only a plain finish is renamed. Reaching a points goal stays ChallengePointsReached, which
    // IsChallengePassed accepts as well.
    return result == ChallengeFinished ? ChallengeDrillPassed : result;
}

unsigned DrillChallengeClass::AllowedArtifactTypes() const
{
    return ArtifactBits({TimeSlowerArtifact, MoveHintArtifact, TakebackArtifact, AutoWinArtifact});
}

void DrillChallengeClass::SaveExtra(ChunkWriter &out) const
{
    out.Int(drillKind);
    out.Int(timePenalty);
    out.Byte(humanColor);
    out.Byte(movingPiece);
}

int DrillChallengeClass::LoadExtra(ChunkReader &in)
{
    // The || chain reads from left to right and stops at the first failure, so its order must
    // match SaveExtra.
    if (in.Int(drillKind) || in.Int(timePenalty) || in.Byte(humanColor) || in.Byte(movingPiece))
        return kNumberFailure;
    return 0;
}

// ---- Tutorial ----------------------------------------------------------------------------

ChallengeResult TutorialChallengeClass::Evaluate(ChallengeProgressClass const &progress) const
{
    // Without a points goal, a positive score passes before BaseTest can look at limits or giving
    // up: a score of 1 passes even in an abandoned attempt.
    if (target.points == 0 && progress.score > 0)
        return ChallengeTutorialPassed;
    ChallengeResult result = BaseTest(progress);
    return result == ChallengeFinished ? ChallengeTutorialPassed : result;
}

unsigned TutorialChallengeClass::AllowedArtifactTypes() const
{
    return ArtifactBits({TimeSlowerArtifact, TakebackArtifact, AutoWinArtifact});
}

void TutorialChallengeClass::SaveExtra(ChunkWriter &out) const { SaveText(out, "TUTF", tutorialFile); }
int TutorialChallengeClass::ExtraSize() const { return TextSize(tutorialFile); }
int TutorialChallengeClass::LoadExtra(ChunkReader &in) { return LoadText(in, "TUTF", tutorialFile); }

// ---- Exchanges -----------------------------------------------------------------------------

namespace {

// The limits of the store where the player stands: its MaxInventory, or none.
InventoryClass const *StoreLimits(ScenarioClass const &scenario)
{
    ChallengeClass const *store = scenario.GetLocationChallenge();
    return store ? &store->maxInventory : nullptr;
}

} // namespace

int ExchangeClass::CanAfford(ScenarioClass const &scenario) const
{
    return scenario.GetPlayerInventory().AtLeast(gives);
}

int ExchangeClass::FitsMaxInventory(ScenarioClass const &scenario) const
{
    InventoryClass const *limits = StoreLimits(scenario);
    if (!limits)
        return 1;
    InventoryClass const &held = scenario.GetPlayerInventory();
    // Artifact items come last in the numbering, so the loop ends after those the scenario really
    // has. Item 0 is not checked.
    int lastItem = InventoryClass::kFirstArtifactItem + scenario.GetArtifactCount();
    for (int item = 1; item < lastItem; ++item) {
        int limit = limits->Item(item);
        // A negative limit means no limit, and items the exchange does not bring are ignored. With
        // a limit of 3 and 2 held, getting 1 fits and getting 2 does not. The saturating sum keeps
        // huge counts from wrapping round below the limit.
        if (gets.Item(item) > 0 && limit >= 0 && limit < SaturatingAdd(held.Item(item), gets.Item(item)))
            return 0;
    }
    return 1;
}

// Changes the player's inventory without any check, so CanAfford and FitsMaxInventory have to be
// asked beforehand.
void ExchangeClass::Buy(ScenarioClass &scenario) const
{
    scenario.GetPlayerInventory().Add(gets);
    scenario.GetPlayerInventory().Subtract(gives);
}

void ExchangeClass::Save(ChunkWriter &out) const
{
    out.Tag("SEXC");
    out.Int(kExchangeSize);
    SaveInventory(out, gets);
    SaveInventory(out, gives);
}

int ExchangeClass::Load(ChunkReader &in)
{
    int size = 0;
    if (int code = in.Tag("SEXC"))
        return code + kExchangeLevel;
    // The level is added only to a nonzero code, so success is never turned into an error. The
    // store's LoadExtra replaces the result with kListFailure anyway.
    if (int code = in.Int(size))
        return code + kExchangeLevel;
    if (int code = LoadInventory(in, gets))
        return code + kExchangeLevel;
    return AtLevel(LoadInventory(in, gives), kExchangeLevel);
}

// ---- Store ---------------------------------------------------------------------------------

namespace {

bool IsTradeItem(int item) { return item >= 1 && item < InventoryClass::kItems; }

InventoryClass SingleItem(int item)
{
    InventoryClass single;
    single.ItemRef(item) = 1;
    return single;
}

} // namespace

// The result is a count when selling, namely how many the player holds, but only 0 or 1 when
// buying. Gold can be sold but not bought, and the king is never for sale.
int StoreChallengeClass::IsOffered(ScenarioClass const &scenario, int item, int selling) const
{
    InventoryClass const &held = scenario.GetPlayerInventory();
    if (item == InventoryClass::kGoldItem)
        return selling ? held.gold : 0;
    if (!IsTradeItem(item))
        return 0;
    if (selling)
        return item == chess::kKing ? 0 : held.Item(item);
    // Buying needs one exchange that brings the item and stays within the limits; whether the
    // player can pay is not asked here.
    for (ExchangeClass const *exchange : exchanges)
        if (exchange->gets.Item(item) > 0 && exchange->FitsMaxInventory(scenario))
            return 1;
    return 0;
}

ExchangeClass *StoreChallengeClass::FindSingleItemExchange(ScenarioClass const &, int item, int selling) const
{
    if (!IsTradeItem(item))
        return nullptr;
    InventoryClass single = SingleItem(item);
    // Equals compares the whole inventory, so an exchange of two of the item, or of the item plus
    // something else, does not match. The first match in list order wins, affordable or not.
    for (ExchangeClass *exchange : exchanges)
        if ((selling ? exchange->gives : exchange->gets).Equals(single))
            return exchange;
    return nullptr;
}

int StoreChallengeClass::HasSingleItemExchange(ScenarioClass const &scenario, int item, int selling) const
{
    if (!IsTradeItem(item) || !IsOffered(scenario, item, selling))
        return 0;
    InventoryClass single = SingleItem(item);
    // For buying, the limits need no second test: if any exchange bringing the item fits, one
    // bringing a single piece of it and nothing else fits too. What remains is whether the player
    // can pay for that one.
    for (ExchangeClass const *exchange : exchanges)
        if (exchange->CanAfford(scenario) && (selling ? exchange->gives : exchange->gets).Equals(single))
            return 1;
    return 0;
}

ExchangeClass *StoreChallengeClass::FirstExchange() { return exchanges.First(); }
ExchangeClass *StoreChallengeClass::NextExchange() { return exchanges.Next(); }

void StoreChallengeClass::SaveExtra(ChunkWriter &out) const
{
    out.Tag("ECHL");
    out.Int(ExtraSize());
    out.Int(exchanges.GetCount());
    for (ExchangeClass const *exchange : exchanges)
        exchange->Save(out);
}

// The 12 is three four-byte fields: the ECHL tag, the size and the count. Two exchanges make 12 +
// 2 * kExchangeSize.
int StoreChallengeClass::ExtraSize() const { return 12 + kExchangeSize * exchanges.GetCount(); }

int StoreChallengeClass::LoadExtra(ChunkReader &in)
{
    int size = 0, count = 0;
    if (in.Tag("ECHL") || in.Int(size) || in.Count(count, ChunkReader::kMaxListItems))
        return kListFailure;
    for (int i = 0; i < count; ++i)
        if (exchanges.Append(new ExchangeClass)->Load(in))
            return kListFailure;
    return 0;
}
