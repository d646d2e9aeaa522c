// The questions asked over a game in play against the computer, a game in
// one minute a side: leaving it (the Exit button, Escape, the menu's Leave)
// and resigning it. While one is open the game stands: no clock runs, the
// engine's answer to the person's move is not played, no flag falls and a
// draw the engine accepts ends the game only once it goes on; No gives it
// back as it stood. A question that could not be asked (another box is
// open) holds nothing. Escape asks only once nothing is open: before that
// each Escape closes one thing, the thing in front.

#include "views/SinglePlayerGameView.h"

#include "board/BoardOverlay.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "board/SetupControl.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "platform/Messages.h"
#include "ui/PaneEvent.h"
#include "ui/RootPane.h"
#include "ui/TextPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/MoveInfoPages.h"
#include "views/PlayerDlg.h"
#include "views/SinglePlayerMenu.h"
#include "views/dialogs/GameDlg.h"
#include "views/tests/SinglePlayerGameFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

using single_player_test::g_chessNow;
using single_player_test::UserIni;

namespace {

class GameQuestionsTest : public single_player_test::SinglePlayerGameTest {
protected:
    GameQuestionsTest() : SinglePlayerGameTest(UserIni("TCType=2\nTCMinsPerGame=1,0,1,0\n"))
    {
        // Black's pawns step forward, so that white's never meet them.
        setenv("STANDIN_MOVES", "a7a6,b7b6,c7c6,d7d6,e7e6,f7f6,g7g6,h7h6,a6a5,b6b5,c6c5,d6d5", 1);
        setenv("STANDIN_DRAW", "accept", 1);
    }
    ~GameQuestionsTest() override
    {
        for (const char *name : {"STANDIN_LONG", "STANDIN_STATE"})
            unsetenv(name);
    }

    struct Way {
        const char *name;
        std::function<void()> ask;
        int question; // the text asked once moves were played
    };
    // Every way of asking a question over the game, as the player asks it.
    std::vector<Way> Ways()
    {
        return {
            {"the Exit button",
             [&] {
                 view_->ReceiveEvent({UM_COMMAND, CTacticalView::kSidePanelId, CTacticalView::kLeaveButton});
             },
             IDS_VIEW_EXITDISCARDQUESTION},
            {"Escape",
             [&] {
                 view_->ReceiveEvent({WM_CHAR, 27, 0});
             },
             IDS_VIEW_EXITDISCARDQUESTION},
            {"the menu's Leave", [&] { view_->OnMenuCommand(CSinglePlayerMenu::kLeave); },
             IDS_VIEW_EXITDISCARDQUESTION},
            {"Resign", [&] { view_->OnMenuCommand(CSinglePlayerMenu::kResign); }, IDS_VIEW_RESIGNQUESTION},
        };
    }

    int TimeLeft(int white)
    {
        CChessModel &model = view_->Model();
        return model.GetGameTimer()->GetTimeLeft(white, model.GetMoveCount(white));
    }
    int WhiteLeft() { return TimeLeft(1); }
    // The person's pawn on `file` one step forward: a move against the
    // engine's pawns that is always legal.
    void Push(char file)
    {
        const std::string from{file, '2'}, to{file, '3'};
        Drag(from.c_str(), to.c_str());
    }
};

} // namespace

