// Every window with a list, a table, a wrapped text or the chat beside a
// scroll bar, built from the layout the game ships and linked as the window
// links it:
// short and long content, moved every way a player moves it (the wheel,
// the arrows, the thumb dragged, the track clicked, the keys, the content's
// own jump to a row or line far past the end). After every step the content
// stands no further than its last row or line at the bottom, and the thumb
// is at the end of its track exactly when the content is at its end.

#include "adventure/screen/AcceptDlg.h"
#include "adventure/screen/ScoresDlg.h"
#include "board/MoveList.h"
#include "enginelink/PersonalityDlg.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/ChatDialog.h"
#include "online/lobby/OnlineChannelDlg.h"
#include "online/lobby/OnlineGameListDlg.h"
#include "training/TutorialDialog.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/ScrollLink.h"
#include "ui/controls/Slider.h"
#include "ui/controls/TableControl.h"
#include "ui/testing/LinkGameData.h"
#include "ui/testing/PaneHarness.h"
#include "views/MoveInfoPages.h"
#include "views/dialogs/FileListDlg.h"
#include "views/dialogs/PGNGameDlg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>

namespace {

// The chat: its window of records, which the dialog ties to its bar.
enum class Kind { kList, kTable, kText, kChat };

struct Window {
    const char *name;    // what the player knows it as
    const char *section; // its layout
    int content, up, down, slider;
    Kind kind;
};

const Window kWindows[] = {
    {"move list", "MoveListDlg", CMoveListControl::kListId, CMoveListControl::kUpButtonId,
     CMoveListControl::kDownButtonId, CMoveListControl::kSliderId, Kind::kList},
    {"online move list", "MoveListDlgOnline", CMoveListControl::kListId, CMoveListControl::kUpButtonId,
     CMoveListControl::kDownButtonId, CMoveListControl::kSliderId, Kind::kList},
    {"open or save a game", "PGNFileDlg", CFileListDlg::kListId, CFileListDlg::kScrollUpId, CFileListDlg::kScrollDownId,
     CFileListDlg::kSliderId, Kind::kList},
    {"adventure saves", "FileDlg", CFileListDlg::kListId, CFileListDlg::kScrollUpId, CFileListDlg::kScrollDownId,
     CFileListDlg::kSliderId, Kind::kList},
    {"games of a file", "PGNGameDlg", CPGNGameDlg::kTableId, CPGNGameDlg::kScrollUpId, CPGNGameDlg::kScrollDownId,
     CPGNGameDlg::kSliderId, Kind::kTable},
    {"historic games", "HistoricalGameDlg", CPGNGameDlg::kTableId, CPGNGameDlg::kScrollUpId, CPGNGameDlg::kScrollDownId,
     CPGNGameDlg::kSliderId, Kind::kTable},
    {"tutorial selection", "TutorialSelDlg", CTutorialDialog::kListId, CTutorialDialog::kScrollUpId,
     CTutorialDialog::kScrollDownId, CTutorialDialog::kSliderId, Kind::kList},
    {"personalities", "PersonalityDlg", CPersonalityDlg::kListId, CPersonalityDlg::kUpId, CPersonalityDlg::kDownId,
     CPersonalityDlg::kBarId, Kind::kList},
    {"chat channels", "OnlineChannelDlg", COnlineChannelDlg::kList, COnlineChannelDlg::kUp, COnlineChannelDlg::kDown,
     COnlineChannelDlg::kSlider, Kind::kList},
    {"online games", "OnlineGameListDlg", COnlineGameListDlg::kTable, COnlineGameListDlg::kScrollUp,
     COnlineGameListDlg::kScrollDown, COnlineGameListDlg::kSlider, Kind::kTable},
    {"adjourned games", "AdjournedListDlg", CAdjournedListDlg::kTable, CAdjournedListDlg::kScrollUp,
     CAdjournedListDlg::kScrollDown, CAdjournedListDlg::kSlider, Kind::kTable},
    {"chapter scores", "ScoresDlg", CScoresDlg::kTableId, CScoresDlg::kScrollUpId, CScoresDlg::kScrollDownId,
     CScoresDlg::kSliderId, Kind::kTable},
    {"advice", "NLTDisplayDlg", CNLTDisplayDlg::kTextId, CNLTDisplayDlg::kUpId, CNLTDisplayDlg::kDownId,
     CNLTDisplayDlg::kSliderId, Kind::kText},
    {"adventure offer", "AcceptDlg", CAcceptDlg::kMainTextId, CAcceptDlg::kScrollUpId, CAcceptDlg::kScrollDownId,
     CAcceptDlg::kSliderId, Kind::kText},
    {"chat", "ChatDlg", 0, CChatDialog::kScrollUp, CChatDialog::kScrollDown, CChatDialog::kSlider, Kind::kChat},
};

enum class Way { kWheel, kArrows, kThumbDrag, kTrack, kKeys, kJump };

const char *Name(Way way)
{
    switch (way) {
    case Way::kWheel: return "wheel";
    case Way::kArrows: return "arrows";
    case Way::kThumbDrag: return "thumb dragged";
    case Way::kTrack: return "track clicked";
    case Way::kKeys: return "keys";
    case Way::kJump: return "the content's own jump";
    }
    return "?";
}

PanePoint Centre(const CPane *pane) { return {pane->X() + pane->Width() / 2, pane->Y() + pane->Height() / 2}; }
// A point on the content's rows, above the middle (where the adventure's
// file list shows its note while it is empty).
PanePoint OnRows(const CPane *pane) { return {pane->X() + pane->Width() / 2, pane->Y() + pane->Height() / 4}; }

// Where the content stands, read from the content itself.
struct Place {
    int first = 0, shown = 0, count = 0, last = 0;
};

class ScrollBarsTest : public ::testing::Test {
protected:
    // The game's own layouts, strings and pictures.
    ScrollBarsTest()
    {
        scratch::LinkGameData(std::filesystem::path(VC_SOURCE_DIR) / "res", h_.ResFolder(), true);
        h_.Display()->ReloadAppIni();
        h_.Display()->LoadStringTable(h_.ResFolder().c_str());
    }
    ~ScrollBarsTest() override { delete dialog_; }

