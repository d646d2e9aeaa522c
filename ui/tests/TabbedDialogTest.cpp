// The tabbed dialog: tab placement, which page shows, the notices of a
// switch, the close button and who owns the pages.

#include "ui/dialogs/TabbedDialog.h"
#include "ui/controls/Button.h"
#include "ui/dialogs/Dialog.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

// A page that keeps the commands of its controls.
class RecordingPage : public CDialog {
public:
    RecordingPage(CDisplay *display, CPane *parent, int id) : CDialog(display, parent, "Page", id, nullptr, nullptr) {}
    // Notes the command first and then hands every event to CDialog, so the page still behaves as
    // an ordinary dialog while a test reads what its buttons sent. Each entry is the pair (control
    // id, lParam).
    int ReceiveEvent(const PaneEvent &event) override
    {
        if (event.message == UM_COMMAND)
            commands.push_back({int(event.wParam), int(event.lParam)});
        return CDialog::ReceiveEvent(event);
    }
    std::vector<std::pair<int, int>> commands;
};

class TabbedDialogTest : public ::testing::Test {
protected:
    // The options must hold all three sections before anything is created from them. The page gets
    // a cancel button as well as the button with id 60, so that a test can see the first one go.
    TabbedDialogTest()
        : h_(skin::Options(
              "[Tabs]\nX=0\nY=100\nW=600\nH=300\n" + skin::FrameKeys() +
              "[Page]\nW=600\nH=250\nControls=cancel,go\ncancel=PageCancel,IDCANCEL,10,10\ngo=PageCancel,60,100,60\n"
              "[PageCancel]\nType=Button\n" +
              skin::ButtonKeys()))
    {
        skin::WriteSheet(h_);
        tabs_ = new CTabbedDialog(h_.Display());
        tabs_->Create("Tabs", nullptr, 77);
        tabs_->SetParent(owner_);
        for (int i = 0; i < 3; ++i) {
            // The pages take owner_ as their parent, not the tabbed window, which is why their
            // notices are looked for in owner_. Their ids are 50, 51 and 52.
            auto *page = new RecordingPage(h_.Display(), owner_, 50 + i);
            page->SetModal(0);
            pages_.push_back(page);
            tabs_->AddTab(page, "Tab");
        }
        h_.Display()->AddPane(tabs_);
        h_.Root()->Activate(tabs_);
    }
    // A test may already have deleted the window and set tabs_ to null, which delete accepts. The
    // pages are deleted here because the window does not own them.
    ~TabbedDialogTest() override
    {
        delete tabs_;
        for (CDialog *p : pages_)
            delete p;
        delete owner_;
    }

    // Must stay ahead of owner_, whose initializer calls h_.Display(). Members are destroyed in
    // reverse order, so the harness also outlasts the destructor's body.
    PaneHarness h_;
    CRecordingPane *owner_ = new CRecordingPane(h_.Display());
    CTabbedDialog *tabs_ = nullptr;
    std::vector<RecordingPage *> pages_;
};

} // namespace

TEST_F(TabbedDialogTest, RightAlignedTabsOverlapFromTheRight)
{
    EXPECT_EQ(tabs_->TabCount(), 3);
    // Each further tab stands 86 to the left of the one before: 475 - 86 = 389 and 389 - 86 = 303.
    EXPECT_EQ(tabs_->TabButton(0)->X(), 475);
    EXPECT_EQ(tabs_->TabButton(1)->X(), 389);
    EXPECT_EQ(tabs_->TabButton(2)->X(), 303);
    EXPECT_EQ(tabs_->TabButton(0)->Id(), kFirstTabButtonId);
}

TEST_F(TabbedDialogTest, TheFirstPageShowsAndTheOthersWaitOnLayerOne)
{
    EXPECT_EQ(tabs_->CurrentTab(), 0);
    EXPECT_TRUE(pages_[0]->IsVisible());
    EXPECT_FALSE(pages_[1]->IsVisible());
    EXPECT_EQ(pages_[1]->Layer(), kLayerHiddenPage);
    EXPECT_EQ(pages_[0]->GetControl(IDCANCEL), nullptr) << "a page loses its cancel button";
    EXPECT_EQ(tabs_->TabButton(0)->GetState(), CButton::kDown);
}

TEST_F(TabbedDialogTest, ClickingATabSwitchesPagesAndTellsTheirParents)
{
    CButton *third = tabs_->TabButton(2);
    h_.Click(third->X() + 30, third->Y() + 10);
    h_.Pump();
    EXPECT_EQ(tabs_->CurrentTab(), 2);
    // Page 50 reports that it closed and page 52 that it is shown. Pump comes first because the
    // notices are queued.
    EXPECT_TRUE(owner_->Got(UM_DIALOG_CLOSED, 50, 0));
    EXPECT_TRUE(owner_->Got(UM_PAGE_SHOWN, 52, 0));
    EXPECT_FALSE(pages_[0]->IsVisible());
    EXPECT_TRUE(pages_[2]->IsVisible());
    EXPECT_EQ(tabs_->TabButton(0)->GetState(), CButton::kUp);
}

TEST_F(TabbedDialogTest, CloseButtonAsksTheOwnerToCloseAndThePagesOutliveTheWindow)
{
    CButton *close = tabs_->CloseButton();
    ASSERT_NE(close, nullptr);
    h_.Click(close->X() + 5, close->Y() + 5);
    h_.Pump();
    EXPECT_TRUE(owner_->Got(UM_DIALOG_CLOSED, 77, 1));
    delete tabs_;
    // Without the null the fixture's destructor would delete the window a second time.
    tabs_ = nullptr;
    for (CDialog *p : pages_)
        EXPECT_TRUE(h_.Root()->IsAlive(p));
}

// The pages' notifications go to a pane other than the window that draws
// them (the screen that made them): their buttons are still the panes
// under the pointer, and click.
TEST_F(TabbedDialogTest, AButtonOfAPageIsUnderThePointerAndClicks)
{
    CPane *go = pages_[0]->GetControl(60);
    ASSERT_NE(go, nullptr);
    const int x = go->X() + 5, y = go->Y() + 5;
    // All pages share one layout, so this point lies over the same button of each page; only the
    // shown page's button may be found.
    EXPECT_EQ(h_.Root()->FindPaneAt(x, y, nullptr), go);
    h_.Click(x, y);
    h_.Pump();
    EXPECT_NE(std::find(pages_[0]->commands.begin(), pages_[0]->commands.end(), std::pair<int, int>(60, 1)),
              pages_[0]->commands.end());
    // A hidden page's button is not.
    EXPECT_NE(h_.Root()->FindPaneAt(x, y, nullptr), pages_[1]->GetControl(60));
}
