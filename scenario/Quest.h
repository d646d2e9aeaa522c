#pragma once

// A quest of the chapter's quest log: a description that quest triggers
// show, hide, complete and reopen.

#include "scenario/ScenarioObject.h"

class QuestClass : public ScenarioObjectClass {
public:
    // QEST: object part, DESC, visible, complete.
    void Save(ChunkWriter &out) const override;
    int Size() const override;
    int Load(ChunkReader &in) override;

    char const *GetDescription() const { return description.Get(); }
    int IsVisible() const { return visible; }
    int IsComplete() const { return complete; }

    TaggedStringClass description;
    int visible = 0;
    int complete = 0;
};
