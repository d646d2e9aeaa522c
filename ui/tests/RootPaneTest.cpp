// The root pane: the registry and identities, focus and deletion, key and
// mouse routing, the modal stack, the window stack, scaling, the blink and
// deferred deletion.

#include "ui/RootPane.h"
#include "app/IniFile.h"
#include "ui/controls/ListControl.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace {

// A pane whose behaviour a test sets.
class Probe : public CPane {
public:
    Probe(CDisplay *display, int x, int y, int w, int h, int layer = 0) : CPane(display)
    {
        SetPosition(x, y);
        SetPaneSize(w, h);
        m_layer = layer;
    }
    // Records the event before calling the test's handler, because a handler may delete the pane
    // and its event list with it. With onEvent set, its answer replaces consume.
    int ReceiveEvent(const PaneEvent &event) override
    {
        events.push_back(event);
        if (onEvent)
            return onEvent(event);
        return consume;
    }
    int Count(int message) const
    {
        int n = 0;
        for (const PaneEvent &e : events)
            n += e.message == message;
        return n;
    }
    std::vector<PaneEvent> events;
    std::function<int(const PaneEvent &)> onEvent;
    int consume = 0;
};

// Simulated clicks, keys and ticks go through the harness to the root, which picks the receiver,
// and Probe panes record what arrives. Top makes a top-level pane by adding it to the display and
// lists it in owned_. Tests may delete listed panes themselves, so TearDown asks the root's
// registry first and deletes only those still alive. Events sent with Post wait in a queue until
// Pump.
class RootPaneTest : public ::testing::Test {
protected:
    Probe *Top(int x, int y, int w, int h, int layer = 0)
    {
        auto *p = new Probe(h_.Display(), x, y, w, h, layer);
        h_.Display()->AddPane(p);
        owned_.push_back(p);
        return p;
    }
    void TearDown() override
    {
        for (CPane *p : owned_)
            if (h_.Root()->IsAlive(p))
                delete p;
    }
    CRootPane &Root() { return *h_.Root(); }

    PaneHarness h_;
    std::vector<CPane *> owned_;
};

} // namespace

// ---- registry ---------------------------------------------------------------------

TEST_F(RootPaneTest, QueuedEventsNeverReachANewPaneAtADeletedPanesAddress)
{
    // Both panes live in the same storage, so the second has the first one's
    // address: only the identity tells them apart.
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    auto *first = new (storage) Probe(h_.Display(), 0, 0, 10, 10);
    auto *sender = Top(0, 0, 1, 1);
    // The queued event must carry the receiver's identity, since its address will soon belong to
    // second.
    sender->Post(first, UM_COMMAND, 1, 1);
    first->~Probe();
    auto *second = new (storage) Probe(h_.Display(), 0, 0, 10, 10);
    ASSERT_EQ(static_cast<void *>(first), static_cast<void *>(second));
    EXPECT_TRUE(Root().IsAlive(second));
    h_.Pump();
    EXPECT_TRUE(second->events.empty());
    sender->Post(second, UM_COMMAND, 2, 1);
    h_.Pump();
    EXPECT_EQ(second->events.size(), 1u) << "the new pane gets its own events";
    second->~Probe();
}

TEST_F(RootPaneTest, SavedFocusIsNotRestoredToAPaneAtADeletedPanesAddress)
{
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    auto *focused = new (storage) Probe(h_.Display(), 0, 0, 10, 10);
    focused->SetCanFocus(1);
    ASSERT_EQ(Root().SetFocus(focused), 1);
    Probe *dialog = Top(0, 0, 10, 10);
    dialog->SaveFocus();
    focused->~Probe();
    auto *other = new (storage) Probe(h_.Display(), 0, 0, 10, 10);
    // This pane is able to take the focus, so the refusal below can only come from the identity
    // that SaveFocus kept.
    other->SetCanFocus(1);
    dialog->RestoreFocus();
    EXPECT_EQ(Root().FocusPane(), nullptr);
    EXPECT_EQ(other->IsFocused(), 0);
    other->~Probe();
}

