// The "Open a Game" dialog of the game against the computer, driven with
// real X input on a first start in a window: the player chooses a game file
// of the saved-games folder, changes his mind and double clicks the folder
// beside it at a hand's pace, then presses Enter. The second click of that
// double click lands on the entered folder's game file, under the pointer,
// and used to choose it; the file chosen before used to stay chosen for the
// folder entered; either way Enter loaded a game never chosen there. Now
// nothing is chosen in the folder entered: Enter asks for a file ("Please
// choose a file first.") in a box over the dialog, the dialog stays with the
// folder listed once the box is closed, and the game is as it was. A double
// click on the folder's game file then loads it, which the move list and
// the player panels show.
//
// Then Save the Game from the same folder: a click on the game file there
// (the Name field shows its whole path), "my game" typed and Return. The
// click used to give the list the keys: the letters were dropped and the
// space pressed OK, appending the game to the file clicked. Now the name
// typed replaces the clicked file's name in the Name field, and Return
// writes "my game.pgn" beside it; the file clicked is untouched.
//
// Last, the folder of that save removed, Load again: the word that the
// folder is gone used to stand behind the dialog, which then took no click
// (each went to the hidden box) and, once Escape had closed it and the box
// was answered, left no pane with the keys. Now the box is in front, and
// once it is answered the dialog's Cancel closes it and Escape asks about
// the game.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// Design pixels (1024 x 768).
struct Area {
    int x0, y0, x1, y1;
};
// The main menu's "Play the Computer"; the bar's "Game" menu, the column of
// its items and where "Load" and "Save" stand in it.
constexpr int kPlayX = 512, kPlayY = 318;
constexpr int kGameMenuX = 45, kGameMenuY = 642;
constexpr Area kMenuItems{98, 210, 280, 660};
constexpr int kItemX = 188, kLoadY = 585, kSaveY = 615;
// The perspective board a first game shows.
constexpr Area kBoard{118, 147, 906, 722};
// What a game loaded changes: the first three rows of the move list, and
// the names and clock kinds on both player panels (not their clocks'
// figures).
constexpr Area kMoveList{870, 214, 1004, 272};
constexpr Area kPlayerNames[] = {{8, 112, 84, 156}, {872, 112, 948, 156}};
// The dialog (centred), its list with the second and third rows' names, and
// its OK and Cancel buttons.
constexpr Area kDialog{244, 166, 780, 602};
constexpr Area kList{268, 228, 728, 508};
constexpr int kRowX = 320, kSecondRowY = 258, kThirdRowY = 280;
constexpr Area kButtons{540, 560, 756, 584};
constexpr int kCancelX = 700, kCancelY = 571;
// A message box in the middle of the screen, and its OK.
constexpr Area kBox{304, 333, 720, 435};
constexpr int kBoxOkX = 511, kBoxOkY = 414;
// A mean difference of the colour channels that says an area changed (a
// row highlighted in the list is about 8, a box over it far more).
constexpr double kChanged = 1.0;
// The pause between the two clicks of a double click: with the click's own
// pause before its press, the second press comes some 110 ms after the
// first release, as from a hand (the list takes two clicks within half a
// second for one).
constexpr auto kHandPace = 60ms;

// The saved-games folder: a folder "Club" (the second row, after "..")
// holding one game, and a game beside it (the third row).
constexpr const char *kClubGame = "[Event \"Club night\"]\n[White \"Anna\"]\n[Black \"Bert\"]\n[Result \"*\"]\n\n"
                                  "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n";
constexpr const char *kBesideGame = "[Event \"Beside\"]\n[White \"Carl\"]\n[Black \"Dora\"]\n[Result \"*\"]\n\n"
                                    "1. d4 d5 2. c4 e6 *\n";

