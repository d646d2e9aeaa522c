// The tabbed dialog: tab placement, which page shows, the notices of a
// switch, the close button and who owns the pages.

#include "ui/dialogs/TabbedDialog.h"
#include "ui/controls/Button.h"
#include "ui/dialogs/Dialog.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

class TabbedDialogTest : public ::testing::Test {
protected:
    TabbedDialogTest()
        : h_(skin::Options("[Tabs]\nX=0\nY=100\nW=600\nH=300\n" + skin::FrameKeys() +
                           "[Page]\nW=600\nH=250\nControls=cancel\ncancel=PageCancel,IDCANCEL,10,10\n"
                           "[PageCancel]\nType=Button\n" +
                           skin::ButtonKeys()))
    {
        skin::WriteSheet(h_);
        tabs_ = new CTabbedDialog(h_.Display());
        tabs_->Create("Tabs", nullptr, 77);
        tabs_->SetParent(owner_);
        for (int i = 0; i < 3; ++i) {
            auto *page = new CDialog(h_.Display(), owner_, "Page", 50 + i, nullptr, nullptr);
            page->SetModal(0);
            pages_.push_back(page);
            tabs_->AddTab(page, "Tab");
        }
        h_.Display()->AddPane(tabs_);
        h_.Root()->Activate(tabs_);
    }
    ~TabbedDialogTest() override
    {
        delete tabs_;
        for (CDialog *p : pages_)
            delete p;
        delete owner_;
    }

    PaneHarness h_;
    CRecordingPane *owner_ = new CRecordingPane(h_.Display());
    CTabbedDialog *tabs_ = nullptr;
    std::vector<CDialog *> pages_;
};

} // namespace

TEST_F(TabbedDialogTest, RightAlignedTabsOverlapFromTheRight)
{
    EXPECT_EQ(tabs_->TabCount(), 3);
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
    tabs_ = nullptr;
    for (CDialog *p : pages_)
        EXPECT_TRUE(h_.Root()->IsAlive(p));
}
