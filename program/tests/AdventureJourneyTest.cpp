// A player's first hour in chapter 1, in the game as it runs (the main
// screen, the adventure chooser, the screen and its dialogs on the real
// device under Xvfb, a test clock): chapter 1 picked in the chooser, the
// farewell read, the walk to the market and a pawn bought, the adventure
// saved through the file dialog, left with a Yes, loaded again from the
// chooser where it was left, and on from there to the abbey, whose problem is
// solved, and to the Greenwood, whose game is won against the stand-in
// engine; and, in a second run, from the mill to the end of the chapter.
// Clicks are sent where the buttons are drawn.

#include "display/StringIds.h"
#include "program/tests/JourneyFixture.h"

#include <gtest/gtest.h>

using journey::AdventureJourney;
namespace fs = std::filesystem;

TEST_F(AdventureJourney, ChapterOneFromTheChooserToTheMarketSavedLeftLoadedThenAProblemSolvedAndAGameWon)
{
    // The chooser: chapter 1.
    CChooseScreen *chooser = main_->ChooseScreen();
    ASSERT_NE(chooser, nullptr);
    Press(chooser, CChooseScreen::kFirstChapterButton);
    EnterChapter();

    // The farewell at home: sixty crowns and four pawns.
    CAcceptDlg *story = View()->AcceptDialog();
    ASSERT_NE(story, nullptr);
    Press(story, CAcceptDlg::kYesId);
    InventoryClass *inventory = &View()->Scenario()->GetPlayerInventory();
    EXPECT_EQ(inventory->gold, 60);
    EXPECT_EQ(inventory->retinue[6], 4);

    // Over the mill to the market, and into it.
    WalkTo("Millbrook");
    Press(View()->AcceptDialog(), CAcceptDlg::kNoId); // not the miller's count today
    WalkTo("Tollmarket");
    Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
    CStoreDialog *store = View()->StoreDialog();
    ASSERT_NE(store, nullptr);
    int pawn = 0;
    for (const CDialog::ControlNode &node : store->Controls())
        if (auto *item = dynamic_cast<CStoreItemButton *>(node.control);
            item && item->side == 0 && item->item == 6 && !item->decoration && !item->exchange)
            pawn = item->Id();
    ASSERT_NE(pawn, 0);
    store->ReceiveEvent({UM_COMMAND, pawn, 1}); // the pawn on the shelf, as its button tells
    Press(store, IDOK);                         // Trade
    EXPECT_EQ(inventory->retinue[6], 5);
    const int gold = inventory->gold;
    EXPECT_LT(gold, 60);
    Press(store, IDCANCEL); // Leave
    ASSERT_EQ(View()->StoreDialog(), nullptr);

    // Saved as "Journey" with the player's clicks and keys: the frame's
    // Options button, the menu's first row, the name typed, OK.
    ASSERT_NO_FATAL_FAILURE(SaveThroughOptions("Journey"));
    EXPECT_EQ(View()->FileDialog(), nullptr);
    // The box that says so closes by itself two seconds later, and the map
    // answers the next click: the king sets off for the mill.
    CRootPane *root = CRootPane::Of(display_.get());
    ASSERT_NE(root->MessageBoxPane(), nullptr);
    EXPECT_EQ(root->FocusPane(), root->MessageBoxPane()) << "Escape and Enter reach it";
    for (int i = 0; i < 19; ++i)
        Tick(100);
    EXPECT_NE(root->MessageBoxPane(), nullptr) << "shown for two seconds";
    for (int i = 0; i < 3; ++i)
        Tick(100);
    ASSERT_EQ(root->MessageBoxPane(), nullptr) << "the saving box closed by itself";
    EXPECT_EQ(root->ModalPane(), nullptr);
    ClickPlaceOnMap("Millbrook");
    const int mill = View()->Scenario()->FindLocation("Millbrook")->GetIndex();
    EXPECT_EQ(View()->WalkTarget(), mill) << "the king walks";
    for (int i = 0; i < 1500 && View()->CurrentLocation() != mill; ++i)
        Tick(82);
    ASSERT_EQ(View()->CurrentLocation(), mill);
    Press(View()->AcceptDialog(), CAcceptDlg::kNoId);

    // Left with a Yes: back in the chooser.
    ClickMiddle(View()->Frame()->StrategicPanel()->Button(CScenarioView::kLeaveCommand));
    CDialog *question = dynamic_cast<CDialog *>(CRootPane::Of(display_.get())->MessageBoxPane());
    Press(question, 6);
    ASSERT_EQ(View(), nullptr);
    // The adventure torn down wrote its statistics report.
    std::ifstream stats(root_ / "ScenarioStats.TXT", std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(stats)), {});
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 58) << report;
    EXPECT_NE(report.find("Scenario Name,\"The Vale of Hearthford\""), std::string::npos) << report;
    chooser = main_->ChooseScreen();
    ASSERT_NE(chooser, nullptr);

    // Loaded from the chooser: at the market with the pawn and the purse.
    Press(chooser, CChooseScreen::kLoadButton);
    CFileDlg *load = chooser->FileDialog();
    ASSERT_NE(load, nullptr);
    load->GetControlAs<CEditPane>(CFileDlg::kNameId)->SetText("Journey");
    Press(load, IDOK);
    EnterChapter();
    EXPECT_EQ(View()->Scenario()->GetCurrentLocation()->GetNickname(), std::string("Tollmarket"));
    inventory = &View()->Scenario()->GetPlayerInventory();
    EXPECT_EQ(inventory->retinue[6], 5);
    EXPECT_EQ(inventory->gold, gold);

    // On by the mill and the inn to the abbey, where the first page's
    // problem is solved with the back-rank mate.
    for (const char *place : {"Millbrook", "Crossroads"}) {
        WalkTo(place);
        Press(View()->AcceptDialog(), CAcceptDlg::kNoId);
    }
    WalkTo("Abbey");
    Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
    auto *problem = dynamic_cast<CChessProblemView *>(View()->RunningView());
    ASSERT_NE(problem, nullptr) << Log();
    // Its Leave asks whether to give it up for the map (not the main menu).
    EXPECT_STREQ(problem->Bar().ExitQuestion().c_str(), CDisplay::GetString(IDS_ADVENTURE_LEAVECHALLENGE));
    EXPECT_NE(problem->Bar().ExitQuestion().find("the map?"), std::string::npos) << problem->Bar().ExitQuestion();
    for (int i = 0; i < 10; ++i)
        Tick();
    Drop(problem, "b2b8"); // Qb8#
    EXPECT_EQ(problem->Verdict(), ChallengeProblemSolved);
    Press(problem->ResultDialog(), IDOK);
    EXPECT_EQ(View()->RunningView(), nullptr);
    EXPECT_EQ(inventory->gold, gold + 30);
    ReadResult();
    ChallengeClass *next = View()->Scenario()->FindLocation("Abbey")->GetCurrentChallenge();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(std::string(next->GetNickname()), "Library"); // the library opened

    // Back by the inn to the Greenwood, where the poachers are all taken by
    // the five pawns: the stand-in engine walks them into the pawns' way.
    setenv("STANDIN_MOVES", "h7h5,g7g6,e8d8", 1);
    WalkTo("Crossroads");
    Press(View()->AcceptDialog(), CAcceptDlg::kNoId);
    WalkTo("Greenwood");
    Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
    auto *game = dynamic_cast<CChessGameView *>(View()->RunningView());
    ASSERT_NE(game, nullptr) << Log();
    EXPECT_NE(game->Bar().ExitQuestion().find("the map?"), std::string::npos) << game->Bar().ExitQuestion();
    ASSERT_EQ(Fen(game), "4k3/5ppp/8/8/8/8/2PPPPP1/4K3 w - -"); // the pawns on their safest squares
    WinGame(game, {"g2g4", "g4h5", "h5g6", "g6f7"});
    EXPECT_EQ(inventory->gold, gold + 30 + 20);
    EXPECT_EQ(inventory->retinue[chess::kKnight], 1); // the forester's son, a knight
    ReadResult();
    EXPECT_EQ(std::string(View()->Scenario()->FindLocation("Greenwood")->GetCurrentChallenge()->GetNickname()),
              "LodgeThanks");

    ExpectCleanLog();
}