class OpenGameRealTest : public testing::Test {
protected:
    double Difference(const Shot &a, const Shot &b, const Area &area) const
    {
        return game_.DesignDifference(a, b, area.x0, area.y0, area.x1, area.y1);
    }
    bool Same(const Shot &a, const Shot &b, const Area &area) const { return Difference(a, b, area) < kChanged; }
    // Waits until `area` differs from `from` (or, with `same`, no longer
    // does).
    bool WaitForArea(const Shot &from, const Area &area, bool same, std::chrono::milliseconds limit = 10s) const
    {
        return scratch::RealGame::WaitFor([&] { return Same(game_.Screen(), from, area) == same; }, limit);
    }
    Shot Settled() const { return game_.SettledScreen(300ms, 20s, scratch::RealGame::kBlinkTolerance); }
    // The move list and both player panels alike in both: no game was loaded
    // between them.
    bool SameGame(const Shot &a, const Shot &b) const
    {
        return Same(a, b, kMoveList) && Same(a, b, kPlayerNames[0]) && Same(a, b, kPlayerNames[1]);
    }
    // A message box stands over the dialog of `dialog`: the box's area
    // changed, the dialog's buttons beside it did not.
    bool BoxOverDialog(const Shot &shot, const Shot &dialog) const
    {
        return !Same(shot, dialog, kBox) && Same(shot, dialog, kButtons);
    }
    // Two clicks at one place, as a hand double clicks.
    void DoubleClick(int x, int y)
    {
        game_.Click(x, y);
        std::this_thread::sleep_for(kHandPace);
        game_.Click(x, y);
    }
    std::string Why() const { return "\nlog:\n" + game_.Log(); }
    // The bar's Game menu opened over `board`, then its item at `itemY`
    // clicked: `what` opens its dialog.
    void OpenFromGameMenu(const Shot &board, int itemY, const char *what)
    {
        game_.Click(kGameMenuX, kGameMenuY);
        ASSERT_TRUE(WaitForArea(board, kMenuItems, false)) << "the Game menu did not open" << Why();
        Settled();
        game_.Click(kItemX, itemY);
        ASSERT_TRUE(WaitForArea(board, kDialog, false)) << what << " opened no dialog" << Why();
    }

    scratch::RealGame game_;
};

} // namespace

