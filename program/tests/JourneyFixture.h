#pragma once

// The adventure journeys' fixture: the game as it runs (the main screen, the
// adventure chooser, the screen and its dialogs on the real device under
// Xvfb, a test clock), started once per test at the chooser with the games
// against the stand-in engine, and the player's clicks and keys sent where
// the buttons are drawn. AdventureJourneyTest.cpp (chapter 1's road) and
// ChapterJourneyTest.cpp (every chapter's journey from its data) use it.

#include "adventure/map/FrameControl.h"
#include "adventure/map/Location.h"
#include "adventure/map/MapControl.h"
#include "adventure/map/StoreDialog.h"
#include "adventure/screen/AcceptDlg.h"
#include "adventure/screen/ChapterScores.h"
#include "adventure/screen/ScenarioLauncher.h"
#include "adventure/screen/ScenarioView.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "chess/ChessNotate.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "program/MainScreenStart.h"
#include "scenario/Artifact.h"
#include "scenario/Challenge.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/Scenario.h"
#include "training/ChessDrillView.h"
#include "training/ChessProblemView.h"
#include "training/DrillMessageBox.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/dialogs/Dialog.h"
#include "ui/testing/GameWindow.h"
#include "ui/testing/InjectedInput.h"
#include "ui/testing/ScratchGameFolder.h"
#include "views/ChessGameView.h"
#include "views/dialogs/FileDlg.h"
#include "views/screens/ChooseScreen.h"
#include "views/screens/MainScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace journey {

namespace fs = std::filesystem;

