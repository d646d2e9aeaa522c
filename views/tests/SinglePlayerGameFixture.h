#pragma once

// The single-player game as its tests drive it: the main screen with a
// fresh User.ini, "Play the Computer" clicked, a stand-in engine (or
// Ostrel) that logs every line it is sent, pieces dragged with the
// pointer's moves in between, frames stepped on the test's clock.

#include "views/SinglePlayerGameView.h"

#include "board/BoardControl2d.h"
#include "board/ChessPiece.h"
#include "enginelink/EngineControl.h"
#include "ui/dialogs/MessageBox.h"
#include "views/SinglePlayerMenu.h"
#include "views/screens/MainChooser.h"
#include "views/screens/MainScreen.h"
#include "views/tests/GameData.h"
#include "views/tests/GameViewDriver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace single_player_test {

namespace fs = std::filesystem;

inline uint32_t g_chessNow = 1000;
inline uint32_t ChessClock() { return g_chessNow; }

// The user INI of a first start, with the flat board (its squares are
// easy to find) and the clock the test wants.
inline std::string UserIni(const std::string &more = "") { return "[SinglePlayerGameView]\nViewMode=2d\n" + more; }

class SinglePlayerGameTest : public ::testing::Test {
protected:
    explicit SinglePlayerGameTest(const std::string &user = UserIni()) : data_(user)
    {
        log_ = (fs::path(data_.h.ResFolder()) / "engine_lines.txt").string();
        setenv("STANDIN_LOG", log_.c_str(), 1);
        control_ = (fs::path(data_.h.ResFolder()) / "engine_control.txt").string();
        setenv("STANDIN_CONTROL", control_.c_str(), 1);
        records_ = (fs::path(data_.h.ResFolder()) / "standin_lines").string();
        fs::create_directories(records_);
        setenv("STANDIN_LINES", records_.c_str(), 1);
        data_.App()->SetValue("App", "Engine", VC_PLAYING_ENGINE);
        CGameTimer::SetTickSource(ChessClock);
        screen_ = new CMainScreen(data_.Display());
        screen_->SetQuitHandler([this] { ++quits_; });
        data_.Display()->AddPane(screen_);
    }
    ~SinglePlayerGameTest() override
    {
        delete screen_;
        for (const char *name : {"STANDIN_LOG", "STANDIN_MOVES", "STANDIN_CONTROL", "STANDIN_DRAW", "STANDIN_DRAW_AT",
                                 "STANDIN_HINT", "STANDIN_PONDER", "STANDIN_STATE", "STANDIN_SLOW", "STANDIN_SEED",
                                 "STANDIN_REFUSE", "STANDIN_QUIT_MS", "STANDIN_LINES"})
            unsetenv(name);
        CGameTimer::SetTickSource(nullptr);
    }

    // The menu, then its "Play the Computer" button, clicked.
    CSinglePlayerGameView *StartFromTheMenu()
    {
        screen_->Init(1024, 768);
        CMainChooser *menu = screen_->MainChooser();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        CPane *play = menu->GetControl(CMainScreen::kLaunchGame);
        EXPECT_NE(play, nullptr);
        Settle(200);
        data_.h.MouseMove(play->X() + 20, play->Y() + 20);
        data_.h.Click(play->X() + 20, play->Y() + 20);
        Settle(50);
        view_ = screen_->GameView();
        EXPECT_NE(view_, nullptr) << "the game view replaced the menu";
        return view_;
    }

    // Frame ticks on the test's clock, the engine's wake-ups delivered.
    void Step() { game_view_test::Step(data_.h, view_ && screen_->GameView() == view_ ? view_ : nullptr, &g_chessNow); }
    void Settle(int ms)
    {
        game_view_test::Settle([this] { Step(); }, ms);
    }
    // Steps until the condition holds; false after a few real seconds.
    template <class F> bool WaitFor(F condition, int seconds = 10)
    {
        return game_view_test::WaitFor([this] { Step(); }, condition, seconds);
    }