TEST_F(OpenGameRealTest, AFolderDoubleClickedChoosesNoFileAndANameTypedAfterAClickIsSavedBesideIt)
{
    scratch::RealGame::Options options;
    options.userIni = "[App]\nWindowed=1\n";
    if (!game_.Start(VC_GAME_PROGRAM, options)) {
        if (game_.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    // The dialog lists the folder as it opens: the saved-games folder below
    // the game's folder (no file was loaded or saved before).
    const std::filesystem::path saved = game_.Folder() / "run" / "Saved Games";
    std::filesystem::create_directories(saved / "Club");
    std::ofstream(saved / "Club" / "club.pgn", std::ios::binary) << kClubGame;
    std::ofstream(saved / "beside.pgn", std::ios::binary) << kBesideGame;

    ASSERT_TRUE(
        scratch::RealGame::WaitFor([&] { return game_.DesignPixel(game_.Screen(), kPlayX, kPlayY - 20) != 0; }));
    const Shot menu = game_.SettledScreen();
    game_.Click(kPlayX, kPlayY);
    ASSERT_TRUE(scratch::RealGame::WaitFor(
        [&] { return game_.DesignDifference(game_.Screen(), menu, kBoard.x0, kBoard.y0, kBoard.x1, kBoard.y1) > 10; },
        20s))
        << "no game came" << Why();
    const Shot view = Settled();

    ASSERT_NO_FATAL_FAILURE(OpenFromGameMenu(view, kLoadY, "Load"));
    const Shot opened = Settled();

    // beside.pgn chosen, then the folder beside it double clicked.
    game_.Click(kRowX, kThirdRowY);
    ASSERT_TRUE(WaitForArea(opened, kList, false)) << "the click on beside.pgn showed nothing" << Why();
    const Shot chosen = Settled();
    DoubleClick(kRowX, kSecondRowY);
    ASSERT_TRUE(WaitForArea(chosen, kList, false)) << "the double click did not enter the folder" << Why();
    const Shot entered = Settled();
    ASSERT_TRUE(Same(entered, opened, kButtons)) << "the dialog went: the double click loaded a game" << Why();
    ASSERT_TRUE(SameGame(entered, view)) << "the double click loaded a game" << Why();

    // Enter: nothing is chosen in the folder entered, the player is asked
    // for a file.
    game_.Key("Return");
    ASSERT_TRUE(WaitForArea(entered, kBox, false)) << "Enter changed nothing" << Why();
    const Shot asked = Settled();
    EXPECT_TRUE(SameGame(asked, view)) << "Enter loaded a game never chosen" << Why();
    ASSERT_TRUE(BoxOverDialog(asked, entered))
        << "Enter showed no box over the dialog (\"Please choose a file first.\", the dialog kept)" << Why();
    // OK: the box goes, and the dialog lists the folder entered as before.
    game_.Click(kBoxOkX, kBoxOkY);
    ASSERT_TRUE(WaitForArea(entered, kDialog, true)) << "the box did not go, or the dialog with it" << Why();
    EXPECT_TRUE(SameGame(game_.Screen(), view)) << "a game was loaded" << Why();

    // The folder's game double clicked is loaded: the move list and the
    // player panels show it, and the dialog goes.
    DoubleClick(kRowX, kSecondRowY);
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return !Same(game_.Screen(), view, kMoveList); }, 10s))
        << "a double click on club.pgn loaded nothing" << Why();
    EXPECT_TRUE(scratch::RealGame::WaitFor(
        [&] {
            const Shot now = game_.Screen();
            return !Same(now, view, kPlayerNames[0]) && !Same(now, view, kPlayerNames[1]);
        },
        10s))
        << "the player panels do not show the players of the game loaded";
    ASSERT_TRUE(WaitForArea(entered, kButtons, false)) << "the dialog stayed after the game was loaded";

    // Save, in the folder of the game loaded: club.pgn clicked, a new name
    // typed, Return.
    const Shot loaded = Settled();
    ASSERT_NO_FATAL_FAILURE(OpenFromGameMenu(loaded, kSaveY, "Save"));
    const Shot saving = Settled();
    game_.Click(kRowX, kSecondRowY);
    ASSERT_TRUE(WaitForArea(saving, kList, false)) << "the click on club.pgn showed nothing" << Why();
    Settled();
    for (const char *key : {"m", "y", "space", "g", "a", "m", "e", "Return"})
        game_.Key(key);
    const std::filesystem::path named = saved / "Club" / "my game.pgn";
    EXPECT_TRUE(scratch::RealGame::WaitFor([&] { return std::filesystem::exists(named); }, 10s))
        << "\"my game.pgn\" was not written beside club.pgn" << Why();
    std::ostringstream clicked, written;
    clicked << std::ifstream(saved / "Club" / "club.pgn", std::ios::binary).rdbuf();
    EXPECT_EQ(clicked.str(), kClubGame) << "the game went into the file clicked";
    written << std::ifstream(named, std::ios::binary).rdbuf();
    EXPECT_NE(written.str().find("3. Bb5 a6"), std::string::npos) << "not the game played:\n" << written.str();

    // The folder of that save removed: Load lists the saved games and says
    // why in a box in front of the dialog. Its OK gives the dialog the mouse
    // and the keys back: Cancel closes it, and Escape then asks about the
    // game as it does over the board.
    const Shot savedGame = Settled();
    std::filesystem::remove_all(saved / "Club");
    ASSERT_NO_FATAL_FAILURE(OpenFromGameMenu(savedGame, kLoadY, "Load"));
    const Shot gone = Settled();
    ASSERT_TRUE(BoxOverDialog(gone, opened))
        << "no box in front of the dialog (\"The folder you used last is gone...\")" << Why();
    game_.Click(kBoxOkX, kBoxOkY);
    ASSERT_TRUE(WaitForArea(gone, kBox, false)) << "the box's OK did nothing" << Why();
    const Shot answered = Settled();
    ASSERT_TRUE(Same(answered, opened, kButtons)) << "the dialog went with the box" << Why();
    game_.Click(kCancelX, kCancelY);
    ASSERT_TRUE(WaitForArea(savedGame, kDialog, true)) << "Cancel did nothing: the dialog ignores the mouse" << Why();
    game_.Key("Escape");
    EXPECT_TRUE(WaitForArea(savedGame, kBox, false)) << "Escape over the board asked nothing" << Why();
    EXPECT_TRUE(game_.Running());
}
