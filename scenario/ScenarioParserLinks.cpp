// The link pass: every nickname of the script becomes the object it names.

#include "scenario/Artifact.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "scenario/ScenarioParserText.h"

using namespace scenario_text;

namespace {

// A std::string must not be built from a null pointer, so null becomes "" here, and the messages
// and lookups below need no test of their own.
std::string Name(char const *text) { return text ? text : ""; }

// "Location 'Castle' " or "Location <no name> ", as the missing-nickname message begins.
std::string Unnamed(char const *what, ScenarioObjectClass const &object)
{
    char const *display = object.GetDisplayName();
    return std::string(what) + (display ? "'" + std::string(display) + "' " : "<no name> ") + " has no nickname";
}

// Null and "" both count as no nickname; the pointer is tested first because the second test
// dereferences it.
bool HasNickname(ScenarioObjectClass const &object) { return object.GetNickname() && *object.GetNickname(); }

} // namespace

// Returns 0 once the whole scenario is linked, or the code of the first failure, which ends the
// pass and leaves earlier objects already linked. The order of the loops matters: locations get
// their link targets first, then challenges get their home location and artifact counts, and only
// then are triggers resolved, because those are checked against the targets set before.
int ScenarioParserClass::ResolveLinks()
{
    ScenarioClass &s = *scenario_;
    for (int i = 0; i < s.GetLocationCount(); ++i) {
        LocationClass &location = *s.GetLocation(i);
        if (!HasNickname(location))
            return FailLinking(kNoNickname, Unnamed("Location ", location));
        std::string nick = Name(location.GetNickname());
        for (LinkClass *link : location.links) {
            if (!link->targetName.Get())
                return FailLinking(kUnknownLocation, "Location '" + nick + "' refers to null link");
            LocationClass *target = s.FindLocation(link->targetName.Get());
            if (!target)
                return FailLinking(kUnknownLocation, "Location '" + nick + "' refers to location '" +
                                                         link->targetName.Get() + "', which does not exist");
            link->target = target;
            link->targetIndex = target->GetIndex();
        }
        // The default challenge is optional: without a name the location stays as it is, while a
        // name that matches no challenge is an error.
        if (char const *name = location.defaultChallenge.name.Get()) {
            ChallengeClass *challenge = s.FindChallenge(name);
            if (!challenge)
                return FailLinking(kUnknownChallenge,
                                   "Element '" + nick +
                                       "' refers to a challenge nickname that does not exist: " + name);
            location.defaultChallenge.challenge = challenge;
            location.defaultChallenge.index = challenge->GetIndex();
        }
    }

    for (int i = 0; i < s.GetChallengeCount(); ++i) {
        ChallengeClass &challenge = *s.GetChallenge(i);
        if (!HasNickname(challenge))
            return FailLinking(kNoNickname, Unnamed("Challenge ", challenge));
        std::string nick = Name(challenge.GetNickname());
        LinkClass &home = challenge.location;
        // Unlike a location's default challenge, the home location is required, so a missing name
        // is a failure.
        if (!home.targetName.Get())
            return FailLinking(kUnknownLocation, "Challenge '" + nick + "' refers to null link");
        LocationClass *target = s.FindLocation(home.targetName.Get());
        if (!target)
            return FailLinking(kUnknownLocation, "Challenge '" + nick + "' refers to location '" +
                                                     home.targetName.Get() + "', which does not exist");
        home.target = target;
        home.targetIndex = target->GetIndex();
        for (InventoryClass *inventory : {&challenge.entryRestrictMin, &challenge.entryRestrictMax, &challenge.ante,
                                          &challenge.entryCost, &challenge.reward, &challenge.maxInventory})
            if (int code = ResolveInventory(challenge, *inventory))
                return code;
        // The cast is valid only for this kind, hence the test. Both sides of an exchange are
        // inventories with artifact names of their own.
        if (challenge.GetKind() == StoreChallengeKind) {
            for (ExchangeClass *exchange : static_cast<StoreChallengeClass &>(challenge).exchanges) {
                if (int code = ResolveInventory(challenge, exchange->gives))
                    return code;
                if (int code = ResolveInventory(challenge, exchange->gets))
                    return code;
            }
        }
    }

    // Triggers need a loop of their own because one may name a challenge that stands later in the
    // list. Inside the previous loop that challenge would still lack its home target, and the
    // location check in ResolveTriggers could refuse a correct pair.
    for (int i = 0; i < s.GetChallengeCount(); ++i) {
        ChallengeClass &challenge = *s.GetChallenge(i);
        for (TriggerSetClass *set : {&challenge.successTriggers, &challenge.failureTriggers, &challenge.rejectTriggers,
                                     &challenge.locationTriggers})
            if (int code = ResolveTriggers(challenge, *set))
                return code;
        for (int n = 0; n < ChallengeClass::kIndexedTriggers; ++n)
            if (TriggerSetClass *set = challenge.GetIndexedTrigger(n))
                if (int code = ResolveTriggers(challenge, *set))
                    return code;
    }

    // A start that is not named and a start name that matches no location end in the same failure.
    LocationClass *start = s.start.targetName.Get() ? s.FindLocation(s.start.targetName.Get()) : nullptr;
    if (!start)
        return FailLinking(kNoStart, "No start location specified.");
    s.start.target = start;
    s.start.targetIndex = start->GetIndex();
    return 0;
}

