/*
 * Writes, measures and reads the parts that saved objects have in common: the object part, the
 * node texts built on it, and links. Each part has a save and a load method that must handle the
 * same fields in the same order, and for objects and nodes a size method that must match the bytes
 * written. Loading stops at the first failure and returns its nonzero code, leaving the fields
 * read so far filled.
 */
#include "scenario/ScenarioObject.h"

int IndexOf(ScenarioObjectClass const *object) { return object ? object->GetIndex() : -1; }

void ScenarioObjectClass::SaveObjectPart(ChunkWriter &out) const
{
    SaveText(out, "NCKS", nickname);
    SaveText(out, "DSPS", displayName);
    out.Int(index);
}

// The 4 is the index, written as a bare number after the two texts.
int ScenarioObjectClass::ObjectPartSize() const { return TextSize(nickname) + TextSize(displayName) + 4; }

int ScenarioObjectClass::LoadObjectPart(ChunkReader &in)
{
    if (int code = LoadText(in, "NCKS", nickname))
        return code;
    if (int code = LoadText(in, "DSPS", displayName))
        return code;
    return in.Int(index);
}

namespace {

void SaveTextPair(ChunkWriter &out, TaggedStringClass const &normal, TaggedStringClass const &noEntry)
{
    out.Tag("MTPS");
    // The 8 covers the pair's own tag and size number: texts of 20 and 12 bytes give 40.
    out.Int(TextSize(normal) + TextSize(noEntry) + 8);
    SaveText(out, "NRMS", normal);
    SaveText(out, "NOES", noEntry);
}

int LoadTextPair(ChunkReader &in, TaggedStringClass &normal, TaggedStringClass &noEntry)
{
    int size = 0;
    if (int code = in.Tag("MTPS"))
        return code;
    if (int code = in.Int(size))
        return code + kTextPairLevel;
    if (int code = LoadText(in, "NRMS", normal))
        return code;
    return LoadText(in, "NOES", noEntry);
}

} // namespace

void ScenarioNodeClass::SaveNodePart(ChunkWriter &out) const
{
    SaveObjectPart(out);
    SaveTextPair(out, description, noEntryDescription);
    SaveTextPair(out, flavorText, noEntryFlavorText);
    SaveTextPair(out, rollOverText, noEntryRollOverText);
    SaveText(out, "CHAS", challengeArt);
    SaveText(out, "RWDS", rewardText);
    SaveText(out, "FALS", failureText);
}

int ScenarioNodeClass::NodePartSize() const
{
    int size = ObjectPartSize();
    for (TaggedStringClass const *text :
         {&description, &noEntryDescription, &flavorText, &noEntryFlavorText, &rollOverText, &noEntryRollOverText})
        size += TextSize(*text);
    // Three text pairs add 8 bytes each for tag and size, 24 in all.
    return size + 3 * 8 + TextSize(challengeArt) + TextSize(rewardText) + TextSize(failureText);
}

int ScenarioNodeClass::LoadNodePart(ChunkReader &in)
{
    if (int code = LoadObjectPart(in))
        return code;
    if (int code = LoadTextPair(in, description, noEntryDescription))
        return code;
    if (int code = LoadTextPair(in, flavorText, noEntryFlavorText))
        return code;
    if (int code = LoadTextPair(in, rollOverText, noEntryRollOverText))
        return code;
    if (int code = LoadText(in, "CHAS", challengeArt))
        return code;
    if (int code = LoadText(in, "RWDS", rewardText))
        return code;
    return LoadText(in, "FALS", failureText);
}

// Writes targetIndex, not the target pointer, so the index must be up to date before saving.
void LinkClass::Save(ChunkWriter &out) const
{
    out.Tag("LLNK");
    out.Int(kLinkSize);
    out.Int(targetIndex);
    out.Int(id);
    out.Int(open);
    out.Int(distance);
}

int LinkClass::Load(ChunkReader &in)
{
    int size = 0;
    if (int code = in.Tag("LLNK"))
        return code + kLinkLevel;
    // The || stops at the first failed read, so the numbers are taken strictly in file order.
    if (in.Int(size) || in.Int(targetIndex) || in.Int(id))
        return kNumberFailure + kLinkLevel;
    if (in.Int(open))
        return kGroupFailure + kLinkLevel;
    if (in.Int(distance))
        return kNumberFailure + kLinkLevel;
    return 0;
}