TEST_F(RootPaneTest, DeletingAPaneClearsEveryReferenceTheRootHolds)
{
    Probe *p = Top(0, 0, 10, 10);
    p->SetCanFocus(0);
    // Focus taken while it could, then refused afterwards: SetFocus(null)
    // alone could not clear it.
    p->SetCanFocus(1);
    Root().SetFocus(p);
    p->SetCanFocus(0);
    // From here the pane becomes capture holder, modal pane, active window and capture observer as
    // well, so one delete has to clear each of these and the three lists.
    h_.Display()->SetCapture(p);
    Root().SetModal(p, 1);
    p->SetFloating(1);
    Root().Activate(p);
    Root().SetCaptureObserver(p);
    ASSERT_EQ(Root().FocusPane(), p);
    delete p;
    EXPECT_EQ(Root().FocusPane(), nullptr);
    EXPECT_EQ(Root().GetCapturePane(), nullptr);
    EXPECT_EQ(Root().ModalPane(), nullptr);
    EXPECT_EQ(Root().ActivePane(), nullptr);
    EXPECT_EQ(Root().CaptureObserver(), nullptr);
    EXPECT_TRUE(Root().ModalStack().empty());
    EXPECT_TRUE(Root().WindowStack().empty());
    EXPECT_TRUE(Root().TopLevel().empty());
    // The focus can be given again at once.
    Probe *next = Top(0, 0, 10, 10);
    next->SetCanFocus(1);
    EXPECT_EQ(Root().SetFocus(next), 1);
}

TEST_F(RootPaneTest, FocusRefusalsFollowBothPanes)
{
    Probe *a = Top(0, 0, 10, 10), *b = Top(0, 0, 10, 10), *c = Top(0, 0, 10, 10);
    a->SetCanFocus(1), b->SetCanFocus(1);
    EXPECT_EQ(Root().SetFocus(c), 0) << "c cannot take the focus";
    EXPECT_EQ(Root().SetFocus(a), 1);
    EXPECT_EQ(Root().SetFocus(b), 1);
    EXPECT_EQ(a->IsFocused(), 0);
    EXPECT_EQ(b->IsFocused(), 1);
    // b holds the focus, so SetFocused(0) would be a real change and canFocus 0 forbids it; the
    // root then refuses the whole switch to a.
    b->SetCanFocus(0);
    EXPECT_EQ(Root().SetFocus(a), 0) << "the current focus pane refuses to let go";
    b->SetCanFocus(1);
    EXPECT_EQ(Root().SetFocus(nullptr), 1);
    EXPECT_EQ(b->IsFocused(), 0);
}

// ---- keys --------------------------------------------------------------------------

TEST_F(RootPaneTest, KeysTravelUpTheParentChainUntilConsumed)
{
    Probe *grand = Top(0, 0, 10, 10), *parent = Top(0, 0, 10, 10), *child = Top(0, 0, 10, 10);
    child->SetParent(parent);
    parent->SetParent(grand);
    child->SetCanFocus(1);
    Root().SetFocus(child);

    struct Case {
        int childConsumes, parentConsumes;
        int child, parent, grand;
    } cases[] = {
        {1, 0, 1, 0, 0},
        {0, 1, 1, 1, 0},
        {0, 0, 1, 1, 1},
    };
    // The root asks the focused child, then each parent in turn, until one returns 1. In the
    // second row the child returns 0 and the parent 1, so grand gets nothing; in the third nobody
    // consumes the key and each of the three sees it once.
    for (const Case &c : cases) {
        for (Probe *p : {grand, parent, child})
            p->events.clear();
        child->consume = c.childConsumes;
        parent->consume = c.parentConsumes;
        h_.KeyDown(platform::VK_LEFT);
        EXPECT_EQ(child->Count(WM_KEYDOWN), c.child);
        EXPECT_EQ(parent->Count(WM_KEYDOWN), c.parent);
        EXPECT_EQ(grand->Count(WM_KEYDOWN), c.grand);
    }
}