// Turns artifact names into counts held by artifact index. Repeated names add up: with both counts
// at -1, the names key, key, sword end as key 2 and sword 1. The challenge is used only to word
// the failure message.
int ScenarioParserClass::ResolveInventory(ChallengeClass const &challenge, InventoryClass &inventory)
{
    for (TaggedStringClass *name : inventory.artifactNames) {
        ArtifactClass *artifact = scenario_->FindArtifact(name->Get());
        if (!artifact)
            return FailLinking(kUnknownArtifact,
                               "Element '" + Name(challenge.GetNickname()) +
                                   "' refers to an artifact nickname that does not exist: " + Name(name->Get()));
        int &count = inventory.artifacts[artifact->GetIndex()];
        // Without this reset a first mention would take a count of -1 to 0 instead of 1. Counts at
        // 0 or above are simply added to.
        if (count < 0)
            count = 0;
        ++count;
    }
    // Dropping the names keeps a second run over the same inventory from counting them twice.
    // After a failure they stay, along with the counts made so far.
    inventory.artifactNames.Clear();
    return 0;
}

// Each entry gets a pointer, which TriggerSetClass::Fire acts on, and an index, which
// TriggerSetClass::Save writes and Relink turns back into a pointer. The first entry that cannot
// be resolved ends the work with its failure code.
int ScenarioParserClass::ResolveTriggers(ChallengeClass const &challenge, TriggerSetClass &set)
{
    ScenarioClass &s = *scenario_;
    std::string by = "Challenge '" + Name(challenge.GetNickname()) + "'";

    for (NewChallengeTriggerClass *entry : set.newChallenges) {
        std::string value = Name(entry->text.Get()), where, what;
        // 'Castle : Duel' gives Castle and Duel, as both halves are trimmed. Only the first colon
        // splits, so a second one stays in the challenge name. Missing text arrives as "" and
        // fails here for lack of a colon.
        if (!SplitPair(value, ':', where, what))
            return FailLinking(kActivateSyntax, by + " triggers a new challenge with a bad syntax: '" + value +
                                                    "' 'LocationName:ChallengeName' is the correct syntax");
        LocationClass *location = s.FindLocation(where.c_str());
        if (!location)
            return FailLinking(kActivateLocationUnknown,
                               by + " triggers a new challenge in a location that is not found: '" + where + "'");
        ChallengeClass *target = s.FindChallenge(what.c_str());
        if (!target)
            return FailLinking(kActivateChallengeUnknown,
                               by + " triggers a new challenge that is not found: '" + what + "'");
        // Both names can exist and still not belong together. Fire acts on the location that the
        // challenge itself reports, so a script that names another one is refused instead of
        // changing a place it did not mention.
        if (target->GetLocation() != location)
            return FailLinking(kActivateMismatch, by + " triggers a mismatched challenge location pair. Location '" +
                                                      where + "' does not contain challenge '" + what + "'");
        entry->challenge = target;
        entry->challengeIndex = target->GetIndex();
    }

    for (LinkTriggerClass *entry : set.links) {
        std::string value = Name(entry->text.Get()), from, to;
        if (!SplitPair(value, ':', from, to))
            return FailLinking(kLinkSyntax, by + " triggers a link with a bad syntax: '" + value +
                                                "' 'LocationName:LocationName' is the correct syntax");
        LocationClass *first = s.FindLocation(from.c_str());
        if (!first)
            return FailLinking(kLinkLocationUnknown,
                               by + " triggers a link in a location that is not found: '" + from + "'");
        LocationClass *second = s.FindLocation(to.c_str());
        if (!second)
            return FailLinking(kLinkLocationUnknown,
                               by + " triggers a link in a location that is not found: '" + to + "'");
        LinkClass *found = nullptr;
        // Only links leaving the first location are searched, so 'A:B' does not match a link that
        // runs from B to A. Of several links to the same target the first is taken. The comparison
        // relies on link->target, set by the first loop of ResolveLinks.
        for (LinkClass *link : first->links) {
            if (link->target == second) {
                found = link;
                break;
            }
        }
        if (!found)
            return FailLinking(kLinkUnknown, by + " triggers a link between two found locations, but no link found: '" +
                                                 from + "' and '" + to + "'");
        entry->link = found;
        entry->linkIndex = found->id;
        entry->locationIndex = first->GetIndex();
    }

    for (RemoteTriggerClass *entry : set.remotes) {
        std::string where = Name(entry->text.Get());
        LocationClass *location = s.FindLocation(where.c_str());
        if (!location)
            return FailLinking(kRemoteLocationUnknown,
                               by + " triggers a remote challenge in a location that is not found: '" + where + "'");
        entry->location = location;
        entry->locationIndex = location->GetIndex();
    }

    for (GraphicEventTriggerClass *entry : set.graphicEvents) {
        int index = -1;
        // Events need no earlier declaration: an unknown name is added to the scenario, and a null
        // result is reported as too many events.
        entry->event = s.FindOrAddGraphicEvent(entry->name.Get(), &index);
        if (!entry->event)
            return FailLinking(kTooManyGraphicEvents, "Too many graphic events.");
        entry->eventIndex = index;
    }

    for (QuestTriggerClass *entry : set.quests) {
        std::string name = Name(entry->name.Get());
        QuestClass *quest = s.FindQuest(name.c_str());
        if (!quest)
            return FailLinking(kQuestUnknown, by + " triggers a quest that is not found: '" + name + "'");
        entry->quest = quest;
        entry->questIndex = quest->GetIndex();
    }
    return 0;
}
