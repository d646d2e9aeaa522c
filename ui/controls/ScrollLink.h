#pragma once

// The one tie between a scroll bar and what it scrolls: a list, a table's
// body, a wrapped text, an edit field or a content that measures itself
// (IScrollContent).
//
// The content decides how far it goes: a list's top row goes no further
// than LastTopRow (the last row at the bottom), a text's first line no
// further than LastFirstLine (the last line at the bottom). A bar's track
// runs from 0 to that same end, with the thumb at the first row or line
// shown, so the wheel, the arrows, the thumb, the track, the keys and the
// content's own jumps all describe one length, and the thumb reaches the
// end of its track exactly when the last row or line reaches the bottom.
//
// Owners never set a bar's range themselves: they call Show after they
// changed the content (or on its UM_SCROLLED and UM_CHANGED), ScrollTo
// from the slider's UM_SET_POSITION and ScrollBy from the arrows. A
// dialog's linked controls (CDialog::LinkScrollControls) and a combo box's
// bar do exactly that.

class CPane;
class CSlider;

// Where a content stands: its first row or line shown, the highest first
// row or line (the last one then stands at the bottom; 0 while all fits),
// how many rows or lines it has and how many show at once.
struct ScrollExtent {
    int first = 0, last = 0, count = 0, visible = 0;
    // More rows or lines than show at once: a bar has something to do.
    bool Overflows() const { return last > 0; }
};

// A content of a kind of its own (a chat window): it says where it stands
// and moves itself, within the same rule (the first row or line shown goes
// no further than the one that shows the last at the bottom).
class IScrollContent {
public:
    virtual ~IScrollContent() = default;
    virtual ScrollExtent Extent() const = 0;
    // Shows the content from `first` on (clamped).
    virtual void ScrollTo(int first) = 0;
};

class CScrollLink {
public:
    // False for a pane that is none of the contents here.
    static bool Measure(CPane *content, ScrollExtent *out);
    // Shows the content from `first` on (the content clamps it).
    static void ScrollTo(CPane *content, int first);
    // Moves the content by `rows` (negative: towards the start).
    static void ScrollBy(CPane *content, int rows);
    // The slider's track from 0 to the content's last first row or line,
    // the thumb at its first one; the slider posts nothing. Returns whether
    // the content overflows (false, the slider untouched, for no content).
    static bool Show(CPane *content, CSlider *slider);
};