// The road's end, from the mill: the miller's three mates mend the bridge,
// the beacon captain's game wins the Ember, the miners' wager clears the
// rockfall to Kingsgate, the Ember burns the thorns, the Thorn Knight opens
// the road and the Warden, beaten in the keep, completes the chapter: the
// land flags and the score line are written and the game shows its closing
// screen. The retinue at the start is what the games before the mill (the
// test above plays two) would have won.
TEST_F(AdventureJourney, ChapterOneFromTheMillToTheWardenBeatenAndTheChapterCompleted)
{
    Press(main_->ChooseScreen(), CChooseScreen::kFirstChapterButton);
    EnterChapter();
    Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
    InventoryClass &inventory = View()->Scenario()->GetPlayerInventory();
    inventory.retinue[chess::kPawn] = 5;
    inventory.retinue[chess::kKnight] = 1;
    inventory.retinue[chess::kBishop] = 1;
    inventory.retinue[chess::kRook] = 1;

    // The miller's count: three mates in one before the sand runs out.
    WalkTo("Millbrook");
    Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
    auto *drill = dynamic_cast<CChessDrillView *>(View()->RunningView());
    ASSERT_NE(drill, nullptr) << Log();
    for (int solved = 0; solved < 3; ++solved) {
        for (int i = 0; i < 100 && drill->Drills()->State() != kDrillSolving; ++i)
            Tick();
        ASSERT_EQ(drill->Drills()->State(), kDrillSolving) << solved;
        Drop(drill, drill->Drills()->Drill().answer);
        Tick();
        ASSERT_NE(drill->MessageBox(), nullptr);
        ASSERT_EQ(drill->MessageBox()->Type(), kDrillRight);
        drill->ReceiveEvent({UM_COMMAND, CChessDrillView::kMessageBoxId, 0});
        Tick();
    }
    ASSERT_NE(drill->ResultDialog(), nullptr);
    Press(drill->ResultDialog(), IDOK);
    EXPECT_EQ(View()->RunningView(), nullptr);
    ReadResult(); // after the bridge is seen mended
    EXPECT_EQ(inventory.gold, 60 + 15);
    EXPECT_TRUE(View()->Scenario()->FindQuest("MendTheBridge")->IsComplete());

    // Past the market and the windmill to the Watchtower.
    for (const char *place : {"Tollmarket", "Windhill"}) {
        WalkTo(place);
        Press(View()->AcceptDialog(), CAcceptDlg::kNoId);
    }
    setenv("STANDIN_MOVES", "e8f8,d8d3,g8e7", 1);
    WalkTo("Watchtower");
    Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
    auto *game = dynamic_cast<CChessGameView *>(View()->RunningView());
    ASSERT_NE(game, nullptr) << Log();
    ASSERT_EQ(Fen(game), "3qk1n1/ppp2ppp/8/8/8/8/2PPPPP1/1N2KBR1 w - -");
    // The place's music plays through the game, the map's waits.
    auto mapMusic = [&] { return display_->IsMusicPlaying(const_cast<MusicTrack *>(&View()->MapMusic())); };
    EXPECT_TRUE(View()->IsChallengeMusic());
    EXPECT_FALSE(mapMusic());
    WinGame(game, {"g1h1", "h1h3", "h3d3", "d3d8"});
    ReadResult(); // after the beacon is seen lit
    EXPECT_FALSE(View()->IsChallengeMusic());
    EXPECT_TRUE(mapMusic());
    EXPECT_EQ(inventory.retinue[chess::kQueen], 1);
    ArtifactClass *ember = View()->Scenario()->FindArtifact("EmberKey");
    ASSERT_NE(ember, nullptr);
    EXPECT_EQ(View()->Scenario()->GetArtifactHeld(ember->GetIndex()), 1);

    // The miners' wager at Deepdelve: the rockfall to Kingsgate cleared.
    setenv("STANDIN_MOVES", "g7g5", 1);
    WalkTo("Deepdelve");
    Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
    game = dynamic_cast<CChessGameView *>(View()->RunningView());
    ASSERT_NE(game, nullptr) << Log();
    ASSERT_EQ(Fen(game), "r2qkb2/ppppp1pp/2n5/8/8/8/2PPPPP1/R2QKBN1 w Qq -");
    WinGame(game, {"e2e3", "d1h5"});
    ReadResult();

    // Kingsgate: the Ember burns the thorns, and the Thorn Knight comes.
    WalkTo("Kingsgate");
    Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
    Tick();
    EXPECT_EQ(std::string(View()->Scenario()->FindLocation("Kingsgate")->GetCurrentChallenge()->GetNickname()),
              "ThornKnight");
    for (int i = 0; i < 200 && View()->Map()->IsGraphicEventPending(); ++i) // the thorns wither
        Tick(50);
    EXPECT_EQ(View()->AcceptDialog(), nullptr); // he waits to be challenged
    ClickPlace("Kingsgate");
    ASSERT_NE(View()->AcceptDialog(), nullptr);
    setenv("STANDIN_MOVES", "d8c8", 1);
    Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
    game = dynamic_cast<CChessGameView *>(View()->RunningView());
    ASSERT_NE(game, nullptr) << Log();
    ASSERT_EQ(Fen(game),
              "r2qk1nr/ppppppp1/2b5/8/8/8/1PPPPPP1/R2QKBNR w KQkq -"); // his army before the player's at home
    WinGame(game, {"h1h8", "h8g8"});
    ReadResult();
    EXPECT_EQ(inventory.retinue[chess::kPawn], 7);
    EXPECT_EQ(inventory.retinue[chess::kKnight], 2);
    EXPECT_EQ(inventory.retinue[chess::kBishop], 2);

    // Up the royal road to the keep, and the Warden.
    setenv("STANDIN_MOVES", "a7a6,a6a5,b7b6", 1);
    WalkTo("Blackcrag");
    Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
    game = dynamic_cast<CChessGameView *>(View()->RunningView());
    ASSERT_NE(game, nullptr) << Log();
    ASSERT_EQ(Fen(game), "rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq -"); // all but one pawn
    WinGame(game, {"e2e4", "f1c4", "d1h5", "h5f7"});

    // The fireworks over the keep, then the finale (the Warden's reward
    // text and the chapter's score), and the chapter is over: the land
    // flags, the score line, and the closing screen.
    CDialog *finale = nullptr;
    for (int i = 0; i < 400 && !(finale = dynamic_cast<CDialog *>(CRootPane::Of(display_.get())->MessageBoxPane()));
         ++i) {
        Tick(50);
        if (i % 20 == 10)
            Shot("fireworks");
    }
    ASSERT_NE(finale, nullptr) << Log();
    Press(finale, IDOK);
    for (int i = 0; i < 20 && View(); ++i)
        Tick(50);
    Shot("closing");
    ASSERT_EQ(View(), nullptr) << Log();
    EXPECT_NE(main_->ExitDialog(), nullptr);
    CIniFile *user = display_->GetUserIni();
    EXPECT_EQ(user->GetInt("LandCompleted", "1", 0), 1);
    EXPECT_EQ(user->GetInt("LandEnabled", "2", 0), 1);
    EXPECT_EQ(user->GetInt("LandEnabled", "CurrentScenario", 0), 2);
    std::ifstream userFile(root_ / "res" / "User.ini", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(userFile)), {});
    EXPECT_NE(saved.find("[LandCompleted]"), std::string::npos) << saved;
    std::ifstream scoresFile(root_ / "res" / chapter_scores::kFileName, std::ios::binary);
    ASSERT_TRUE(scoresFile) << Log();
    const std::string scores((std::istreambuf_iterator<char>(scoresFile)), {});
    const size_t line = scores.find("Line1=");
    ASSERT_NE(line, std::string::npos) << scores;
    ChapterScore entry;
    ASSERT_TRUE(chapter_scores::ParseLine(scores.substr(line + 6, scores.find('\n', line) - line - 6), &entry))
        << scores;
    EXPECT_EQ(entry.name, "Tester");
    EXPECT_EQ(entry.chapter, 1);
    EXPECT_GT(entry.score, 0);

    ExpectCleanLog();
}