TEST_F(GameQuestionsTest, TheQuestionsOverTheGameHoldItUntilAnswered)
{
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    // Nothing to lose yet: the plain question.
    view_->ReceiveEvent({WM_CHAR, 27, 0});
    EXPECT_EQ(data_.BoxText(), CDisplay::GetString(IDS_VIEW_EXITQUESTION));
    CloseBox(IDNO);

    char file = 'a';
    for (const Way &way : Ways()) {
        SCOPED_TRACE(way.name);
        const int plies = Plies();
        // The question comes before the engine's answer to the person's
        // move was read: that answer is not played under it.
        Push(file++);
        ASSERT_EQ(Plies(), plies + 1);
        way.ask();
        ASSERT_EQ(data_.BoxText(), CDisplay::GetString(way.question));
        const int black = TimeLeft(0);
        g_chessNow += 61000; // longer than either clock has
        Settle(1000);
        EXPECT_EQ(Plies(), plies + 1) << "the engine moved under the question";
        EXPECT_EQ(TimeLeft(0), black) << "the engine's clock ran under the question";
        EXPECT_EQ(data_.BoxText(), CDisplay::GetString(way.question));
        CloseBox(IDNO);
        ASSERT_TRUE(WaitFor([&] { return Plies() == plies + 2 && !view_->PendingFromOpponent(); }))
            << "No gives the game back: the engine moves";

        // The person to move: his clock stands under the question, and no
        // flag falls behind it.
        const int left = WhiteLeft();
        way.ask();
        ASSERT_EQ(data_.BoxText(), CDisplay::GetString(way.question));
        g_chessNow += 61000;
        Settle(1000);
        EXPECT_EQ(WhiteLeft(), left) << "the person's clock ran under the question";
        EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusInPlay) << "a flag fell under the question";
        EXPECT_EQ(data_.BoxText(), CDisplay::GetString(way.question));
        CloseBox(IDNO);
        EXPECT_EQ(screen_->GameView(), view_) << "No keeps the game";
        Settle(1000);
        EXPECT_NEAR(WhiteLeft(), left - 1000, 50) << "his clock runs on from where it stood";
        if (HasFailure())
            return;
    }

    // A draw the engine accepts under the question ends the game only once
    // No gives it back.
    view_->OnMenuCommand(CSinglePlayerMenu::kOfferDraw);
    view_->ReceiveEvent({WM_CHAR, 27, 0});
    ASSERT_EQ(data_.BoxText(), CDisplay::GetString(IDS_VIEW_EXITDISCARDQUESTION));
    ASSERT_TRUE(WaitFor([&] {
        const CEngineControl *engine = view_->EngineControl();
        return engine && engine->Text().Text().find("accepted") != std::string::npos;
    })) << "the engine's answer was read";
    Settle(100);
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusInPlay) << "the draw ended the game under the question";
    CloseBox(IDNO);
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusDrawAgreed);
}

TEST_F(GameQuestionsTest, AQuestionThatCouldNotBeAskedHoldsNothing)
{
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    Push('a');
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2 && !view_->PendingFromOpponent(); }));
    // A box of another's is open: none of the questions can be asked.
    ASSERT_TRUE(data_.h.Root()->ShowMessageBox(nullptr, "Another box", "", CMessageBox::kOk, CMessageBox::kNoNotify));
    for (const Way &way : Ways()) {
        SCOPED_TRACE(way.name);
        way.ask();
        EXPECT_EQ(data_.BoxText(), "Another box") << "a question was asked over another box";
        const int left = WhiteLeft();
        g_chessNow += 3000;
        Settle(20);
        EXPECT_NEAR(WhiteLeft(), left - 3020, 30) << "the game was held by a question never asked";
    }
    CloseBox();
    EXPECT_EQ(screen_->GameView(), view_);
}