    // Waits for what another process writes (a stand-in engine's record)
    // without a frame, so the game stands meanwhile; false after a few
    // real seconds.
    template <class F> bool WaitForRecord(F condition, int seconds = 10)
    {
        return game_view_test::WaitFor([] {}, condition, seconds);
    }

    CBoardControl2d *Board() { return dynamic_cast<CBoardControl2d *>(view_->Board()); }

    // Drags the piece on `from` to `to` ("e2", "e4") with the pointer's
    // moves in between, as a hand does.
    void Drag(const char *from, const char *to)
    {
        auto rc = [](const char *s) { return std::pair<int, int>{8 - (s[1] - '0'), s[0] - 'a'}; };
        auto [fr, fc] = rc(from);
        auto [tr, tc] = rc(to);
        CBoardControl2d *board = Board();
        ASSERT_NE(board, nullptr);
        CChessPiece *piece = board->SpriteAt(fr, fc);
        ASSERT_NE(piece, nullptr) << "a piece on " << from;
        const PanePoint anchor = piece->GetAnchor();
        const GridPoint target = board->Geometry().SquareCentre(tr, tc);
        const int x0 = anchor.x, y0 = anchor.y - 8;
        const int dx = target.x - anchor.x, dy = target.y - anchor.y;
        data_.h.MouseMove(x0, y0);
        data_.h.LButtonDown(x0, y0);
        data_.h.Pump();
        for (int i = 1; i <= 8; ++i) {
            data_.h.MouseMove(x0 + dx * i / 8, y0 + dy * i / 8, true);
            data_.h.Pump();
        }
        data_.h.LButtonUp(x0 + dx, y0 + dy);
        data_.h.Pump();
    }
    // Asks the next engine to misbehave once ("illegal", "empty", "die", "silent").
    void Misbehave(const char *word) { std::ofstream(control_) << word << "\n"; }
    // The lines the engine was sent so far.
    std::vector<std::string> EngineLines() { return game_view_test::FileLines(log_); }
    int Count(const std::string &wanted) { return game_view_test::CountLines(log_, wanted); }
    // The centiseconds of every "time" line sent so far.
    std::vector<int> TimeLines()
    {
        std::vector<int> out;
        for (const std::string &line : EngineLines())
            if (line.rfind("time ", 0) == 0)
                out.push_back(std::atoi(line.c_str() + 5));
        return out;
    }
    // The lines the engine `pid` has read, by its own record.
    std::vector<std::string> ReadBy(int pid)
    {
        return game_view_test::FileLines(records_ + "/" + std::to_string(pid) + ".txt");
    }
    // The engine the game talks to has read every line it was sent, by its
    // own record (with none, the last one read them all before its "quit"
    // ended it): what the game told the engines is in their records. A
    // line sent is only in the record once the engine has read it.
    bool EngineHasReadAll()
    {
        CEngineControl *engine = view_ ? view_->EngineControl() : nullptr;
        return !engine || int(ReadBy(EnginePid()).size()) == engine->GetWinboard()->LinesSent();
    }
    int Plies() { return view_->Model().GetMoveCount(); }
    // The Resign command, answered "yes" as the player answers its question.
    void Resign()
    {
        view_->OnMenuCommand(CSinglePlayerMenu::kResign);
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(IDYES);
        Settle(20);
    }
    bool BoxShown() { return data_.h.Root()->MessageBoxPane() != nullptr; }
    // Answers the box shown, if one is.
    void CloseBox(int button = IDOK)
    {
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(button);
        Settle(20);
    }
    int EnginePid()
    {
        CEngineControl *engine = view_ ? view_->EngineControl() : nullptr;
        return engine && engine->GetWinboard()->Process() ? engine->GetWinboard()->Process()->ProcessId() : -1;
    }

    GameData data_;
    std::string log_, control_;
    std::string records_; // each engine's own record of the lines it read: <pid>.txt
    CMainScreen *screen_ = nullptr;
    CSinglePlayerGameView *view_ = nullptr;
    int quits_ = 0;
};

} // namespace single_player_test
