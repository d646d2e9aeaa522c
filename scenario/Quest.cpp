/*
 * Writes and reads one quest as a QEST chunk; Load takes the fields in the order Save wrote them.
 */
#include "scenario/Quest.h"

void QuestClass::Save(ChunkWriter &out) const
{
    out.Tag("QEST");
    out.Int(Size());
    SaveObjectPart(out);
    SaveText(out, "DESC", description);
    out.Int(visible);
    out.Int(complete);
}

int QuestClass::Size() const { return ObjectPartSize() + TextSize(description) + 16; }

int QuestClass::Load(ChunkReader &in)
{
    int size = 0;
    if (int code = in.Tag("QEST"))
        return code;
    if (int code = in.Int(size))
        return code;
    if (int code = LoadObjectPart(in))
        return code;
    if (int code = LoadText(in, "DESC", description))
        return code;
    // Joining the reads with || drops the reader's own code, so both flags report the same
    // failure.
    if (in.Int(visible) || in.Int(complete))
        return kGroupFailure;
    return 0;
}
