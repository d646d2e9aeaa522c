/*
 * Fires the trigger sets of challenges and carries them, with the graphic events, through saving
 * and loading. A set holds five lists whose entries pair a pointer, used when firing, with an
 * index, used in the file. Loading restores the indexes only, so Relink has to run on a loaded
 * set, once the scenario's objects exist, before it is fired. Firing changes state in locations,
 * links, events and quests, and through remote triggers it can reach further sets. A shared
 * TriggerFiring record limits such chains.
 */
#include "scenario/Triggers.h"

#include "app/AppLog.h"
#include "scenario/Challenge.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/Scenario.h"

#include <array>

// ---- Graphic events ----------------------------------------------------------------

void GraphicEventClass::Save(ChunkWriter &out) const
{
    out.Tag("GREV");
    out.Int(Size());
    SaveText(out, "GENM", name);
    out.Int(pending);
    out.Int(played);
}

// The 16 bytes are the tag, the size, pending and played, four each; this has to match what Save
// writes.
int GraphicEventClass::Size() const { return TextSize(name) + 16; }

int GraphicEventClass::Load(ChunkReader &in)
{
    int size = 0;
    if (int code = in.Tag("GREV"))
        return code + kGraphicEventLevel;
    if (int code = in.Int(size))
        return code + kGraphicEventLevel;
    if (int code = LoadText(in, "GENM", name))
        return code + kGraphicEventLevel;
    if (int code = in.Int(pending))
        return code + kGraphicEventLevel;
    // Data before version 102 has no played field, so it is read as not played, and reading it
    // anyway would consume the bytes of whatever follows.
    played = 0;
    if (in.GetVersion() >= 102)
        if (int code = in.Int(played))
            return code + kGraphicEventLevel;
    return 0;
}

// ---- Firing ------------------------------------------------------------------------

int TriggerSetClass::IsEmpty() const
{
    return !links.GetCount() && !newChallenges.GetCount() && !remotes.GetCount() && !graphicEvents.GetCount() &&
           !quests.GetCount();
}

// Starts a new chain with fresh counters. Sets reached through remote triggers get the same record
// through the other overload.
void TriggerSetClass::Fire()
{
    TriggerFiring firing;
    Fire(firing);
}

// Three tests stop runaway chains: firing_ refuses a set that is already being fired, depth limits
// nesting, and firings limits the total. The total is needed because sets that fan out widely
// could do a huge amount of work at a small depth.
void TriggerSetClass::Fire(TriggerFiring &firing)
{
    if (firing_ || firing.depth >= kMaxDepth || firing.firings >= kMaxFirings) {
        if (!firing.warned)
            VC_LOG_WARNING("A trigger set was not fired: remote triggers fire each other in a cycle or nest too deep",
                           {"Depth", firing.depth}, {"Firings", firing.firings});
        // The flag belongs to the chain, so one chain logs the warning at most once however many
        // sets are refused.
        firing.warned = true;
        return;
    }
    firing_ = true;
    ++firing.depth;
    ++firing.firings;
    // If two entries name challenges of the same location, the later one stays current. Entries
    // without a resolved pointer are skipped, here and in the loops below.
    for (NewChallengeTriggerClass *entry : newChallenges)
        if (entry->challenge && entry->challenge->GetLocation())
            entry->challenge->GetLocation()->currentChallenge = entry->challenge;
    for (LinkTriggerClass *entry : links)
        if (entry->link)
            entry->link->open = entry->open;
    for (RemoteTriggerClass *entry : remotes)
        if (entry->location)
            entry->location->FireIndexedTrigger(entry->number, firing);
    // The event is only marked as pending here; nothing is shown during firing.
    for (GraphicEventTriggerClass *entry : graphicEvents)
        if (entry->event)
            entry->event->pending = 1;
    for (QuestTriggerClass *entry : quests) {
        if (!entry->quest)
            continue;
        switch (entry->action) {
        case QuestMakeVisible: entry->quest->visible = 1; break;
        case QuestMakeInvisible: entry->quest->visible = 0; break;
        case QuestMakeComplete: entry->quest->complete = 1; break;
        case QuestMakeIncomplete: entry->quest->complete = 0; break;
        default: break;
        }
    }
    // Depth is given back on the way out but firings is not, since it counts the whole chain.
    // Clearing firing_ lets the set fire again later.
    --firing.depth;
    firing_ = false;
}

