// The control gallery drawn by the real device with the game's own data:
// pixel probes of its controls, then of a message box, the tabbed window
// and the popup menu opened by clicks. VORNAL_GALLERY_DUMP=folder keeps a
// PNG of each step for a look.

#include "app/AppLog.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "ui/RootPane.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/ToolTip.h"
#include "ui/dialogs/ControlGallery.h"
#include "ui/dialogs/TabbedDialog.h"
#include "ui/testing/InjectedInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class GalleryPixelTest : public ::testing::Test, protected scratch::InjectedInput {
protected:
    using InjectedInput::Run; // not the test's own Run
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        std::string tmpl = testing::TempDir() + "/vcgalleryXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        const fs::path source = fs::path(VC_SOURCE_DIR) / "res";
        fs::create_directories(root_ / "res");
        for (const char *file : {"VornalChess.ini", "Skin.ini", "Audio.ini", "Init3d.ini", "StringTable.txt"})
            fs::copy_file(source / file, root_ / "res" / file);
        fs::copy(source / "Interface", root_ / "res" / "Interface", fs::copy_options::recursive);
        CAppLog::SetLogFileName((root_ / "log.txt").string());
        platform::SetFontFolders({VC_SOURCE_DIR "/res/Fonts"});
        window_ = std::make_unique<platform::Window>(pump_);
        ASSERT_TRUE(window_->Create("gallery", 1024, 768, true, [](const platform::WindowMessage &) { return 0; }))
            << window_->LastError();
        display_ = std::make_unique<CDisplay>();
        display_->SetRootPaneFactory(CRootPane::Factory(ClockServices()));
        ASSERT_EQ(display_->Init(window_.get(), "VornalChess.ini", (root_ / "res").c_str(), "test", "1"), 0);
        InjectInto(display_.get());
        gallery_ = CControlGallery::Start(display_.get());
        ASSERT_NE(gallery_, nullptr);
        Frames(30); // faded in
    }
    void TearDown() override
    {
        gallery_.reset();
        display_.reset();
        window_.reset();
        CAppLog::SetLogFileName("");
        platform::SetFontFolders({"res/Fonts"});
        if (!root_.empty())
            fs::remove_all(root_);
    }
    // Frames a tick apart on the test clock (the slide of a message box
    // needs time), the last read back.
    void Frames(int n)
    {
        Run(uint32_t(n) * 20, 20);
        ASSERT_TRUE(display_->Device()->Device()->ReadBackBuffer(rgba_, &width_, &height_));
    }
    void Dump(const char *name)
    {
        if (const char *folder = std::getenv("VORNAL_GALLERY_DUMP"))
            display_->Device()->DumpBackBuffer(std::string(folder) + "/" + name + ".png");
    }
    uint32_t At(int x, int y) const
    {
        const uint8_t *p = &rgba_[(size_t(y) * width_ + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    static int Brightness(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }
    // Pixels inside a rectangle brighter than a level (text and highlights).
    int Bright(int x0, int y0, int x1, int y1, int level) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Brightness(At(x, y)) > level;
        return n;
    }

    fs::path root_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    std::unique_ptr<CControlGallery> gallery_;
    std::vector<uint8_t> rgba_;
    int width_ = 0, height_ = 0;
};

} // namespace

TEST_F(GalleryPixelTest, ControlsShowTheirSkinAndTexts)
{
    Dump("gallery");
    CPane *medium = gallery_->GetControl(CControlGallery::kMedium);
    CPane *disabled = gallery_->GetControl(CControlGallery::kDisabled);
    ASSERT_NE(medium, nullptr);
    ASSERT_NE(disabled, nullptr);
    // The window's fill is dark; a button face is lighter, its caption lighter still.
    const uint32_t fill = At(gallery_->X() + 340, gallery_->Y() + 300);
    const uint32_t face = At(medium->X() + 4, medium->Y() + medium->Height() / 2);
    EXPECT_GT(Brightness(face), Brightness(fill) + 30);
    EXPECT_GT(Bright(medium->X(), medium->Y(), medium->Right(), medium->Bottom(), 500), 15) << "caption";
    // The disabled button is duller than the enabled one.
    EXPECT_LT(Bright(disabled->X(), disabled->Y(), disabled->Right(), disabled->Bottom(), 500),
              Bright(medium->X(), medium->Y(), medium->Right(), medium->Bottom(), 500));
    // Headings: gold text above the buttons.
    int gold = 0;
    for (int y = gallery_->Y() + 40; y < gallery_->Y() + 64; ++y)
        for (int x = gallery_->X() + 28; x < gallery_->X() + 120; ++x) {
            uint32_t c = At(x, y);
            gold += (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) > 140 && (c & 0xFF) < 140;
        }
    EXPECT_GT(gold, 20);
    // The list's selected row (the third) is painted in the selection colour.
    auto *list = gallery_->GetControlAs<CListControl>(CControlGallery::kList);
    ASSERT_NE(list, nullptr);
    const uint32_t selected = At(list->X() + 240, list->Y() + list->TopMargin() + 2 * 20 + 10);
    const uint32_t other = At(list->X() + 240, list->Y() + list->TopMargin() + 4 * 20 + 10);
    EXPECT_GT(Brightness(selected), Brightness(other) + 60);
}