    void Open(const Window &w, bool longContent)
    {
        delete dialog_;
        window_ = w;
        if (w.kind == Kind::kChat) {
            auto *chat = new CChatDialog(h_.Display(), nullptr);
            dialog_ = chat;
            ASSERT_TRUE(chat->Create(w.section, h_.Display()->AppIni(), CChatDialog::kPaneId, "Anna"));
            chat->AddChatWindow(kChannel);
            chat->SelectChatWindow(kChannel);
        } else {
            dialog_ = new CDialog(h_.Display(), nullptr, w.section, 7, nullptr, h_.Display()->AppIni());
        }
        h_.Display()->AddPane(dialog_);
        h_.Root()->Activate(dialog_);
        CPane *content = Content();
        ASSERT_NE(content, nullptr) << w.section;
        if (w.kind == Kind::kChat) {
            for (int i = 0; i < (longContent ? 41 : 2); ++i)
                Chat()->AddChatLine(kChannel, "#common", "Greta", "line " + std::to_string(i));
        } else if (w.kind == Kind::kText) {
            std::string text = "A short line.";
            if (longContent)
                for (int i = 0; i < 60; ++i)
                    text += " The road winds on past the mill and the ford, word " + std::to_string(i) + ".";
            Text()->SetText(text.c_str());
        } else {
            for (int i = 0; i < (longContent ? 41 : 2); ++i) {
                List()->SetCellText(i, 0, ("row " + std::to_string(i)).c_str());
                List()->GetRow(i, 0)->SetKey(i + 1);
            }
        }
        if (w.kind != Kind::kChat) {
            ASSERT_EQ(dialog_->LinkScrollControls(w.content, w.up, w.down, w.slider, 1), 1)
                << "the layout's arrows or slider are not built";
        }
        ASSERT_NE(dialog_->GetControl(w.slider), nullptr) << "the layout's slider is not built";
        h_.Pump();
        const PanePoint rows = OnRows(content);
        h_.Click(rows.x, rows.y); // the focus, for the keys
        h_.Pump();
        CScrollLink::ScrollTo(content, 0);
        h_.Pump();
        ASSERT_EQ(Now().last > 0, longContent) << "the long content does not overflow, or the short one does";
    }
    static constexpr int kChannel = 25001;
    CChatDialog *Chat() { return dynamic_cast<CChatDialog *>(dialog_); }
    CPane *Content()
    {
        return window_.kind == Kind::kChat ? Chat()->CurrentWindow() : dialog_->GetControl(window_.content);
    }
    CListControl *List()
    {
        CPane *content = Content();
        auto *table = dynamic_cast<CTableControl *>(content);
        return table ? table->Body() : dynamic_cast<CListControl *>(content);
    }
    CDlgTextPane *Text() { return dialog_->GetControlAs<CDlgTextPane>(window_.content); }
    CSlider *Slider() { return dialog_->GetControlAs<CSlider>(window_.slider); }
    Place Now()
    {
        if (window_.kind == Kind::kChat) {
            ScrollExtent e;
            CScrollLink::Measure(Content(), &e);
            return {e.first, e.visible, e.count, e.last};
        }
        if (window_.kind == Kind::kText) {
            CDlgTextPane *text = Text();
            return {text->FirstLine(), text->VisibleLines(), text->LineCount(), text->LastFirstLine()};
        }
        CListControl *list = List();
        return {list->TopRow(), list->VisibleRows(), list->RowCount(), list->LastTopRow()};
    }