// ---- Relinking ----------------------------------------------------------------------

namespace {

// -1 is accepted as the index of an entry that refers to nothing; other negative values and those
// at or past count are refused.
bool IndexValid(int index, int count) { return index == -1 || (index >= 0 && index < count); }

} // namespace

// Rebuilds the pointers from the indexes. The first index out of range ends the work with
// kIndexFailure, leaving later entries as they were, so a set that failed should not be used.
int TriggerSetClass::Relink(ScenarioClass &scenario)
{
    for (LinkTriggerClass *entry : links) {
        entry->link = nullptr;
        if (!IndexValid(entry->locationIndex, scenario.GetLocationCount()))
            return kIndexFailure;
        // Either index may be -1, and then the link stays null; the location is dereferenced here,
        // so its index must be tested first.
        if (entry->locationIndex != -1 && entry->linkIndex != -1)
            entry->link = scenario.GetLocation(entry->locationIndex)->links.Get(entry->linkIndex);
    }
    for (NewChallengeTriggerClass *entry : newChallenges) {
        if (!IndexValid(entry->challengeIndex, scenario.GetChallengeCount()))
            return kIndexFailure;
        entry->challenge = scenario.GetChallenge(entry->challengeIndex);
    }
    for (RemoteTriggerClass *entry : remotes) {
        if (!IndexValid(entry->locationIndex, scenario.GetLocationCount()))
            return kIndexFailure;
        entry->location = scenario.GetLocation(entry->locationIndex);
    }
    for (GraphicEventTriggerClass *entry : graphicEvents) {
        if (!IndexValid(entry->eventIndex, scenario.GetGraphicEventCount()))
            return kIndexFailure;
        entry->event = scenario.GetGraphicEvent(entry->eventIndex);
    }
    for (QuestTriggerClass *entry : quests) {
        if (!IndexValid(entry->questIndex, scenario.GetQuestCount()))
            return kIndexFailure;
        entry->quest = scenario.GetQuest(entry->questIndex);
    }
    return 0;
}

// ---- Saving and loading -------------------------------------------------------------------

namespace {

// An entry takes 8 bytes for tag and size plus 4 for each int field: three fields make 20, two
// make 16, one makes 12. A field added in Save must be added to the constant too, or Size no
// longer matches what is written.
constexpr int kLinkEntrySize = 20;
constexpr int kNewChallengeEntrySize = 12;
constexpr int kRemoteEntrySize = 16;
constexpr int kGraphicEventEntrySize = 12;
constexpr int kQuestEntrySize = 16;

// One entry list: its tag, size and count, then each entry as its tag, its
// size and its int fields.
template <class T, size_t N>
void SaveList(ChunkWriter &out, char const *listTag, char const *entryTag, ScenarioListClass<T> const &list,
              std::array<int, N> (*fields)(T const &))
{
    int entrySize = 8 + 4 * static_cast<int>(N);
    out.Tag(listTag);
    // The 12 bytes are the list's own tag, size and count. Two entries of 20 bytes give 52.
    out.Int(12 + list.GetCount() * entrySize);
    out.Int(list.GetCount());
    for (T const *entry : list) {
        out.Tag(entryTag);
        out.Int(entrySize);
        for (int field : fields(*entry))
            out.Int(field);
    }
}

// Reads one entry list: its tag, size and count, then each element through
// `element`. False when anything fails.
template <class T, class ReadElement>
bool LoadList(ChunkReader &in, char const *tag, ScenarioListClass<T> &list, ReadElement element)
{
    int size = 0, count = 0;
    // The reads run from left to right and stop at the first failure. The count is read with an
    // upper limit, so a damaged file cannot ask for an endless number of entries.
    if (in.Tag(tag) || in.Int(size) || in.Count(count, ChunkReader::kMaxListItems))
        return false;
    for (int i = 0; i < count; ++i) {
        // The entry joins the list before its fields are read, so after a failure the list ends
        // with a partly read entry.
        T *entry = list.Append(new T);
        if (!element(*entry))
            return false;
    }
    return true;
}

// An element: its tag, its size, then int fields; a failure in any is a failure of the list.
bool LoadFields(ChunkReader &in, char const *tag, std::initializer_list<int *> fields)
{
    int size = 0;
    if (in.Tag(tag) || in.Int(size))
        return false;
    for (int *field : fields)
        if (in.Int(*field))
            return false;
    return true;
}

} // namespace