// A frame every 40 ms, drawn again once its notifications are delivered
// (the king walks as he is drawn); a click is followed by a frame.
class AdventureJourney : public ::testing::Test, protected scratch::InjectedInput {
protected:
    AdventureJourney() : InjectedInput(Pace{.frameMs = 40, .clickSettleMs = 40, .redrawAfterDelivery = true}) {}
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        root_ = scratch::MakeTempGameFolder("journey");
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "res");
        const fs::path source = fs::path(VC_SOURCE_DIR) / "res";
        // The games are played against the stand-in engine.
        std::string app = scratch::ReadFile(source / "VornalChess.ini");
        const std::string engine = "Engine=engine\\Ostrel";
        const size_t at = app.find(engine);
        ASSERT_NE(at, std::string::npos);
        app.replace(at, engine.size(), std::string("Engine=") + VC_PLAYING_ENGINE);
        std::ofstream(root_ / "res" / "VornalChess.ini", std::ios::binary) << app;
        old_ = fs::current_path();
        fs::current_path(root_); // saved adventures go to "Saved Games" here
        ASSERT_NO_FATAL_FAILURE(
            scratch::OpenGameWindow(root_,
                                    "[3dSettings]\nmultisample=0\n[User]\nName=\"Tester\"\n[MainChooser]\nIntroSeen=1\n"
                                    "[TestFeatures]\nScenarioStats=1\n[ChessGameView]\nViewMode=2d\n" +
                                        MoreUserIni(),
                                    "journey", pump_, window_, display_, ClockServices()));
        InjectInto(display_.get());
        main_ = static_cast<CMainScreen *>(StartMainScreen(display_.get(), 1024, 768, CMainScreen::kLaunchChooser));
        ASSERT_NE(main_, nullptr);
    }
    void TearDown() override
    {
        unsetenv("STANDIN_MOVES");
        launcher_.reset();
        if (main_)
            EndMainScreen(display_.get(), main_);
        if (!old_.empty())
            fs::current_path(old_);
        scratch::CloseGameWindow(root_, window_, display_);
    }
    // More of User.ini for a test of its own (the lands it has won).
    virtual std::string MoreUserIni() const { return {}; }
    std::string Log() const { return scratch::ReadFile(root_ / "log.txt"); }
    // With JOURNEY_SHOTS naming a folder, the screen as it stands is written
    // there as NN-name.png, for a person to look at the journey.
    void Shot(const char *name)
    {
        const char *folder = std::getenv("JOURNEY_SHOTS");
        if (!folder || !*folder)
            return;
        Tick();
        char file[16];
        std::snprintf(file, sizeof file, "%02d-", ++shots_);
        display_->Device()->DumpBackBuffer((fs::path(folder) / (file + std::string(name) + ".png")).string());
    }
    // Nothing went wrong on the way: no error, no engine lost or out of step.
    void ExpectCleanLog() const
    {
        const std::string log = Log();
        for (const char *sign : {"[ERROR]", "[Error]", "was dropped"})
            EXPECT_EQ(log.find(sign), std::string::npos) << sign << "\n" << log;
    }
    // A click in the middle of a pane (a button of the frame).
    void ClickMiddle(CPane *pane)
    {
        ASSERT_NE(pane, nullptr);
        for (int i = 0; i < 10; ++i)
            Tick();
        Click(pane->X() + pane->Width() / 2, pane->Y() + pane->Height() / 2);
    }
    // A click on a row of a list (the popup menu).
    void ClickRow(CPane *pane, int row)
    {
        auto *list = dynamic_cast<CListControl *>(pane);
        ASSERT_NE(list, nullptr);
        ASSERT_LT(row, list->RowCount());
        const int y =
            list->Y() + list->TopMargin() + (row - list->TopRow()) * list->RowHeight() + list->RowHeight() / 2;
        Click(list->X() + list->Width() / 2, y);
    }
    // The player's click on a place of the map, scrolled into sight: the
    // first point of its picture that is not under the frame.
    void ClickPlaceOnMap(const char *place)
    {
        LocationClass *location = View()->Scenario()->FindLocation(place);
        ASSERT_NE(location, nullptr) << place;
        View()->Map()->CenterOnLocation(location->GetIndex());
        Tick();
        CLocation *pane = View()->Map()->FindLocation(location->GetIndex());
        ASSERT_NE(pane, nullptr) << place;
        CRootPane *root = CRootPane::Of(display_.get());
        for (int y = pane->Y(); y < pane->Y() + pane->Height(); y += 2)
            for (int x = pane->X(); x < pane->X() + pane->Width(); x += 2)
                if (pane->HitTest(x, y) && !View()->Frame()->HitTest(x, y) && root->FindTopPaneAt(x, y, nullptr)) {
                    Click(x, y);
                    return;
                }
        FAIL() << place << " cannot be clicked";
    }
    // A click in the middle of a dialog's control.
    void Press(CDialog *dialog, int id)
    {
        ASSERT_NE(dialog, nullptr);
        CPane *control = dialog->GetControl(id);
        ASSERT_NE(control, nullptr) << "control " << id;
        for (int i = 0; i < 10; ++i) // dialogs fade in; a button takes clicks once drawn
            Tick();
        Shot(("press" + std::to_string(id)).c_str());
        Click(control->X() + control->Width() / 2, control->Y() + control->Height() / 2);
    }
    // The player's move dropped on a challenge view's board.
    static void Drop(CTacticalView *view, const char *coordinates)
    {
        ChessMoveClass move;
        ChessNotateClass::ConvSimpleStringToMove(coordinates, move);
        Drop(view, move);
    }
    static void Drop(CTacticalView *view, const ChessMoveClass &move)
    {
        const BoardEvent drop = BoardEvent::Move(kBoardPieceDropped, move.GetSourceRow(), move.GetSourceCol(),
                                                 move.GetDestRow(), move.GetDestCol());
        view->ReceiveEvent({UM_COMMAND, CTacticalView::kBoardId, intptr_t(drop.Pack())});
    }
    static std::string Fen(CChessGameView *view)
    {
        char fen[ChessNotateClass::kForsytheSize] = "";
        ChessNotateClass::GenerateForsytheString(view->Model().GetBoard(), fen);
        return fen;
    }
    // Plays the player's moves in a game against the stand-in engine (whose
    // replies STANDIN_MOVES scripted), then closes the victory dialog.
    void WinGame(CChessGameView *game, std::initializer_list<const char *> moves)
    {
        WinGame(game, std::vector<std::string>(moves.begin(), moves.end()));
    }
    void WinGame(CChessGameView *game, const std::vector<std::string> &moves)
    {
        for (const std::string &move : moves) {
            for (int i = 0; i < 500 && !(game->IsAnswered() && game->HumanToMove() && !game->IsDecided() &&
                                         !(game->Board() && game->Board()->IsAnimating()));
                 ++i) {
                // The engine is a process of its own; its lines are delivered.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                Send(UM_ENGINE_DATA, reinterpret_cast<intptr_t>(game), CTacticalView::kEngineControlId);
                Tick(20);
            }
            ASSERT_TRUE(game->HumanToMove()) << move << " in " << Fen(game) << "\n" << Log();
            Drop(game, move.c_str());
        }
        for (int i = 0; i < 50 && !game->ResultDialog(); ++i)
            Tick();
        ASSERT_NE(game->ResultDialog(), nullptr) << Fen(game) << "\n" << Log();
        EXPECT_EQ(game->ResultDialog()->Id(), CTacticalView::kVictoryId);
        Press(game->ResultDialog(), IDOK);
        EXPECT_EQ(View()->RunningView(), nullptr);
    }
    // Closes the box with the challenge's result text, once the map has
    // played what the result set off.
    void ReadResult()
    {
        CDialog *box = nullptr;
        for (int i = 0; i < 400 && !(box = dynamic_cast<CDialog *>(CRootPane::Of(display_.get())->MessageBoxPane()));
             ++i)
            Tick(50);
        ASSERT_NE(box, nullptr) << Log();
        Press(box, 1);
    }
    // Saved through the frame's Options with the player's clicks and keys:
    // the menu's first row, the suggested name replaced by the one typed, OK.
    void SaveThroughOptions(const std::string &name)
    {
        ClickMiddle(View()->Frame()->StrategicPanel()->Button(CScenarioView::kOptionsCommand));
        CPane *menu = CRootPane::Of(display_.get())->PopupMenuPane();
        ASSERT_NE(menu, nullptr);
        ClickRow(menu, 0); // "Save the adventure"
        auto *save = dynamic_cast<CFileDlg *>(View()->FileDialog());
        ASSERT_NE(save, nullptr);
        auto *nameField = save->GetControlAs<CEditPane>(CFileDlg::kNameId);
        ASSERT_NE(nameField, nullptr);
        for (size_t i = nameField->GetText().size(); i > 0; --i)
            Send(WM_CHAR, platform::VK_BACK, 0);
        for (const char c : name)
            Send(WM_CHAR, c, 0);
        ASSERT_EQ(nameField->GetText(), name);
        Press(save, IDOK);
        ASSERT_TRUE(fs::exists(root_ / "Saved Games" / (name + ".vcg"))) << Log();
    }
    // The same, and the box that says so waited out (it closes by itself).
    void SaveAs(const std::string &name)
    {
        ASSERT_NO_FATAL_FAILURE(SaveThroughOptions(name));
        for (int i = 0; i < 25 && CRootPane::Of(display_.get())->MessageBoxPane(); ++i)
            Tick(100);
        ASSERT_EQ(CRootPane::Of(display_.get())->MessageBoxPane(), nullptr);
    }
    // Left with the frame's Leave and a Yes: back in the chooser.
    void LeaveToChooser()
    {
        ClickMiddle(View()->Frame()->StrategicPanel()->Button(CScenarioView::kLeaveCommand));
        Press(dynamic_cast<CDialog *>(CRootPane::Of(display_.get())->MessageBoxPane()), 6);
        ASSERT_EQ(View(), nullptr);
        ASSERT_NE(main_->ChooseScreen(), nullptr);
    }
    // Loaded from the chooser's Load: the name in the file dialog, OK, the
    // cut-scene waited out.
    void LoadFromChooser(const std::string &name)
    {
        CChooseScreen *chooser = main_->ChooseScreen();
        ASSERT_NE(chooser, nullptr);
        Press(chooser, CChooseScreen::kLoadButton);
        CFileDlg *load = chooser->FileDialog();
        ASSERT_NE(load, nullptr);
        load->GetControlAs<CEditPane>(CFileDlg::kNameId)->SetText(name.c_str());
        Press(load, IDOK);
        EnterChapter();
    }
    CScenarioView *View() const
    {
        if (launcher_)
            return launcher_->View();
        return dynamic_cast<CScenarioView *>(main_->ScenarioView());
    }
    // Waits out the cut-scene and closes it with a click.
    void EnterChapter()
    {
        ASSERT_NE(View(), nullptr) << Log();
        for (int i = 0; i < 400 && !View()->Map()->IsLoaded(); ++i)
            Tick(100);
        Tick();
        Click(512, 400);
        ASSERT_EQ(View()->CutsceneDialog(), nullptr);
    }
    // The map's report of a click on the place, scrolled into sight as a
    // player would have it; returns its index.
    int ClickPlace(const char *place)
    {
        LocationClass *location = View()->Scenario()->FindLocation(place);
        EXPECT_NE(location, nullptr) << place;
        const int index = location ? location->GetIndex() : 0;
        View()->Map()->CenterOnLocation(index);
        View()->ReceiveEvent({UM_COMMAND, CScenarioView::kMapId, intptr_t((index << 16) | 2)});
        return index;
    }
    void WalkTo(const char *place)
    {
        const int index = ClickPlace(place);
        for (int i = 0; i < 1500 && View()->CurrentLocation() != index; ++i)
            Tick(82);
        ASSERT_EQ(View()->CurrentLocation(), index) << place;
    }

    fs::path root_, old_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    CMainScreen *main_ = nullptr;
    std::unique_ptr<CScenarioLauncher> launcher_; // the adventure switch's
    int shots_ = 0;
};

} // namespace journey