TEST_F(RootPaneTest, AScreenShownAloneHidesTheOthersAndTakesTheKeys)
{
    // A developer's screen started over the main menu, which has the keys.
    Probe *menu = Top(0, 0, 1024, 768, 1), *other = Top(0, 0, 200, 100, 2), *screen = Top(0, 0, 1024, 768, 5);
    for (Probe *p : {menu, screen})
        p->SetCanFocus(1);
    ASSERT_EQ(Root().SetFocus(menu), 1);
    // Hidden first, so that ShowAlone has to show the screen as well as hide the others. It must
    // also move the focus, or the keys would still go to menu.
    screen->Show(0);
    Root().ShowAlone(screen);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_FALSE(other->IsVisible());
    EXPECT_TRUE(screen->IsVisible());
    screen->consume = 1;
    h_.KeyDown(platform::VK_RETURN);
    h_.Char(platform::VK_ESCAPE);
    EXPECT_EQ(menu->Count(WM_KEYDOWN) + menu->Count(WM_CHAR), 0) << "the menu takes no key";
    EXPECT_EQ(screen->Count(WM_KEYDOWN), 1);
    EXPECT_EQ(screen->Count(WM_CHAR), 1);
}

TEST_F(RootPaneTest, KeyChainStopsAtADeadParentAndAtTheRoot)
{
    Probe *child = Top(0, 0, 10, 10);
    child->SetCanFocus(1);
    Root().SetFocus(child);
    {
        Probe *gone = new Probe(h_.Display(), 0, 0, 1, 1);
        // The child keeps the address of a deleted parent, so the root has to look a parent up in
        // its registry before calling it.
        child->SetParent(gone);
        delete gone;
    }
    h_.Char('a');
    EXPECT_EQ(child->Count(WM_CHAR), 1) << "no crash, the chain stops";

    child->SetParent(h_.Root());
    h_.Char('b'); // would recurse forever if the root were asked
    EXPECT_EQ(child->Count(WM_CHAR), 2);
}

TEST_F(RootPaneTest, AHandlerMayDeleteItsPaneAndItsParent)
{
    Probe *owner = Top(0, 0, 10, 10);
    auto *child = new Probe(h_.Display(), 0, 0, 10, 10);
    owner->AppendChild(child);
    child->SetParent(owner);
    child->SetCanFocus(1);
    Root().SetFocus(child);
    // The handler returns 0, which would send the key on to the parent, but child and owner are
    // both gone by then. The root must not read the child's parent link or call owner after the
    // handler returns.
    child->onEvent = [&](const PaneEvent &) {
        owned_.erase(std::find(owned_.begin(), owned_.end(), owner));
        delete owner; // takes the child with it
        return 0;
    };
    h_.KeyDown(platform::VK_ESCAPE);
    EXPECT_FALSE(Root().IsAlive(child));
    EXPECT_EQ(Root().FocusPane(), nullptr);
}

// ---- mouse ---------------------------------------------------------------------------