int TriggerSetClass::Size() const
{
    // 68 is 8 bytes for the set's tag and size plus 12 for each of the five list headers. A set
    // with two links and one quest takes 68 + 40 + 16 = 124.
    return 68 + kLinkEntrySize * links.GetCount() + kNewChallengeEntrySize * newChallenges.GetCount() +
           kRemoteEntrySize * remotes.GetCount() + kGraphicEventEntrySize * graphicEvents.GetCount() +
           kQuestEntrySize * quests.GetCount();
}

void TriggerSetClass::Save(ChunkWriter &out) const
{
    out.Tag("TRIG");
    out.Int(Size());
    // The plus sign turns the lambda into a plain function pointer, which the compiler needs to
    // deduce the number of fields N.
    SaveList(
        out, "LKTG", "LTRG", links, +[](LinkTriggerClass const &e) {
            return std::array<int, 3>{e.locationIndex, e.linkIndex, e.open};
        });
    SaveList(
        out, "CHTG", "NEWC", newChallenges,
        +[](NewChallengeTriggerClass const &e) { return std::array<int, 1>{e.challengeIndex}; });
    SaveList(
        out, "RMTG", "RTRG", remotes, +[](RemoteTriggerClass const &e) {
            return std::array<int, 2>{e.locationIndex, e.number};
        });
    SaveList(
        out, "GETG", "GERG", graphicEvents,
        +[](GraphicEventTriggerClass const &e) { return std::array<int, 1>{e.eventIndex}; });
    SaveList(
        out, "QTTG", "QTGR", quests, +[](QuestTriggerClass const &e) {
            return std::array<int, 2>{e.questIndex, e.action};
        });
}

// Lists and fields must be read in the order Save writes them. Entries are appended, so the set
// should be empty beforehand.
int TriggerSetClass::Load(ChunkReader &in)
{
    int size = 0;
    if (int code = in.Tag("TRIG"))
        return code + kTriggerSetLevel;
    if (int code = in.Int(size))
        return code + kTriggerSetLevel;
    // A failing list gives its level alone.
    if (!LoadList(in, "LKTG", links, [&](LinkTriggerClass &e) {
            return LoadFields(in, "LTRG", {&e.locationIndex, &e.linkIndex, &e.open});
        }))
        return kLinkTriggerLevel;
    if (!LoadList(in, "CHTG", newChallenges,
                  [&](NewChallengeTriggerClass &e) { return LoadFields(in, "NEWC", {&e.challengeIndex}); }))
        return kNewChallengeLevel;
    if (!LoadList(in, "RMTG", remotes, [&](RemoteTriggerClass &e) {
            return LoadFields(in, "RTRG", {&e.locationIndex, &e.number});
        }))
        return kRemoteTriggerLevel;
    if (!LoadList(in, "GETG", graphicEvents,
                  [&](GraphicEventTriggerClass &e) { return LoadFields(in, "GERG", {&e.eventIndex}); }))
        return kGraphicEventTriggerLevel;
    if (!LoadList(in, "QTTG", quests, [&](QuestTriggerClass &e) {
            return LoadFields(in, "QTGR", {&e.questIndex, &e.action});
        }))
        return kQuestTriggerLevel;
    return 0;
}