// A hint or advice asked before a hold is the player's: the hold (a
// question, the pause) stands the game, not the hint. Its engine searches on
// under it and is told nothing (the stand-in's own record of the lines it
// read), and the hint's arrow (the advice) shows once the game goes on: at
// once when its answer came under the hold, else when it comes. A hold that
// lets every engine go (the program out of sight) asks the hint again after
// it; Yes to resigning lets it go with the game. A hint or advice searches
// until the test hurries it ("?").
TEST_F(GameQuestionsTest, AHintAskedBeforeAHoldShowsOnceTheGameGoesOn)
{
    const std::string state = (std::filesystem::path(data_.h.ResFolder()) / "standin_state.txt").string();
    setenv("STANDIN_STATE", state.c_str(), 1);
    // The level of a hint (two seconds a move) or of advice (one); the game
    // is played at one minute.
    const std::string helpLevel = "level 1 0:";
    setenv("STANDIN_LONG", helpLevel.c_str(), 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));

    auto escape = [&] { view_->ReceiveEvent({WM_CHAR, 27, 0}); };
    auto resign = [&] { view_->OnMenuCommand(CSinglePlayerMenu::kResign); };
    auto no = [&] { CloseBox(IDNO); };
    auto pause = [&] { view_->OnMenuCommand(CSinglePlayerMenu::kPause); };
    auto away = [&] { view_->ReceiveEvent({UM_APP_ACTIVATE, 0, 0}); };
    auto back = [&] { view_->ReceiveEvent({UM_APP_ACTIVATE, 1, 0}); };
    enum class Help { kHint, kAdvice };
    enum class Answer { kUnderTheHold, kAfterIt, kAskedAgain, kLetGo };
    const struct Row {
        const char *name;
        Help help;
        std::function<void()> hold, release;
        Answer answer;
        int words; // the status line's words under the hold (-1: not looked at)
    } rows[] = {
        {"Escape, answered No, the hint answering under the question", Help::kHint, escape, no, Answer::kUnderTheHold,
         -1},
        {"Escape, answered No, the hint answering after it", Help::kHint, escape, no, Answer::kAfterIt, -1},
        {"Resign, answered No, the hint answering under the question", Help::kHint, resign, no, Answer::kUnderTheHold,
         -1},
        {"Resign, answered No, the hint answering after it", Help::kHint, resign, no, Answer::kAfterIt, -1},
        {"the pause, the hint answering under it", Help::kHint, pause, pause, Answer::kUnderTheHold, IDS_VIEW_PAUSED},
        {"the pause, the hint answering after it", Help::kHint, pause, pause, Answer::kAfterIt, IDS_VIEW_PAUSED},
        {"the program out of sight and back", Help::kHint, away, back, Answer::kAskedAgain, -1},
        {"Resign, answered No, advice answering under the question", Help::kAdvice, resign, no, Answer::kUnderTheHold,
         -1},
        {"the pause, advice answering after it", Help::kAdvice, pause, pause, Answer::kAfterIt, IDS_VIEW_PAUSED},
        {"Resign, answered Yes", Help::kHint, resign, [&] { CloseBox(IDYES); }, Answer::kLetGo, -1},
    };
    // Moves of the person's that the engine's pawns never meet.
    const char *moves[][2] = {{"a2", "a3"}, {"b2", "b3"}, {"c2", "c3"}, {"d2", "d3"}, {"e2", "e3"},
                              {"f2", "f3"}, {"g2", "g3"}, {"h2", "h3"}, {"a3", "a4"}, {"b3", "b4"}};
    static_assert(std::size(moves) == std::size(rows));

    auto second = [&] { return view_->SidePanel()->StatusLine(1)->TextElement()->Text(); };
    const std::string finding = CDisplay::GetString(IDS_VIEW_HINTSEARCH);
    auto arrows = [&] {
        int count = 0;
        for (int square = 0; square < 64; ++square)
            count += std::max(Board()->GetOverlay()->GetArrowCount(square), 0);
        return count;
    };
    auto adviceText = [&] {
        CTextPane *text = view_->MoveInfoWindow().NltPage() ? view_->MoveInfoWindow().NltPage()->Text() : nullptr;
        return text && text->TextElement() ? text->TextElement()->Text() : std::string();
    };
    const std::string adviceComing = CDisplay::GetString(IDS_TAB_THINKING);
    auto shown = [&](Help help) {
        return help == Help::kHint ? arrows() == 1 : !adviceText().empty() && adviceText() != adviceComing;
    };
    auto helpRuns = [&] { return view_->EngineGame().IsHintRun() || view_->EngineGame().IsAdviceRun(); };
    // The hint's or advice's engine, set up and searching by its own record.
    auto helpSearches = [&] {
        const std::vector<std::string> now = game_view_test::FileLines(state);
        return helpRuns() && now.size() >= 6 && now[3] == "1" && now[4].rfind(helpLevel, 0) == 0 &&
               now[5] == std::to_string(EnginePid());
    };
    // How often the engine `pid` read `line`, by its own record.
    auto told = [&](int pid, const std::string &line) {
        const std::vector<std::string> lines = ReadBy(pid);
        return std::count(lines.begin(), lines.end(), line);
    };
    // The engine `pid` read "quit": it read all it was sent before it, and
    // its record holds them. A line sent reaches the record only once that
    // process has read it, so the test waits on the record.
    auto toldToQuit = [&](int pid) { return WaitForRecord([&] { return told(pid, "quit") == 1; }); };
    auto playingTakesOver = [&] { return WaitFor([&] { return !helpRuns() && view_->EngineGame().IsSetUp(); }); };

    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name);
        // A move of the person's clears the last row's arrow.
        const int plies = Plies();
        Drag(moves[i][0], moves[i][1]);
        ASSERT_TRUE(WaitFor([&] { return Plies() == plies + 2 && !view_->PendingFromOpponent(); }));
        ASSERT_EQ(arrows(), 0);

        if (row.help == Help::kHint) {
            view_->OnMenuCommand(CSinglePlayerMenu::kHint);
        } else {
            view_->OnMenuCommand(CSinglePlayerMenu::kMoveInformation);
            view_->OnAdviceRequest(1);
            ASSERT_EQ(adviceText(), adviceComing);
        }
        ASSERT_TRUE(WaitFor(helpSearches)) << "its engine searches";
        const int helper = EnginePid();
        Settle(int(CTacticalView::kHintNoticeMs) + 20);
        if (row.help == Help::kHint) {
            ASSERT_EQ(second(), finding);
        }

        row.hold();
        Settle(500);
        EXPECT_EQ(view_->Model().GetMoveCurrent(), plies + 2) << "it played something";
        if (row.words >= 0) {
            EXPECT_EQ(second(), CDisplay::GetString(row.words)) << "under the hold";
        }
        if (row.answer == Answer::kAskedAgain) {
            EXPECT_EQ(view_->EngineControl(), nullptr);
            EXPECT_TRUE(toldToQuit(helper)) << "out of sight, no engine runs";
        } else {
            EXPECT_EQ(EnginePid(), helper) << "its engine runs on under the hold";
            EXPECT_TRUE(helpSearches()) << "it searches on";
            // All it was sent is in its record: none of it is "quit".
            ASSERT_TRUE(WaitForRecord([&] { return EngineHasReadAll(); }));
            EXPECT_EQ(told(helper, "quit"), 0) << "it was let go under the hold";
        }
        if (row.answer == Answer::kUnderTheHold) {
            view_->EngineGame().MoveNow();
            ASSERT_TRUE(playingTakesOver()) << "its answer came: the playing engine takes over";
            EXPECT_TRUE(toldToQuit(helper)) << "let go once it answered";
            EXPECT_EQ(told(helper, "?"), 1);
            Settle(100);
            EXPECT_FALSE(shown(row.help)) << "shown under the hold";
        }

        row.release();
        Settle(20);
        switch (row.answer) {
        case Answer::kUnderTheHold:
            EXPECT_TRUE(shown(row.help)) << "the answer kept under the hold shows once the game goes on";
            break;
        case Answer::kAfterIt:
        case Answer::kAskedAgain:
            if (row.answer == Answer::kAskedAgain) {
                ASSERT_TRUE(WaitFor(helpSearches)) << "its engine searches again once back";
            }
            Settle(int(CTacticalView::kHintNoticeMs) + 20);
            if (row.help == Help::kHint) {
                EXPECT_EQ(second(), finding) << "the hint goes on";
            }
            EXPECT_FALSE(shown(row.help));
            view_->EngineGame().MoveNow();
            ASSERT_TRUE(WaitFor([&] { return shown(row.help); })) << "it shows when it comes";
            ASSERT_TRUE(playingTakesOver());
            break;
        case Answer::kLetGo:
            EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusWhiteResigned);
            ASSERT_TRUE(playingTakesOver()) << "its engine was let go with the game";
            EXPECT_TRUE(toldToQuit(helper));
            EXPECT_EQ(told(helper, "?"), 0);
            Settle(100);
            EXPECT_FALSE(shown(row.help)) << "shown over a game given up";
            CloseBox(); // the game's end
            break;
        }
        EXPECT_NE(second(), finding) << "the hint came, and the status line still says it is coming";
        EXPECT_FALSE(view_->AskPending());
        if (HasFailure())
            return;
    }
}

