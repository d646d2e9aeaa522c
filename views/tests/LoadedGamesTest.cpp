// Games read for the single-player view: a famous game read or refused
// with the reason, and a read game's players shown as a loaded game's.

#include "views/LoadedGames.h"

#include "enginelink/PersonalityList.h"
#include "ui/testing/PaneHarness.h"
#include "views/PlayerSetupEditor.h"
#include "views/tests/PlayedMoves.h"

#include <gtest/gtest.h>

namespace {

constexpr const char *kGames = "[Event \"First\"]\n[White \"Anna\"]\n[Black \"Bert\"]\n\n1. e4 e5 2. Nf3 *\n\n"
                               "[Event \"Broken\"]\n[White \"Cleo\"]\n[Black \"Dirk\"]\n\n1. e4 e5 2. Ke3 *\n";

} // namespace

TEST(LoadedGamesTest, AFamousGameIsReadOrRefusedWithItsReason)
{
    PaneHarness h;
    h.WriteFile("Famous.pgn", kGames);
    CPersonalityList personalities;
    CPlayerSetupEditor players(h.Display(), personalities, "SinglePlayerGameView");
    CLoadedGames loaded(h.Display(), players);

    struct Case {
        const char *name;
        const char *file; // [HistoricalGameFile] filename; null: no such key
        int index;
        bool read;
        const char *error;
        const char *white;
        int plies;
    };
    const Case cases[] = {
        {"no file named", nullptr, 0, false, "", "Shown", 1},
        {"a file that is not there", "Missing.pgn", 0, false, "The file could not be read.", "Shown", 1},
        {"a game with an illegal move", "Famous.pgn", 1, false, "Error loading game at line 11", "Shown", 1},
        {"a game", "Famous.pgn", 0, true, "", "Anna", 3},
    };
    // The ini value stays set from one case to the next, so the case with no file named has to run
    // first.
    for (const Case &c : cases) {
        if (c.file)
            h.Display()->AppIni()->SetValue("HistoricalGameFile", "filename", c.file);
        PGNHeaderClass shown;
        shown.white.name = "Shown";
        shown.white.timeControlKind = TimeMinutesPerGame;
        shown.comment = "kept";
        // The header starts as a copy of the shown one, so a refused read must leave the name
        // "Shown" in it.
        PGNHeaderClass header = shown;
        // A game of one move, so that a refused read can be told from a read.
        CChessModel model;
        ASSERT_TRUE(PlayMovesFromStart(model, {"d2d4"}));
        // The text starts as something no case expects, so an empty error proves that the call
        // cleared it.
        std::string error = "not set";
        EXPECT_EQ(loaded.ReadFamousGame(c.index, shown, &model, &header, &error), c.read) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(header.white.name, c.white) << c.name;
        EXPECT_EQ(model.GetMoveCount(), c.plies) << c.name;
        if (c.read) {
            for (const PlayerSetup *player : {&header.white, &header.black}) {
                EXPECT_EQ(player->avatar, "Avatar11") << c.name;
                // Both players could only have kept the minutes set above if the read had left
                // them alone.
                EXPECT_EQ(player->timeControlKind, TimeNone) << "a famous game has no clocks";
            }
        }
    }
}

TEST(LoadedGamesTest, AReadGamesPeopleGetTheLoadedAvatarAndAnUnknownEngineIsAPerson)
{
    PaneHarness h;
    CPersonalityList personalities;
    CPlayerSetupEditor players(h.Display(), personalities, "SinglePlayerGameView");
    CLoadedGames loaded(h.Display(), players);
    PGNHeaderClass shown;
    shown.white.name = "Shown";
    loaded.StartFileLoad(shown);
    EXPECT_EQ(loaded.ScratchHeader().white.name, "Shown");
    EXPECT_EQ(loaded.ScratchModel().GetMoveCount(), 0);

    // What the file dialog read: a person and an engine no list knows.
    ASSERT_TRUE(PlayMovesFromStart(loaded.ScratchModel(), {"d2d4"}));
    // Emptying the player first removes what StartFileLoad copied in from the shown header.
    loaded.ScratchHeader().white = {};
    loaded.ScratchHeader().white.name = "Anna";
    loaded.ScratchHeader().white.avatar = "Avatar3";
    loaded.ScratchHeader().black.name = "Nobody's engine";
    loaded.ScratchHeader().black.isComputer = 1;
    CChessModel model;
    PGNHeaderClass header;
    // The model and header passed in are fresh, so all that is checked below came out of the
    // scratch game.
    loaded.TakeFileGame(&model, &header);
    EXPECT_EQ(model.GetMoveCount(), 1);
    EXPECT_EQ(header.white.avatar, "Avatar11");
    EXPECT_EQ(header.black.isComputer, 0);
    EXPECT_EQ(header.black.avatar, "Avatar11");
    EXPECT_EQ(loaded.ScratchModel().GetMoveCount(), 0) << "the scratch game is let go";

    // A game taken over starts at its first move, on its players' clocks.
    header.white.timeControlKind = TimeMinutesPerGame;
    header.white.timeValue1 = 5;
    header.black.timeControlKind = TimeMinutesPerGame;
    header.black.timeValue1 = 3;
    // Rewind moves the current position to 0 but keeps the one move in the game. Clock 1 is
    // white's: 5 minutes give 300000 ms, and black's 3 minutes give 180000.
    CLoadedGames::Rewind(&model, header);
    EXPECT_EQ(model.GetMoveCurrent(), 0);
    EXPECT_EQ(model.GetMoveCount(), 1);
    EXPECT_EQ(model.GetTimeLeftInMS(1), 5 * 60 * 1000);
    EXPECT_EQ(model.GetTimeLeftInMS(0), 3 * 60 * 1000);
}
