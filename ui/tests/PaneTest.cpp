// The pane base: hit testing, visibility, focus flags, the child list,
// elements and the events it reads.

#include "ui/Pane.h"
#include "display/LineDX8.h"
#include "ui/RootPane.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

namespace {

// Builds panes on a harness display and calls their methods directly. Panes from Make belong to
// owned_ and are deleted in TearDown, while the harness still exists. Children handed to a
// parent's list stay out of owned_, because the parent deletes them and a second delete would
// follow.
class PaneTest : public ::testing::Test {
protected:
    CPane *Make(int x, int y, int w, int h, int layer = 0, int id = 0)
    {
        auto *p = new CPane(h_.Display());
        p->MoveTo(x, y);
        p->SetLayer(layer);
        p->SetId(id);
        Resize(p, w, h);
        owned_.push_back(p);
        return p;
    }
    static void Resize(CPane *p, int w, int h) { p->SetPaneSize(w, h); }
    void TearDown() override
    {
        for (CPane *p : owned_)
            delete p;
    }

    PaneHarness h_;
    std::vector<CPane *> owned_;
};

} // namespace

TEST_F(PaneTest, HitTestTakesLeftAndTopEdgesButNotRightAndBottom)
{
    CPane *p = Make(10, 20, 30, 40);
    // The pane covers x 10 to 39 and y 20 to 59; 10 + 30 = 40 and 20 + 40 = 60 are the first
    // positions outside.
    struct Case {
        int x, y, hit;
    } cases[] = {
        {10, 20, 1}, {39, 59, 1}, {40, 30, 0}, {20, 60, 0}, {9, 30, 0}, {20, 19, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(p->HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    p->Show(0);
    EXPECT_EQ(p->HitTest(20, 30), 0) << "a hidden pane is never hit";
}

TEST_F(PaneTest, LockedHiddenPaneIgnoresShowUntilUnlocked)
{
    CPane *p = Make(0, 0, 10, 10);
    p->LockHidden(1);
    EXPECT_FALSE(p->IsVisible());
    p->Show(1);
    EXPECT_FALSE(p->IsVisible());
    EXPECT_TRUE(p->IsLockedHidden());
    p->LockHidden(0);
    EXPECT_TRUE(p->IsVisible());
    EXPECT_FALSE(p->IsLockedHidden());
}

TEST_F(PaneTest, SetFocusedAnswersByCurrentValueFirst)
{
    CPane *p = Make(0, 0, 10, 10);
    EXPECT_EQ(p->SetFocused(1), 0) << "cannot take the focus";
    EXPECT_EQ(p->IsFocused(), 0);
    // The wanted value is compared with the current one before canFocus is looked at.
    EXPECT_EQ(p->SetFocused(0), 1) << "already so, even without canFocus";
    p->SetCanFocus(1);
    EXPECT_EQ(p->SetFocused(1), 1);
    EXPECT_EQ(p->IsFocused(), 1);
}

TEST_F(PaneTest, AddChildKeepsLayerOrderAndFindChildTakesTheFirst)
{
    CPane *parent = Make(0, 0, 100, 100);
    CPane *a = new CPane(h_.Display()), *b = new CPane(h_.Display()), *c = new CPane(h_.Display()),
          *d = new CPane(h_.Display());
    a->SetLayer(5), b->SetLayer(3), c->SetLayer(5), d->SetLayer(4);
    a->SetId(7), c->SetId(7);
    // A child goes behind those of equal or lower layer: a gives {a}, b (3) goes in front, c (5)
    // lands after a, and d (4) between b and a. FindChild(7) then meets a before c.
    for (CPane *child : {a, b, c, d})
        parent->AddChild(child);
    EXPECT_EQ(parent->Children(), (std::vector<CPane *>{b, d, a, c}));
    EXPECT_EQ(parent->FindChild(7), a);
    EXPECT_EQ(parent->FindChild(99), nullptr);
    EXPECT_EQ(parent->AddChild(nullptr), 0);
}

TEST_F(PaneTest, InsertChildAtCountsFromOneAndAppendsOtherwise)
{
    CPane *parent = Make(0, 0, 100, 100);
    CPane *a = new CPane(h_.Display()), *b = new CPane(h_.Display()), *c = new CPane(h_.Display()),
          *d = new CPane(h_.Display());
    // Starting from {a}, position 1 gives {b, a}; 0 and 9 name no place in the list, so c and d go
    // to the end.
    parent->AppendChild(a);
    parent->InsertChildAt(b, 1);
    parent->InsertChildAt(c, 0);
    parent->InsertChildAt(d, 9);
    EXPECT_EQ(parent->Children(), (std::vector<CPane *>{b, a, c, d}));
    // RemoveChild only detaches: c is no longer the parent's to delete, so the test deletes it.
    EXPECT_EQ(parent->RemoveChild(c), 1);
    EXPECT_EQ(parent->RemoveChild(c), 0);
    delete c;
}

TEST_F(PaneTest, DeletingAPaneDeletesItsChildrenAndElements)
{
    CPane *parent = new CPane(h_.Display());
    CPane *child = new CPane(h_.Display());
    parent->AppendChild(child);
    CLineDX8 *line = nullptr;
    ASSERT_EQ(h_.Display()->CreateLine(&line, {0, 0}, {10, 0}, 0xFFFFFF, 1), 1);
    EXPECT_EQ(parent->AddElement(line), 1);
    EXPECT_EQ(parent->AddElement(nullptr), 0);
    // Counted with parent and child both registered; the line is an element, not a pane, so the
    // deletion lowers the count by 2.
    size_t registered = h_.Root()->RegisteredCount();
    delete parent;
    EXPECT_EQ(h_.Root()->RegisteredCount(), registered - 2);
    EXPECT_FALSE(h_.Root()->IsAlive(child));
}

TEST_F(PaneTest, CentreInTruncatesTowardZero)
{
    CPane *p = Make(0, 0, 301, 101);
    // (1024 - 301) / 2 = 361.5 gives 361 and (768 - 101) / 2 = 333.5 gives 333. For the 1101 wide
    // pane -77 / 2 = -38.5 gives -38, where rounding down would give -39.
    p->CentreIn(0, 0, 1024, 768);
    EXPECT_EQ(p->X(), 361);
    EXPECT_EQ(p->Y(), 333);
    CPane *wide = Make(0, 0, 1101, 10);
    wide->CentreOnScreen();
    EXPECT_EQ(wide->X(), -38);
}

TEST_F(PaneTest, MousePositionsAreSignedHalves)
{
    PaneEvent e{WM_LBUTTONDOWN, 0, PackPoint(-5, 20)};
    EXPECT_EQ(EventX(e), -5);
    EXPECT_EQ(EventY(e), 20);
    // The delta sits in the upper 16 bits of wParam. Going through uint16_t keeps the sign of -240
    // from spreading into higher bits; at 120 a notch it makes two lines.
    PaneEvent wheel{WM_MOUSEWHEEL, intptr_t(uint32_t(uint16_t(int16_t(-240))) << 16), 0};
    EXPECT_EQ(WheelDelta(wheel), -240);
    EXPECT_EQ(WheelLines(wheel), 2) << "turned toward the user: two lines toward the end";
}

TEST_F(PaneTest, RightReleaseWithoutPopupSectionIsNotConsumed)
{
    CPane *p = Make(0, 0, 10, 10);
    EXPECT_EQ(p->ReceiveEvent({WM_RBUTTONUP, 0, PackPoint(5, 5)}), 0);
    EXPECT_EQ(h_.Root()->PopupMenuPane(), nullptr);
}

TEST_F(PaneTest, DispatchToChildrenSendsMouseToTheFirstHitOnly)
{
    CPane *parent = Make(0, 0, 100, 100);
    auto *under = new CRecordingPane(h_.Display());
    auto *over = new CRecordingPane(h_.Display());
    Resize(under, 50, 50);
    Resize(over, 50, 50);
    // The mouse goes to the child that comes first in the list, not to the one appended last, so
    // under gets both click and tick.
    parent->AppendChild(under);
    parent->AppendChild(over);
    parent->DispatchToChildren({WM_LBUTTONDOWN, 0, PackPoint(10, 10)});
    parent->DispatchToChildren({WM_TIMER, 5, 0});
    EXPECT_EQ(under->events.size(), 2u);
    EXPECT_EQ(over->events.size(), 1u) << "only the tick";
}

TEST_F(PaneTest, NotificationsGoToTheParentOnlyWhenThereIsOne)
{
    auto *parent = new CRecordingPane(h_.Display());
    owned_.push_back(parent);
    CPane *child = Make(0, 0, 10, 10, 0, 42);
    EXPECT_EQ(child->PostToParent(UM_COMMAND, 42, 1), 0);
    // SetParent sets where notifications go and leaves the child in owned_. OnActivate then posts
    // UM_ACTIVATED with the id 42, and Pump delivers it from the queue.
    child->SetParent(parent);
    child->OnActivate(1);
    h_.Pump();
    ASSERT_EQ(parent->events.size(), 1u);
    EXPECT_TRUE(parent->Got(UM_ACTIVATED, 42, 1));
}

TEST(PaneTypeNames, FixedTable)
{
    EXPECT_STREQ(PaneTypeName(0), "Unknown pane");
    EXPECT_STREQ(PaneTypeName(kPaneDialog), "CDialog");
    EXPECT_STREQ(PaneTypeName(kPaneTutorialView), "CTutorialView");
    EXPECT_STREQ(PaneTypeName(39), "Unknown pane");
    EXPECT_STREQ(PaneTypeName(-1), "Unknown pane");
}