// Escape closes what is open, one thing a key, as its own close or cancel
// does: an open drop-down list, then its box (the dialogs of the menus,
// the chess sets, Move Information from the menu or the bar); the players'
// edit is dropped; the set-up palette is left as Cancel leaves it. Only with
// nothing open does it ask the leave question. Each row opens what a
// player opens, with the focus where the player leaves it, and names what
// stands after each Escape.
TEST_F(GameQuestionsTest, EscapeClosesWhatIsOpenOneThingAKeyAndOnlyThenAsks)
{
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    CRootPane *root = data_.h.Root();
    auto escape = [&] {
        data_.h.Char(platform::VK_ESCAPE);
        Settle(20);
    };
    auto clickOn = [&](CPane *pane) {
        ASSERT_NE(pane, nullptr);
        const int x = pane->X() + pane->Width() / 2, y = pane->Y() + 8;
        data_.h.MouseMove(x, y);
        data_.h.Click(x, y);
        Settle(20);
    };
    auto openList = [&](CDialog *box, int id) {
        auto *list = box ? box->GetControlAs<CComboBox>(id) : nullptr;
        ASSERT_NE(list, nullptr);
        ASSERT_NO_FATAL_FAILURE(clickOn(list));
        ASSERT_TRUE(list->IsOpen()) << "the list opened";
    };
    auto listOpen = [](CDialog *box, int id) {
        auto *list = box ? box->GetControlAs<CComboBox>(id) : nullptr;
        return list && list->IsOpen();
    };
    CPlayerDlg *first = view_->PlayerPanel1(), *second = view_->PlayerPanel2();
    ASSERT_TRUE(first && second);
    // The panel of the person playing white.
    CPlayerDlg *white = first->IsWhite() ? first : second;
    const std::string name = view_->Header().white.name;
    auto editing = [&] { return first->IsEditing() || second->IsEditing(); };
    // The edit was dropped: the name typed into it is neither shown nor the
    // game's.
    auto dropped = [&] { return !editing() && white->GetNameText() == name && view_->Header().white.name == name; };
    auto editPlayers = [&] {
        view_->OnMenuCommand(CSinglePlayerMenu::kPlayers);
        Settle(20);
        ASSERT_TRUE(editing());
    };
    auto chessSets = [&] { return view_->Dialogs().SetChooser() != nullptr; };
    auto pgnFile = [&] { return view_->Dialogs().PgnFile() != nullptr; };
    auto famousGames = [&] { return view_->Dialogs().HistoricalGames() != nullptr; };
    auto openDialog = [&](int command, const std::function<bool()> &isOpen) {
        view_->OnMenuCommand(command);
        Settle(20);
        ASSERT_TRUE(isOpen()) << "the dialog opened";
    };
    // The windows of the game itself are no boxes: the player panels, the
    // move list and the captured pieces stay under every Escape.
    auto gamesOwnWindowsShown = [&] {
        for (CPane *window : {static_cast<CPane *>(first), static_cast<CPane *>(second),
                              static_cast<CPane *>(view_->MoveList()), static_cast<CPane *>(view_->CapturedView())})
            if (!window || !window->IsVisible())
                return false;
        return true;
    };
    auto moveInfoShown = [&] { return view_->MoveInfo() && view_->MoveInfo()->IsVisible(); };
    // Closed as its close button closes it: the bar offers it back.
    auto moveInfoClosed = [&] {
        return view_->MoveInfo() && !moveInfoShown() && view_->SidePanel()->Button(CTacticalView::kMoveInfoId);
    };
    // Move Information shown by a command of the menu, at the page of this
    // id (0: any).
    auto showMoveInfo = [&](int command, int pageId) {
        view_->OnMenuCommand(command);
        Settle(20);
        ASSERT_TRUE(moveInfoShown()) << "Move Information opened";
        CDialog *page = view_->MoveInfo()->Page(view_->MoveInfo()->CurrentTab());
        ASSERT_TRUE(pageId == 0 || (page && page->Id() == pageId)) << "at its page";
    };

    using Stand = std::pair<const char *, std::function<bool()>>;
    const struct Row {
        const char *open;
        std::function<void()> act;
        std::vector<Stand> afterEachEscape;
    } rows[] = {
        {"the players' edit, a name typed and the clock list open, the focus in the name",
         [&] {
             ASSERT_NO_FATAL_FAILURE(editPlayers());
             root->SetFocus(white->GetControl(CPlayerDlg::kNameId));
             for (char c : std::string("Zed"))
                 data_.h.Char(c);
             Settle(20);
             ASSERT_NE(white->GetNameText().find("Zed"), std::string::npos) << "typed into the name";
             ASSERT_NO_FATAL_FAILURE(openList(white, CPlayerDlg::kKindListId));
         },
         {{"the list closed, the edit stands",
           [&] { return !listOpen(white, CPlayerDlg::kKindListId) && white->IsEditing(); }},
          {"the edit dropped", dropped}}},
        {"the players' edit, the clock list open, the board holding the focus",
         [&] {
             ASSERT_NO_FATAL_FAILURE(editPlayers());
             ASSERT_NO_FATAL_FAILURE(openList(white, CPlayerDlg::kKindListId));
             root->SetFocus(view_); // a click on the board
             ASSERT_EQ(root->FocusPane(), view_);
         },
         {{"the list closed, the edit stands",
           [&] { return !listOpen(white, CPlayerDlg::kKindListId) && white->IsEditing(); }},
          {"the edit dropped", dropped}}},
        {"the chess sets",
         [&] { view_->OnMenuCommand(CSinglePlayerMenu::kChessSet); },
         {{"the chess sets closed", [&] { return !chessSets(); }}}},
        {"the chess sets, a player panel's read-only name holding the focus",
         [&] {
             view_->OnMenuCommand(CSinglePlayerMenu::kChessSet);
             root->SetFocus(white->GetControl(CPlayerDlg::kNameId)); // a click in the name
         },
         {{"the chess sets closed", [&] { return !chessSets(); }}}},
        {"New Game... with the white clock list open",
         [&] {
             view_->OnMenuCommand(CSinglePlayerMenu::kNewGameDialog);
             Settle(20);
             ASSERT_NO_FATAL_FAILURE(openList(view_->Dialogs().Game(), CGameDlg::kWhiteKindList));
         },
         {{"the list closed, the dialog stands",
           [&] {
               CDialog *dialog = view_->Dialogs().Game();
               return dialog && !listOpen(dialog, CGameDlg::kWhiteKindList);
           }},
          {"the dialog closed", [&] { return !view_->Dialogs().Game(); }}}},
        {"the options",
         [&] { view_->OnMenuCommand(CSinglePlayerMenu::kOptions); },
         {{"the options closed", [&] { return !view_->Dialogs().Options(); }}}},
        {"the opponents' editor",
         [&] { view_->OnMenuCommand(CSinglePlayerMenu::kCreateOpponent); },
         {{"the editor closed", [&] { return !view_->Dialogs().CreateOpponent(); }}}},
        {"the player's record",
         [&] { view_->OnMenuCommand(CSinglePlayerMenu::kRecord); },
         {{"the record closed", [&] { return !view_->ProfileDialog(); }}}},
        {"the credits",
         [&] { view_->OnMenuCommand(CSinglePlayerMenu::kCredits); },
         {{"the credits closed", [&] { return !view_->Dialogs().Credits(); }}}},
        {"the set-up palette, the board cleared",
         [&] {
             view_->OnMenuCommand(CSinglePlayerMenu::kSetUpPosition);
             Settle(20);
             CSetupControl *setup = view_->SetupControl();
             ASSERT_NE(setup, nullptr);
             ASSERT_NO_FATAL_FAILURE(clickOn(setup->GetControl(CSetupControl::kClear)));
             ASSERT_EQ(setup->Position().CountPiecesOfColor(chess::kWhite), 0) << "the board cleared";
         },
         // Cancelled: OK would have refused the empty board in a box.
         {{"the palette left, the game's board back",
           [&] {
               return !view_->SetupControl() && data_.BoxText().empty() &&
                      view_->Model().GetBoard().CountPiecesOfColor(chess::kWhite) == 16;
           }}}},
        {"the chess sets, then the players' edit in front of them",
         [&] {
             view_->OnMenuCommand(CSinglePlayerMenu::kChessSet);
             ASSERT_NO_FATAL_FAILURE(editPlayers());
         },
         {{"the edit dropped, the chess sets stand", [&] { return dropped() && chessSets(); }},
          {"the chess sets closed", [&] { return !chessSets(); }}}},
        {"the captured pieces, closed and brought back by the bar's button (the game's own: Escape asks at once)",
         [&] {
             view_->ReceiveEvent({UM_DIALOG_CLOSED, CTacticalView::kCapturedId, 0}); // its close button
             Settle(20);
             ASSERT_NO_FATAL_FAILURE(clickOn(view_->SidePanel()->Button(CTacticalView::kCapturedId)));
             ASSERT_TRUE(gamesOwnWindowsShown());
         },
         {}},
        {"the file dialog of Load",
         [&] { openDialog(CSinglePlayerMenu::kLoadGame, pgnFile); },
         {{"the file dialog closed", [&] { return !pgnFile(); }}}},
        {"the file dialog of Save",
         [&] { openDialog(CSinglePlayerMenu::kSaveGame, pgnFile); },
         {{"the file dialog closed", [&] { return !pgnFile(); }}}},
        {"the famous games",
         [&] { openDialog(CSinglePlayerMenu::kFamousGames, famousGames); },
         {{"the famous games closed", [&] { return !famousGames(); }}}},
        // Move Information, from each of the Info menu's commands and the
        // bar's button, is a box like the others.
        {"Move Information from the menu",
         [&] { showMoveInfo(CSinglePlayerMenu::kMoveInformation, 0); },
         {{"Move Information closed", moveInfoClosed}}},
        {"Move Information from the bar's button",
         [&] {
             ASSERT_NO_FATAL_FAILURE(clickOn(view_->SidePanel()->Button(CTacticalView::kMoveInfoId)));
             ASSERT_TRUE(moveInfoShown()) << "the bar's button opened it";
         },
         {{"Move Information closed", moveInfoClosed}}},
        {"the engine's thinking",
         [&] { showMoveInfo(CSinglePlayerMenu::kThinking, CTacticalView::kThinkingPageId); },
         {{"Move Information closed", moveInfoClosed}}},
        {"the opening book",
         [&] { showMoveInfo(CSinglePlayerMenu::kOpeningBook, CTacticalView::kOpeningBookPageId); },
         {{"Move Information closed", moveInfoClosed}}},
        {"the advice, seconds typed into its field, the focus there",
         [&] {
             ASSERT_NO_FATAL_FAILURE(showMoveInfo(CSinglePlayerMenu::kAdvice, CTacticalView::kNltPageId));
             CPane *seconds = view_->MoveInfoWindow().NltPage()->GetControl(CNLTDisplayDlg::kNumberId);
             ASSERT_NO_FATAL_FAILURE(clickOn(seconds));
             ASSERT_EQ(root->FocusPane(), seconds);
             data_.h.Char('7');
             Settle(20);
         },
         {{"Move Information closed", moveInfoClosed}}},
        {"Move Information over the chess sets",
         [&] {
             view_->OnMenuCommand(CSinglePlayerMenu::kChessSet);
             ASSERT_NO_FATAL_FAILURE(showMoveInfo(CSinglePlayerMenu::kMoveInformation, 0));
         },
         {{"Move Information closed, the chess sets stand", [&] { return moveInfoClosed() && chessSets(); }},
          {"the chess sets closed", [&] { return !chessSets(); }}}},
        {"a note being written, the focus in its text",
         [&] {
             ASSERT_NO_FATAL_FAILURE(showMoveInfo(CSinglePlayerMenu::kAnnotations, CTacticalView::kAnnotationPageId));
             CAnnotationDlg *notes = view_->MoveInfoWindow().AnnotationPage();
             ASSERT_NO_FATAL_FAILURE(clickOn(notes->GetControl(CAnnotationDlg::kEditId)));
             ASSERT_TRUE(notes->IsEditable());
             ASSERT_EQ(root->FocusPane(), notes->GetControl(CAnnotationDlg::kTextId)) << "the text takes the keys";
             for (char c : std::string("Zed"))
                 data_.h.Char(c);
             Settle(20);
         },
         {{"Move Information closed, the note kept as it is written",
           [&] {
               CAnnotationDlg *notes = view_->MoveInfoWindow().AnnotationPage();
               auto *text = notes->GetControlAs<CEditPane>(CAnnotationDlg::kTextId);
               return moveInfoClosed() && notes->IsEditable() && text && text->GetText() == "Zed";
           }}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.open);
        ASSERT_NO_FATAL_FAILURE(row.act());
        for (const Stand &stand : row.afterEachEscape) {
            escape();
            EXPECT_TRUE(stand.second()) << stand.first;
            EXPECT_EQ(data_.BoxText(), "") << "asked with something open, after: " << stand.first;
        }
        escape(); // nothing open now
        EXPECT_EQ(data_.BoxText(), CDisplay::GetString(IDS_VIEW_EXITQUESTION)) << "the leave question, at last";
        EXPECT_TRUE(gamesOwnWindowsShown()) << "the game's own windows stand";
        CloseBox(IDNO);
        EXPECT_EQ(screen_->GameView(), view_);
        if (HasFailure())
            return;
    }
}