TEST_F(RootPaneTest, MouseGoesToTheHighestTopLevelPaneAndAmongEqualsToTheFirst)
{
    Probe *low = Top(0, 0, 100, 100, 5);
    Probe *high = Top(50, 50, 100, 100, 9);
    Probe *sameA = Top(300, 0, 50, 50, 3), *sameB = Top(300, 0, 50, 50, 3);
    Probe *negative = Top(500, 0, 50, 50, -1);
    // low covers 0 to 99 and high 50 to 149, so (60, 60) lies in both and layer 9 wins over 5,
    // while (149, 149) is the last pixel of high. On equal layers sameA, added first, wins. The
    // pane on layer -1 gets no click, even with nothing else there.
    struct Case {
        int x, y;
        Probe *expected;
    } cases[] = {
        {10, 10, low}, {60, 60, high}, {149, 149, high}, {310, 10, sameA}, {510, 10, nullptr},
    };
    for (const Case &c : cases) {
        for (Probe *p : {low, high, sameA, sameB, negative})
            p->events.clear();
        h_.LButtonDown(c.x, c.y);
        for (Probe *p : {low, high, sameA, sameB, negative})
            EXPECT_EQ(p->Count(WM_LBUTTONDOWN), p == c.expected ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST_F(RootPaneTest, CaptureTakesEveryMouseEventAndModalNeedsNoBeepThen)
{
    Probe *under = Top(0, 0, 100, 100);
    Probe *modal = Top(200, 200, 50, 50);
    Probe *holder = Top(400, 400, 10, 10);
    Root().SetModal(modal, 1);
    // The click at (10, 10) lies outside both holder and modal. The capture is looked at before
    // the modal pane, so holder takes the click and neither beep nor blink starts.
    h_.Display()->SetCapture(holder);
    h_.LButtonDown(10, 10);
    EXPECT_EQ(holder->Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(modal->Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(under->Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(h_.Beeps(), 0);
    EXPECT_FALSE(Root().IsBlinking());
}

TEST_F(RootPaneTest, AClickOutsideTheModalPaneBeepsBlinksAndStillReachesIt)
{
    Top(0, 0, 100, 100);
    Probe *modal = Top(200, 200, 50, 50);
    Root().SetModal(modal, 1);
    h_.LButtonDown(10, 10);
    EXPECT_EQ(h_.Beeps(), 1);
    EXPECT_TRUE(Root().IsBlinking());
    EXPECT_EQ(modal->Count(WM_LBUTTONDOWN), 1);
    h_.LButtonDown(210, 210);
    EXPECT_EQ(h_.Beeps(), 1) << "inside: no beep";

    // The title flashes every 50 ms for a quarter of a second, then stays.
    std::vector<int> shown;
    // Seven ticks of 50 ms make 350 ms, past the 250 ms the blink lasts. At least one sample must
    // show the title off, and the last must show it on.
    for (int i = 0; i < 7; ++i) {
        h_.Advance(50);
        h_.Tick();
        shown.push_back(modal->IsTitleShown());
    }
    EXPECT_FALSE(Root().IsBlinking());
    EXPECT_EQ(shown.back(), 1);
    EXPECT_NE(std::count(shown.begin(), shown.end(), 0), 0);
}

TEST_F(RootPaneTest, BlinkEndsAcrossTheTickCountWrap)
{
    Probe *modal = Top(200, 200, 50, 50);
    Root().SetModal(modal, 1);
    // The later count is smaller than this one, so a plain comparison of the two would keep the
    // blink going; only the unsigned difference, 0x200 = 512, shows that 250 ms are over.
    h_.SetTime(0xFFFFFF00u);
    h_.LButtonDown(10, 10);
    h_.SetTime(0x00000100u); // 512 ms later, after the wrap
    h_.Tick();
    EXPECT_FALSE(Root().IsBlinking());
    EXPECT_EQ(modal->IsTitleShown(), 1);
}

TEST_F(RootPaneTest, ModalStackFallsBackToTheLastLivePane)
{
    Probe *a = Top(0, 0, 10, 10), *b = Top(0, 0, 10, 10), *c = Top(0, 0, 10, 10);
    Root().SetModal(a, 1);
    Root().SetModal(b, 1);
    Root().SetModal(c, 1);
    // b sits in the middle of the stack. Once it is deleted, ending c must pass over it and make a
    // the modal pane again.
    delete b;
    owned_.erase(std::find(owned_.begin(), owned_.end(), b));
    Root().SetModal(c, 0);
    EXPECT_EQ(Root().ModalPane(), a);
    EXPECT_EQ(a->IsModal(), 1);
    EXPECT_EQ(c->IsModal(), 0);
}

TEST_F(RootPaneTest, ClientCoordinatesAreScaledToTheDesign)
{
    // Covers x 500 to 519 and y 380 to 399, so the click hits it only after scaling: 400 * 1024 /
    // 800 = 512 and 300 * 768 / 600 = 384.
    Probe *p = Top(500, 380, 20, 20);
    Root().SetClientSize(800, 600);
    h_.LButtonDown(400, 300);
    ASSERT_EQ(p->Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(EventX(p->events.back()), 512);
    EXPECT_EQ(EventY(p->events.back()), 384);
    h_.Wheel(400, 300, 1);
    ASSERT_EQ(p->Count(WM_MOUSEWHEEL), 1) << "the wheel lands where a click does";
    EXPECT_EQ(EventX(p->events.back()), 512);
}

// ---- windows ----------------------------------------------------------------------------

TEST_F(RootPaneTest, ActivationOrdersTheWindowStack)
{
    Probe *a = Top(0, 0, 10, 10), *b = Top(0, 0, 10, 10);
    for (Probe *p : {a, b})
        p->SetFloating(1);
    // The last activated window gets 9990 and the one below it 10 less. After a then b the stack
    // is {b, a}; activating a again swaps both the order and the layers.
    Root().Activate(a);
    Root().Activate(b);
    EXPECT_EQ(b->Layer(), 9990);
    EXPECT_EQ(a->Layer(), 9980);
    EXPECT_EQ(Root().WindowStack(), (std::vector<CPane *>{b, a}));
    Root().Activate(a);
    EXPECT_EQ(a->Layer(), 9990);
    EXPECT_EQ(b->Layer(), 9980);
    EXPECT_EQ(Root().TopLevel().back(), a) << "the top-level list follows the layers";
    h_.Pump();
    EXPECT_EQ(a->Count(UM_ACTIVATED), 0) << "no parent: nothing posted";
}

TEST_F(RootPaneTest, APageOnLayerOneKeepsItsLayerInTheStack)
{
    Probe *a = Top(0, 0, 10, 10), *page = Top(0, 0, 10, 10), *b = Top(0, 0, 10, 10);
    for (Probe *p : {a, b})
        p->SetFloating(1);
    // The page enters the stack and is then moved to layer 1. Activating a and b gives the stacked
    // windows new layers, which must leave the layer of such a page alone.
    Root().StackWindow(page, 0, 1);
    Root().SetPaneLayer(page, kLayerHiddenPage);
    Root().Activate(a);
    Root().Activate(b);
    EXPECT_EQ(page->Layer(), 1);
    EXPECT_EQ(b->Layer(), 9990);
}

// ---- broadcast and deferred deletion ----------------------------------------------------------

TEST_F(RootPaneTest, BroadcastSkipsPanesDeletedDuringIt)
{
    Probe *first = Top(0, 0, 10, 10, 1);
    Probe *second = Top(0, 0, 10, 10, 2);
    Probe *third = Top(0, 0, 10, 10, 3);
    // Deletes second in the middle of the tick's broadcast, so the loop must not rely on the
    // top-level list staying unchanged. The IsAlive check keeps a further event from deleting
    // second again.
    first->onEvent = [&](const PaneEvent &) {
        if (Root().IsAlive(second)) {
            owned_.erase(std::find(owned_.begin(), owned_.end(), second));
            delete second;
        }
        return 0;
    };
    h_.Tick();
    EXPECT_EQ(first->Count(WM_TIMER), 1);
    EXPECT_EQ(third->Count(WM_TIMER), 1);
}

TEST_F(RootPaneTest, DeleteLaterWaitsUntilTheEventIsRouted)
{
    Probe *p = Top(0, 0, 100, 100);
    bool aliveAfterRequest = false;
    p->onEvent = [&](const PaneEvent &e) {
        if (e.message == WM_LBUTTONDOWN) {
            // DeleteLater only notes the pane, because the root is still routing the click through
            // it; the deletion has happened by the time LButtonDown returns.
            Root().RemovePane(p, 0);
            Root().DeleteLater(p);
            aliveAfterRequest = Root().IsAlive(p);
        }
        return 0;
    };
    h_.LButtonDown(10, 10);
    EXPECT_TRUE(aliveAfterRequest);
    EXPECT_FALSE(Root().IsAlive(p));
    owned_.clear();
}

// ---- the drawn cursor -------------------------------------------------------------------------------

TEST_F(RootPaneTest, DrawnCursorFollowsTheMouseByItsHotSpot)
{
    h_.WriteSheet("Interface\\Cursors\\newDefaultCursor.txt", "arrow.png", {{"newDefaultCursor", 12, 16}});
    // Written after the sheet and to the same path, so that this description is the one read: the
    // same 12 x 16 cell, with inclusive edges r=11 and b=15, plus the hot spot at (2, 3).
    h_.WriteFile("Interface\\Cursors\\newDefaultCursor.txt",
                 "[Description]\nfilename=arrow.png\n[newDefaultCursor]\nl=0\nt=0\nr=11\nb=15\nHX=2\nHY=3\n");
    // Returns 0 although it creates the cursor, and 0 again when the file is missing, so a caller
    // has to ask HasDrawnCursor. The 1 below means that a cursor already existed.
    EXPECT_EQ(Root().LoadCursor("thing", "any"), 0);
    ASSERT_TRUE(Root().HasDrawnCursor());
    EXPECT_EQ(Root().LoadCursor("other", "names"), 1) << "a cursor exists: nothing changes";
    EXPECT_FALSE(h_.SystemCursorShown());
    h_.MouseMove(100, 50);
    int x = 0, y = 0;
    Root().GetCursorPos(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    // The system arrow comes back while the pointer is outside the window.
    h_.SetSystemCursor(-5, 10);
    h_.Tick();
    EXPECT_TRUE(h_.SystemCursorShown());
    EXPECT_FALSE(Root().IsCursorInside());
    h_.SetSystemCursor(5, 10);
    h_.Tick();
    EXPECT_FALSE(h_.SystemCursorShown());
}

TEST_F(RootPaneTest, MissingCursorFileLeavesTheSystemCursor)
{
    EXPECT_EQ(Root().LoadCursor(nullptr, nullptr), 0);
    EXPECT_FALSE(Root().HasDrawnCursor());
    EXPECT_TRUE(h_.SystemCursorShown());
}

TEST(RootPanePopup, ChoosingARowClosesThePopupAfterTheEventAndEveryWindowHearsIt)
{
    // A harness of its own, because the ini text must be given before the harness is built. The
    // Popup section starts without a Frame key, and SetValue adds it later.
    PaneHarness::Options o;
    o.appIni = "[Popup]\nW=150\nWidth0=140\nItem0=1,\"Flip\"\nItem1=2,\"Hint\"\n";
    PaneHarness h(o);
    CRootPane &root = *h.Root();
    auto *window = new CRecordingPane(h.Display());
    window->SetPaneSize(1024, 768);
    h.Display()->AddPane(window);
    EXPECT_EQ(root.ShowPopupMenu("NoSuchSection", 10, 10), 0);
    EXPECT_EQ(root.PopupMenuPane(), nullptr) << "no Frame key: nothing";
    h.Display()->AppIni()->SetValue("Popup", "Frame", "PopupFrame");
    root.ShowPopupMenu("Popup", 1000, 760);
    CPane *popup = root.PopupMenuPane();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->X(), 1024 - popup->Width()) << "kept on the screen";
    EXPECT_EQ(popup->Y(), 768 - popup->Height());
    root.ShowPopupMenu("Popup", 100, 100);
    popup = root.PopupMenuPane();
    h.Char(platform::VK_ESCAPE);
    EXPECT_EQ(root.PopupMenuPane(), nullptr);
    EXPECT_TRUE(window->Received(WM_CHAR).empty()) << "Escape closed it and went no further";

    root.ShowPopupMenu("Popup", 100, 100);
    popup = root.PopupMenuPane();
    // Ten pixels above the bottom edge lies in the last row, whose key is 2. The release over it
    // chooses the row; the popup closes once that event is routed, and the command waits in the
    // queue for Pump.
    const int second = popup->Y() + popup->Height() - 10;
    h.MouseMove(120, second);
    h.LButtonUp(120, second);
    EXPECT_EQ(root.PopupMenuPane(), nullptr);
    h.Pump();
    auto commands = window->Received(UM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, kPopupMenuId);
    EXPECT_EQ(ListCommandKey(commands[0].lParam), 2);
    // The window must go before h leaves scope and takes the display with it.
    delete window;
}