    // One step towards the end (down) or the start.
    void Step(Way way, bool down)
    {
        CPane *content = Content();
        CSlider *slider = Slider();
        const PanePoint rows = OnRows(content);
        const PanePoint thumb = {slider->X() + slider->Width() / 2, slider->ThumbPos() + slider->ThumbLength() / 2};
        PaneHarness &h = h_;
        switch (way) {
        case Way::kWheel: h.Wheel(rows.x, rows.y, down ? -1 : 1); break;
        case Way::kArrows: {
            const PanePoint arrow = Centre(dialog_->GetControl(down ? window_.down : window_.up));
            h.Click(arrow.x, arrow.y);
            break;
        }
        case Way::kThumbDrag:
            if (!slider->IsDragging()) {
                h.MouseMove(thumb.x, thumb.y);
                h.LButtonDown(thumb.x, thumb.y);
                dragY_ = thumb.y;
            }
            dragY_ += down ? 9 : -9;
            h.MouseMove(thumb.x, dragY_, true);
            break;
        case Way::kTrack:
            // The track just past the thumb, towards where the content goes.
            h.Click(thumb.x, down ? slider->Y() + slider->Height() - 1 : std::max(slider->Y(), slider->ThumbPos() - 1));
            break;
        case Way::kKeys: h.KeyDown(down ? platform::VK_NEXT : platform::VK_PRIOR); break;
        case Way::kJump:
            if (window_.kind == Kind::kChat)
                Chat()->CurrentWindow()->SetTopLine(down ? Now().count : 0);
            else if (window_.kind == Kind::kText)
                Text()->SetScrollPos(down ? Now().count : 0);
            else
                List()->SetTopRow(down ? Now().count : 0);
            break;
        }
        h.Pump();
    }
    void EndDrag()
    {
        if (Slider()->IsDragging())
            h_.LButtonUp(Slider()->X() + 2, dragY_);
        h_.Pump();
    }
    // The content ends no further than its last row or line at the bottom,
    // and the thumb stands for its place: at the end of the track exactly
    // when the content is at its end.
    void ExpectAgreement()
    {
        const Place p = Now();
        CSlider *slider = Slider();
        EXPECT_LE(p.first, p.last) << "scrolled past the last row or line";
        if (p.last == 0)
            return;
        const bool thumbAtEnd = slider->ThumbPos() == slider->TrackStart() + slider->TrackLength();
        EXPECT_EQ(thumbAtEnd, p.first == p.last)
            << "first " << p.first << " of " << p.last << ", thumb at " << slider->ThumbPos() << " of "
            << slider->TrackStart() << ".." << slider->TrackStart() + slider->TrackLength();
        EXPECT_EQ(slider->Position(), p.first) << "the thumb stands for another row or line";
    }

    static int Failures()
    {
        return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    }

    PaneHarness h_;
    CDialog *dialog_ = nullptr;
    Window window_{};
    int dragY_ = 0;
};

} // namespace

TEST_F(ScrollBarsTest, EveryWayOfScrollingStopsAtTheEndAndTheThumbAgrees)
{
    const Way ways[] = {Way::kWheel, Way::kArrows, Way::kThumbDrag, Way::kTrack, Way::kKeys, Way::kJump};
    for (const Window &w : kWindows)
        for (bool longContent : {false, true})
            for (Way way : ways) {
                if (way == Way::kKeys && w.kind != Kind::kList)
                    continue; // only a list takes the keys
                if (!longContent && way != Way::kWheel && way != Way::kJump)
                    continue; // the arrows and the slider hide while all fits
                SCOPED_TRACE(std::string(w.name) + (longContent ? ", long, " : ", short, ") + Name(way));
                Open(w, longContent);
                if (HasFatalFailure())
                    return;
                for (bool down : {true, false}) {
                    for (int i = 0; i < 80; ++i) {
                        const int before = Failures();
                        Step(way, down);
                        ExpectAgreement();
                        if (Failures() > before)
                            break; // the first step that disagrees tells enough
                    }
                    EndDrag();
                    ExpectAgreement();
                    const Place p = Now();
                    EXPECT_EQ(p.first, down ? p.last : 0) << (down ? "the end not reached" : "the start not reached");
                    if (down && longContent) {
                        EXPECT_GE(p.first + p.shown, p.count) << "the last row or line is not shown";
                    }
                    if (down && w.kind == Kind::kChat) {
                        Chat()->AddChatLine(kChannel, "#common", "Greta", "one more");
                        h_.Pump();
                        ExpectAgreement();
                        EXPECT_EQ(Now().first, Now().last) << "a new line at the end leaves the view at the end";
                    }
                }
            }
}