TEST_F(GalleryPixelTest, AMessageBoxComesUpOverTheGalleryAndGoesWithItsAnswer)
{
    CPane *message = gallery_->GetControl(CControlGallery::kMessage);
    const int cx = 512, cy = 384;
    const uint32_t before = At(cx, cy - 60);
    Click(message->X() + 20, message->Y() + 10);
    CRootPane *root = CRootPane::Of(display_.get());
    ASSERT_NE(root->MessageBoxPane(), nullptr);
    Frames(40);
    Dump("message");
    CPane *box = root->MessageBoxPane();
    EXPECT_EQ(box->X(), (1024 - box->Width()) / 2) << "slid back to the centre";
    EXPECT_NE(At(box->X() + box->Width() / 2, box->Y() + 12), before) << "its title row is drawn";
    CPane *ok = static_cast<CDialog *>(box)->GetControl(IDOK);
    ASSERT_NE(ok, nullptr);
    Click(ok->X() + 20, ok->Y() + 10);
    display_->Queue().Dispatch();
    EXPECT_EQ(root->MessageBoxPane(), nullptr);
    EXPECT_EQ(gallery_->LastAnswer(), "OK");
}

TEST_F(GalleryPixelTest, TheTabbedWindowAndThePopupMenuOpenAndClose)
{
    CPane *tabs = gallery_->GetControl(CControlGallery::kTabs);
    Click(tabs->X() + 20, tabs->Y() + 10);
    ASSERT_NE(gallery_->TabbedWindow(), nullptr);
    Frames(30);
    Dump("tabs");
    CTabbedDialog *window = gallery_->TabbedWindow();
    CButton *second = window->TabButton(1);
    Click(second->X() + 20, second->Y() + 10);
    EXPECT_EQ(window->CurrentTab(), 1);
    Frames(2);
    Dump("tabs-second");
    CButton *close = window->CloseButton();
    ASSERT_NE(close, nullptr);
    Click(close->X() + 5, close->Y() + 5);
    display_->Queue().Dispatch();
    EXPECT_EQ(gallery_->TabbedWindow(), nullptr);

    Send(WM_MOUSEMOVE, 0, PackPoint(800, 500));
    Send(WM_RBUTTONUP, 0, PackPoint(800, 500));
    CRootPane *root = CRootPane::Of(display_.get());
    ASSERT_NE(root->PopupMenuPane(), nullptr);
    Frames(2);
    Dump("popup");
    CPane *popup = root->PopupMenuPane();
    EXPECT_GT(Bright(popup->X(), popup->Y(), popup->Right(), popup->Bottom(), 500), 50) << "its items";
    Send(WM_CHAR, platform::VK_ESCAPE, 0);
    EXPECT_EQ(root->PopupMenuPane(), nullptr);
}

TEST_F(GalleryPixelTest, TheButtonMenuRisesAndATooltipComesAfterARest)
{
    CPane *menuButton = gallery_->GetControl(CControlGallery::kMenuButton);
    ASSERT_NE(menuButton, nullptr);
    Click(menuButton->X() + 20, menuButton->Y() + 10);
    ASSERT_NE(gallery_->Menu(), nullptr);
    Frames(10);
    Dump("menu");
    CPane *first = gallery_->Menu()->Children().front();
    EXPECT_TRUE(first->IsVisible());
    EXPECT_LT(first->Y(), menuButton->Y()) << "the items rose above the button";
    EXPECT_GT(Bright(first->X(), first->Y(), first->Right(), first->Bottom(), 500), 10) << "its caption";

    // Rest on the Small button until its tooltip shows.
    CPane *small = gallery_->GetControl(CControlGallery::kSmall);
    Send(WM_MOUSEMOVE, 0, PackPoint(small->X() + 30, small->Y() + 10));
    auto *button = static_cast<CButton *>(small);
    ASSERT_NE(button->Tooltip(), nullptr);
    // Frames until the rest has lasted long enough (750 ms of the test
    // clock; three seconds of the real one bound the wait), then its fade-in.
    const uint32_t restStart = platform::TickCount();
    while (!button->Tooltip()->IsShown() && platform::TicksBetween(restStart, platform::TickCount()) < 3000)
        Frames(1);
    Frames(8);
    Dump("tooltip");
    EXPECT_TRUE(button->Tooltip()->IsShown());
    CPane *tip = button->Tooltip();
    // The parchment bubble is light (between its left edge and the text).
    auto *bubble = button->Tooltip();
    EXPECT_GT(Brightness(At(bubble->X() + bubble->LeftWidth() + 6, tip->Y() + tip->Height() / 2)), 450);
    // Its text starts inside it.
    ASSERT_NE(bubble->TextPane(), nullptr);
    EXPECT_GT(bubble->TextPane()->X(), bubble->X() + bubble->LeftWidth());
}
