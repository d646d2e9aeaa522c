/*
 * Chooses the texts shown for a place on the map, passes numbered triggers on to its current
 * challenge, and saves and loads its state. Without a current challenge the text getters use the
 * location's no-entry text; otherwise CanEnter picks the kind of text and the challenge's own
 * comes first. Challenges and the predecessor are saved as indices, and Load stores only those
 * indices, leaving the pointers as they were.
 */
#include "scenario/Location.h"

#include "scenario/Challenge.h"

namespace {

// The text as it is chosen: null when absent or empty.
char const *Shown(TaggedStringClass const &text)
{
    char const *value = text.Get();
    return value && *value ? value : nullptr;
}

// The first text that is present (empty counts as present).
TaggedStringClass const &Present(TaggedStringClass const &first, TaggedStringClass const &second)
{
    return first.Get() ? first : second;
}

} // namespace

char const *LocationClass::GetDescription(InventoryClass const &inventory) const
{
    ChallengeClass const *c = currentChallenge;
    if (!c)
        return Shown(noEntryDescription);
    if (c->CanEnter(inventory))
        return Shown(Present(c->description, description));
    return Shown(Present(c->noEntryDescription, noEntryDescription));
}

char const *LocationClass::GetFlavorText(InventoryClass const &inventory) const
{
    ChallengeClass const *c = currentChallenge;
    if (!c)
        return Shown(noEntryFlavorText);
    if (c->CanEnter(inventory))
        return Shown(Present(c->flavorText, flavorText));
    return Shown(Present(c->noEntryFlavorText, noEntryFlavorText));
}

char const *LocationClass::GetRollOverText(InventoryClass const &inventory) const
{
    ChallengeClass const *c = currentChallenge;
    // This text does not go through Shown, so an empty one comes back as an empty string and not
    // as null.
    if (!c)
        return noEntryRollOverText.Get();
    if (c->CanEnter(inventory))
        return Shown(Present(c->rollOverText, rollOverText));
    // The first text that is present decides, even when it is empty: an empty no-entry text in the
    // challenge gives null and the other three are not looked at.
    for (TaggedStringClass const *text :
         {&c->noEntryRollOverText, &noEntryRollOverText, &c->rollOverText, &rollOverText})
        if (text->Get())
            return Shown(*text);
    return nullptr;
}

LinkClass *LocationClass::AddLink(char const *targetName)
{
    LinkClass *link = new LinkClass;
    if (targetName)
        link->targetName.Assign(targetName, 1000);
    // Taken before Append raises the count, so the id equals the link's position: the first link
    // gets 0.
    link->id = links.GetCount();
    return links.Append(link);
}

void LocationClass::FireIndexedTrigger(int number)
{
    TriggerFiring firing;
    FireIndexedTrigger(number, firing);
}

void LocationClass::FireIndexedTrigger(int number, TriggerFiring &firing)
{
    if (!currentChallenge)
        return;
    if (TriggerSetClass *set = currentChallenge->GetIndexedTrigger(number))
        set->Fire(firing);
}

void LocationClass::OpenLinks()
{
    for (LinkClass *link : links)
        link->open = 1;
}

void LocationClass::Reset()
{
    currentChallenge = defaultChallenge.challenge;
    visited = 0;
    visible = 0;
}

void LocationClass::SaveChunk(ChunkWriter &out) const
{
    out.Tag("LCTN");
    out.Int(ChunkSize());
    SaveNodePart(out);
    out.Tag("LLST");
    // The 12 bytes are the tag, this size and the count, 4 each; the links follow.
    out.Int(12 + kLinkSize * links.GetCount());
    out.Int(links.GetCount());
    for (LinkClass const *link : links)
        link->Save(out);
    out.Int(defaultChallenge.index);
    out.Int(IndexOf(currentChallenge));
    out.Int(distance);
    out.Int(IndexOf(predecessor));
    out.Int(visited);
    out.Int(visible);
}

// The 44 bytes are 8 for the LCTN tag and size, 12 for the head of the link list and 24 for the
// six numbers after it.
int LocationClass::ChunkSize() const { return NodePartSize() + kLinkSize * links.GetCount() + 44; }

int LocationClass::Load(ChunkReader &in)
{
    int size = 0, count = 0;
    if (int code = in.Tag("LCTN"))
        return code;
    if (int code = in.Int(size))
        return code;
    if (int code = LoadNodePart(in))
        return code;
    if (in.Tag("LLST") || in.Int(size) || in.Count(count, ChunkReader::kMaxListItems))
        return kListFailure;
    for (int i = 0; i < count; ++i)
        if (links.Append(new LinkClass)->Load(in))
            return kListFailure;
    for (int *field : {&defaultChallenge.index, &loadedCurrentChallenge, &distance, &loadedPredecessor})
        if (int code = in.Int(*field))
            return code;
    if (in.Int(visited) || in.Int(visible))
        return kGroupFailure;
    return 0;
}