// The adventure switch ("--adventure 1") opens the screen over the main
// menu as the program does: the player's clicks reach the story and the
// map (not the menu under them), the king walks, and Leave asks before the
// adventure ends with its line in the log.
TEST_F(AdventureJourney, TheAdventureSwitchOverTheMainMenuTakesTheMapsClicksAndEndsWithLeave)
{
    EndMainScreen(display_.get(), main_); // the program's start: the main menu
    main_ = static_cast<CMainScreen *>(StartMainScreen(display_.get(), 1024, 768, 0));
    ASSERT_NE(main_->MainChooser(), nullptr);
    launcher_ = CScenarioLauncher::Start(display_.get(), "1");
    ASSERT_NE(View(), nullptr);
    EnterChapter();
    Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
    EXPECT_EQ(View()->Scenario()->GetPlayerInventory().gold, 60);

    ClickPlaceOnMap("Millbrook");
    const int mill = View()->Scenario()->FindLocation("Millbrook")->GetIndex();
    EXPECT_EQ(View()->WalkTarget(), mill) << "the map took the click";
    EXPECT_TRUE(View()->IsVisible());

    ClickMiddle(View()->Frame()->StrategicPanel()->Button(CScenarioView::kLeaveCommand));
    auto *question = dynamic_cast<CDialog *>(CRootPane::Of(display_.get())->MessageBoxPane());
    ASSERT_NE(question, nullptr) << "Leave asks first";
    Press(question, 6);
    EXPECT_NE(Log().find("adventure ended: left"), std::string::npos) << Log();
}
