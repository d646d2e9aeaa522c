// The game model: adding, taking back and replaying moves, moves from text,
// the clock's time per move, and every status the model decides itself.

#include "chess/tests/GameTestUtil.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

uint32_t g_tick = 1000;
uint32_t FakeTick() { return g_tick; }

class ChessModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_tick = 1000;
        CGameTimer::SetTickSource(FakeTick);
    }
    void TearDown() override { CGameTimer::SetTickSource(nullptr); }
};

TEST_F(ChessModelTest, FreshGameIsInPlayWithTwentyMoves)
{
    CChessModel model;
    EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay);
    EXPECT_EQ(model.GetLegalMoveCount(), 20);
    EXPECT_EQ(model.NonDefaultStartingPosition(), 0);
    int major, minor, build, revision;
    CChessModel::Version(&major, &minor, &build, &revision);
    EXPECT_EQ(build, 118);
}

TEST_F(ChessModelTest, FoolsMateAndItsMarksSurviveTakeback)
{
    CChessModel model;
    ASSERT_TRUE(Play(model, {"f3", "e5", "g4", "Qh4"}));
    EXPECT_EQ(model.GetGameStatus(), GameStatusWhiteMated);
    EXPECT_TRUE(CChessModel::IsGameOver(model.GetGameStatus()));
    HistoryMoveClass last;
    ASSERT_TRUE(model.GetMove(last, 4));
    EXPECT_TRUE(last.GetCheck());
    EXPECT_TRUE(last.GetCheckmate());
    char text[16];
    ASSERT_TRUE(model.GetMoveString(ShortAlgebraicNotation, 4, text, sizeof text));
    EXPECT_STREQ(text, "Qh4#");

    ASSERT_TRUE(model.Takeback());
    EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay) << "the position before the mate";
    ASSERT_TRUE(model.Forward());
    EXPECT_FALSE(model.Forward());
    ASSERT_TRUE(model.Takeback());
    ASSERT_TRUE(Play(model, {"Qe7"}));
    EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay);
    // The mating move stays in the tree as an alternative.
    EXPECT_EQ(model.GetMoveListPointer()->GetPossibleMoves(3), 2);
}

TEST_F(ChessModelTest, MaterialDraws)
{
    struct Case {
        char const *fen;
        EGameStatus status;
    } const cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", GameStatusDrawMaterial},     // bare kings
        {"4k3/8/8/8/3B4/8/8/4K3 w - -", GameStatusDrawMaterial},   // king and bishop
        {"4k3/8/8/3b4/2B5/8/8/4K3 w - -", GameStatusDrawMaterial}, // bishops on light squares
        {"4k3/8/8/3b4/3B4/8/8/4K3 w - -", GameStatusInPlay},       // bishops on both colours
        {"4k3/8/8/3n4/3N4/8/8/4K3 w - -", GameStatusInPlay},       // knight each
        {"4k3/8/8/8/3NN3/8/8/4K3 w - -", GameStatusInPlay},        // two knights
        {"4k3/8/8/8/2BB4/8/8/4K3 w - -", GameStatusInPlay},        // two bishops one side
        {"4k3/8/8/8/8/8/4P3/4K3 w - -", GameStatusInPlay},         {"7k/5Q2/6K1/8/8/8/8/8 b - -", GameStatusStalemate},
    };
    for (auto const &c : cases) {
        CChessModel model;
        model.Reset(BoardOf(c.fen));
        EXPECT_EQ(model.GetGameStatus(), c.status) << c.fen;
        EXPECT_EQ(model.NonDefaultStartingPosition(), 1);
    }
}

// Walks quiet moves (no capture, no check, no pawn move) into positions never
// seen before, so nothing repeats; returns the status after each ply.
std::vector<EGameStatus> WalkQuietly(CChessModel &model, int plies)
{
    std::vector<EGameStatus> statuses;
    std::set<uint32_t> seen{BoardSignature(model.GetBoard())};
    for (int ply = 0; ply < plies; ++ply) {
        bool moved = false;
        for (int i = 0; i < model.GetLegalMoveCount() && !moved; ++i) {
            ChessMoveClass move;
            model.GetLegalMove(i, move);
            if (move.GetCapture() || move.GetCheck() || move.GetPiece() == chess::kPawn)
                continue;
            ChessBoardClass after = model.GetBoard();
            after.MakeMove(move);
            if (!seen.insert(BoardSignature(after)).second)
                continue;
            moved = model.AddMove(HistoryMoveClass(move)) != 0;
        }
        EXPECT_TRUE(moved) << "stuck at ply " << ply;
        if (!moved)
            break;
        statuses.push_back(model.GetGameStatus());
    }
    return statuses;
}

// Plays the first legal move that the test accepts.
bool PlayFirst(CChessModel &model, std::function<bool(ChessMoveClass const &)> const &wanted)
{
    for (int i = 0; i < model.GetLegalMoveCount(); ++i) {
        ChessMoveClass move;
        if (model.GetLegalMove(i, move) && wanted(move))
            return model.AddMove(HistoryMoveClass(move)) != 0;
    }
    return false;
}

TEST_F(ChessModelTest, HundredMoveRuleForRookAndBishopAgainstRook)
{
    CChessModel model;
    model.Reset(BoardOf("4k2r/8/8/8/8/8/8/R1B1K3 w - -"));
    std::vector<EGameStatus> statuses = WalkQuietly(model, 200);
    ASSERT_EQ(statuses.size(), 200u);
    EXPECT_EQ(statuses[99], GameStatusInPlay);
    EXPECT_EQ(statuses[198], GameStatusInPlay);
    EXPECT_EQ(statuses[199], GameStatusDraw100Moves);
}

TEST_F(ChessModelTest, FiftyMoveRuleWithAPawnOnTheBoard)
{
    CChessModel model;
    model.Reset(BoardOf("4k2r/p7/8/8/8/8/8/R1B1K3 w - -"));
    std::vector<EGameStatus> statuses = WalkQuietly(model, 100);
    ASSERT_EQ(statuses.size(), 100u);
    EXPECT_EQ(statuses[98], GameStatusInPlay);
    EXPECT_EQ(statuses[99], GameStatusDraw50Moves);
}

TEST_F(ChessModelTest, ThreefoldRepetition)
{
    // The start position supplies the third occurrence.
    CChessModel model;
    ASSERT_TRUE(Play(model, {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"}));
    EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay);
    ASSERT_TRUE(Play(model, {"Ng8"}));
    EXPECT_EQ(model.GetGameStatus(), GameStatusDrawRepetition);

    // A later position three times.
    CChessModel later;
    ASSERT_TRUE(Play(later, {"e4", "e5", "Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"}));
    EXPECT_EQ(later.GetGameStatus(), GameStatusInPlay);
    ASSERT_TRUE(Play(later, {"Ng8"}));
    EXPECT_EQ(later.GetGameStatus(), GameStatusDrawRepetition);

    // A pawn move between occurrences ends the search.
    CChessModel broken;
    ASSERT_TRUE(Play(broken, {"Nf3", "Nf6", "Ng1", "Ng8", "a3", "a6", "Nf3", "Nf6", "Ng1", "Ng8"}));
    EXPECT_EQ(broken.GetGameStatus(), GameStatusInPlay);
}

// Going through the moves, each position shown has its own status, as a
// game played up to it has: a mate or a draw by the rules found at one
// position is not what the next one (or the one before) says, one step at
// a time (as the status line asks) either way.
TEST_F(ChessModelTest, EachPositionGoneThroughHasItsOwnStatus)
{
    struct Case {
        char const *name;
        std::function<void(CChessModel &)> play;
    } const cases[] = {
        {"a repetition passed, then pawns",
         [](CChessModel &m) {
             EXPECT_TRUE(Play(m, {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8", "e4", "e5", "Nf3", "Nc6"}));
         }},
        {"fifty moves passed, then a pawn",
         [](CChessModel &m) {
             m.Reset(BoardOf("4k2r/p7/8/8/8/8/8/R1B1K3 w - -"));
             WalkQuietly(m, 101);
             for (int i = 0; i < m.GetLegalMoveCount(); ++i) {
                 ChessMoveClass move;
                 if (m.GetLegalMove(i, move) && move.GetPiece() == chess::kPawn) {
                     EXPECT_TRUE(m.AddMove(HistoryMoveClass(move)));
                     return;
                 }
             }
             ADD_FAILURE() << "no pawn move";
         }},
        {"a mate",
         [](CChessModel &m) {
             EXPECT_TRUE(Play(m, {"f3", "e5", "g4", "Qh4"}));
         }},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        CChessModel model;
        c.play(model);
        const int count = model.GetMoveCount();
        // What a game played up to each position says there.
        std::vector<EGameStatus> own;
        CChessModel played;
        played.Reset(model.GetInitialBoard());
        own.push_back(played.GetGameStatus());
        for (int ply = 1; ply <= count; ++ply) {
            HistoryMoveClass move;
            ASSERT_TRUE(model.GetMove(move, ply));
            ASSERT_TRUE(played.AddMove(move));
            own.push_back(played.GetGameStatus());
        }
        ASSERT_NE(std::count(own.begin(), own.end(), GameStatusInPlay), count + 1) << "an end on the way";
        for (int ply = count; ply > 0; --ply) {
            EXPECT_EQ(model.GetGameStatus(), own[size_t(ply)]) << "back at ply " << ply;
            ASSERT_TRUE(model.Takeback());
        }
        for (int ply = 0; ply < count; ++ply) {
            EXPECT_EQ(model.GetGameStatus(), own[size_t(ply)]) << "forward at ply " << ply;
            ASSERT_TRUE(model.Forward());
        }
        EXPECT_EQ(model.GetGameStatus(), own[size_t(count)]) << "at the end";
    }
}

// A position repeats only with the same pieces on the same squares, the
// same side to move, the same rights to castle and the same en-passant
// captures possible. Each row gives the ply at which the game is first
// drawn by repetition (0: never); going back and forth through the moves
// gives the same status at every ply.
TEST_F(ChessModelTest, APositionRepeatsOnlyWithTheSameRights)
{
    struct Case {
        char const *name;
        char const *fen; // null: the standard start
        std::vector<char const *> moves;
        int firstDraw;
    } const cases[] = {
        {"the start position supplies the third occurrence",
         nullptr,
         {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"},
         8},
        {"both short castling rights lost by rook moves since the first occurrence",
         nullptr,
         {"Nf3", "Nf6", "Rg1", "Rg8", "Rh1", "Rh8", "Rg1", "Rg8", "Rh1", "Rh8", "Rg1", "Rg8"},
         12},
        {"the other side's castling rights lost by its king's move",
         nullptr,
         {"e4", "e5", "Nf3", "Ke7", "Ng1", "Ke8", "Nf3", "Ke7", "Ng1", "Ke8", "Nf3", "Ke7"},
         12},
        {"a right given up by the first move: the start had it",
         "4k1n1/8/8/8/8/8/8/4K2R w K - 0 1",
         {"Rg1", "Nf6", "Rh1", "Ng8", "Rg1", "Nf6", "Rh1", "Ng8", "Rg1"},
         9},
        {"the same placement with the other side to move",
         "3k4/p7/8/8/8/8/P7/3K4 w - - 0 1",
         {"Ke1", "Ke8", "Kd1", "Kd8", "Ke1", "Ke8", "Kd2", "Kd8", "Kd1", "Ke8", "Ke1"},
         0},
        {"a pawn could be taken en passant after its double step",
         "4k1n1/3p4/8/4P3/8/8/8/4K1N1 b - - 0 1",
         {"d5", "Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8", "Nf3"},
         10},
        {"no pawn stands to take en passant after the double step",
         "4k1n1/3p4/8/8/4P3/8/8/4K1N1 b - - 0 1",
         {"d5", "Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"},
         9},
        {"the en-passant capture would leave the king in check",
         "4k1n1/3p4/8/K3P2r/8/8/8/6N1 b - - 0 1",
         {"d5", "Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"},
         9},
        {"the start position with a pawn to take en passant",
         "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
         {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8", "Nf3"},
         9},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        CChessModel model;
        if (c.fen)
            model.Reset(BoardOf(c.fen));
        std::vector<EGameStatus> statuses{model.GetGameStatus()};
        for (char const *move : c.moves) {
            ASSERT_TRUE(Play(model, {move}));
            statuses.push_back(model.GetGameStatus());
        }
        auto const draw = std::find(statuses.begin(), statuses.end(), GameStatusDrawRepetition);
        EXPECT_EQ(draw == statuses.end() ? 0 : int(draw - statuses.begin()), c.firstDraw);
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), GameStatusInPlay),
                  int(statuses.size()) - (c.firstDraw ? 1 : 0))
            << "in play everywhere else";
        for (int ply = int(c.moves.size()); ply > 0; --ply) {
            ASSERT_TRUE(model.Takeback());
            EXPECT_EQ(model.GetGameStatus(), statuses[size_t(ply) - 1]) << "back at ply " << ply - 1;
        }
        for (int ply = 1; ply <= int(c.moves.size()); ++ply) {
            ASSERT_TRUE(model.Forward());
            EXPECT_EQ(model.GetGameStatus(), statuses[size_t(ply)]) << "forward at ply " << ply;
        }
    }
}

TEST_F(ChessModelTest, StartPositionCountsOnlyWithTheSameSideToMove)
{
    // White triangulates with the king, so the start placement comes back
    // with black to move: two occurrences with black to move are no draw.
    CChessModel model;
    model.Reset(BoardOf("4k3/8/8/8/8/8/8/4K2R w - -"));
    ASSERT_TRUE(Play(model, {"Kd1", "Kd8", "Kd2", "Ke8", "Ke1", "Kd8", "Kd1", "Ke8", "Ke1"}));
    EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay);
    ASSERT_TRUE(Play(model, {"Kd8", "Kd1", "Ke8", "Ke1"}));
    EXPECT_EQ(model.GetGameStatus(), GameStatusDrawRepetition);
}

TEST_F(ChessModelTest, MovesFromText)
{
    CChessModel model;
    ChessMoveClass move;
    EXPECT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, "Ngf3", move));
    EXPECT_EQ(move.GetFromSquare(), chess::MakeSquare(7, 6));
    EXPECT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, "Nf3+", move));
    EXPECT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, "Ng1f3", move));
    EXPECT_TRUE(model.MakeMoveFromString(LongCoordinateNotation, "e2-e4", move));
    EXPECT_FALSE(model.MakeMoveFromString(ShortAlgebraicNotation, "Nd4", move));
    EXPECT_FALSE(model.MakeMoveFromString(ShortAlgebraicNotation, "e5", move));
}

TEST_F(ChessModelTest, CountsResignationAndLegality)
{
    CChessModel model;
    ASSERT_TRUE(Play(model, {"e4", "e5", "Nf3"}));
    EXPECT_EQ(model.GetMoveCount(1), 2);
    EXPECT_EQ(model.GetMoveCount(0), 1);
    EXPECT_TRUE(model.GetWhiteFirstToMove());

    ChessMoveClass move;
    move.SetFromTo(0, 6, 2, 5); // g8-f6
    EXPECT_TRUE(model.IsMoveLegal(move));
    EXPECT_EQ(move.GetPiece(), chess::kKnight);
    EXPECT_TRUE(model.IsMoveOrigin(0, 6));
    EXPECT_FALSE(model.IsMoveOrigin(0, 0)); // the a8 rook has no move
    move.SetFromTo(0, 0, 1, 0);             // onto its own pawn: not even a movement
    EXPECT_FALSE(model.IsMovementLegal(move));

    model.ResignPlayer(1);
    EXPECT_EQ(model.GetGameStatus(), GameStatusWhiteResigned);
    EXPECT_EQ(model.GetResignColor(), 1);
    EXPECT_EQ(model.GetResignMove(), 3);
    EXPECT_FALSE(CChessModel::IsGameOver(GameStatusWhiteResigned));
    ASSERT_TRUE(Play(model, {"Nc6"}));
    EXPECT_EQ(model.GetResignColor(), 3);
    EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay);
}

// Play taken up from a move behind the end of the line and given up there:
// the game ends at that move, and the old line's moves after it leave the
// line as a move played there would leave them; the resignation stands at
// that move, not before it, and a move played lets it go.
TEST_F(ChessModelTest, AnEndSetBehindTheEndOfTheLineEndsTheLineThere)
{
    CChessModel model;
    ASSERT_TRUE(Play(model, {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}));
    ASSERT_TRUE(model.Takeback() && model.Takeback());
    model.ResignPlayer(1);
    EXPECT_EQ(model.GetGameStatus(), GameStatusWhiteResigned);
    EXPECT_EQ(model.GetMoveCount(), 4) << "the game up to its end";
    EXPECT_FALSE(model.Forward()) << "nothing after its end";
    ASSERT_TRUE(model.Takeback());
    EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay) << "before it";
    EXPECT_EQ(model.IsEndOfRecord(), 0);
    ASSERT_TRUE(model.Forward());
    EXPECT_EQ(model.IsEndOfRecord(), 1) << "at it again";
    ASSERT_TRUE(Play(model, {"Bc4"}));
    EXPECT_EQ(model.GetResignColor(), 3);
    EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay);
    EXPECT_EQ(model.GetMoveCount(), 5);
    EXPECT_EQ(model.GetMoveListPointer()->GetPossibleMoves(4), 2) << "the old line's Bb5 a6 beside it";
}

// A record gone back over and played on by hand: the record's own next
// move follows its line, and the moves after it stay. When that move ends
// the game by itself (a mate, a stalemate, a draw by the rules), the game
// ends there as one given up there does: the record's later moves leave the
// line but stay in the tree beside its end, and steps back and forward come
// back to that end. Stepping through the record never ends its line.
TEST_F(ChessModelTest, TheRecordsOwnNextMovePlayedIntoAnEndEndsTheLineThere)
{
    auto repetitionOnwards = [](CChessModel &m) {
        EXPECT_TRUE(Play(m, {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8", "e4", "e5"}));
    };
    struct Case {
        char const *name;
        std::function<void(CChessModel &)> record;
        int from;   // the ply play is taken up at
        int played; // the record's own moves played from there
        EGameStatus end;
        // The moves of the line once the record's next move is played at
        // the end (its later moves brought back, up to the next end); 0:
        // the record has no move there.
        int nextBrings;
    } const cases[] = {
        {"a repetition", repetitionOnwards, 7, 1, GameStatusDrawRepetition, 10},
        {"fifty moves",
         [](CChessModel &m) {
             m.Reset(BoardOf("4k2r/p7/8/8/8/8/8/R1B1K3 w - -"));
             WalkQuietly(m, 101);
             EXPECT_TRUE(PlayFirst(m, [](ChessMoveClass const &move) { return move.GetPiece() == chess::kPawn; }));
             EXPECT_TRUE(PlayFirst(m, [](ChessMoveClass const &) { return true; }));
         },
         99, 1, GameStatusDraw50Moves, 101},
        {"too little material",
         [](CChessModel &m) {
             m.Reset(BoardOf("4k3/8/8/8/8/8/4r3/4KB2 w - -"));
             EXPECT_TRUE(Play(m, {"Kxe2", "Kd7", "Kd3", "Kc6"}));
         },
         0, 1, GameStatusDrawMaterial, 2},
        {"a mate",
         [](CChessModel &m) {
             EXPECT_TRUE(Play(m, {"f3", "e5", "g4", "Qh4"}));
         },
         1, 3, GameStatusWhiteMated, 0},
        {"a stalemate",
         [](CChessModel &m) {
             m.Reset(BoardOf("7k/8/4Q1K1/8/8/8/8/8 w - -"));
             EXPECT_TRUE(Play(m, {"Qf7"}));
         },
         0, 1, GameStatusStalemate, 0},
        {"a move that ends nothing", repetitionOnwards, 5, 1, GameStatusInPlay, 0},
    };
    auto check = [](Case const &c) {
        CChessModel model;
        c.record(model);
        const int length = model.GetMoveCount();
        std::vector<HistoryMoveClass> record(size_t(length) + 1);
        for (int ply = 1; ply <= length; ++ply)
            ASSERT_TRUE(model.GetMove(record[size_t(ply)], ply));

        // Through the record and back: every move stays.
        while (model.Takeback()) {
        }
        while (model.Forward())
            model.GetGameStatus();
        ASSERT_EQ(model.GetMoveCount(), length) << "stepping through keeps every move";
        while (model.GetMoveCurrent() > c.from)
            ASSERT_TRUE(model.Takeback());
        model.SetGameStatus(GameStatusNotComputed);

        for (int ply = c.from + 1; ply <= c.from + c.played; ++ply)
            ASSERT_TRUE(model.AddMove(record[size_t(ply)])) << "ply " << ply;
        const int at = c.from + c.played;
        EXPECT_EQ(model.GetGameStatus(), c.end);
        if (c.end == GameStatusInPlay) {
            EXPECT_EQ(model.GetMoveCount(), length) << "the record goes on";
            EXPECT_TRUE(model.Forward());
            return;
        }
        EXPECT_EQ(model.GetMoveCount(), at) << "the game up to its end";
        EXPECT_TRUE(model.IsAtEndOfMoveList());
        EXPECT_FALSE(model.Forward()) << "nothing after its end";
        ASSERT_TRUE(model.Takeback());
        EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay) << "a move before it";
        ASSERT_TRUE(model.Forward());
        EXPECT_EQ(model.GetGameStatus(), c.end) << "at it again";
        EXPECT_EQ(model.GetMoveCount(), at);
        if (c.nextBrings) {
            ASSERT_TRUE(model.AddMove(record[size_t(at + 1)]));
            EXPECT_EQ(model.GetMoveCount(), c.nextBrings) << "the record's later moves were kept";
        }
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

TEST_F(ChessModelTest, TakebackAndForwardMoveTheClock)
{
    CChessModel model;
    model.SetTimeControl(1, {TimeMinutesPerGame, 5, 0});
    model.SetTimeControl(0, {TimeMinutesPerGame, 5, 0});
    model.StartClock(1);
    ChessMoveClass move;
    ASSERT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, "e4", move));
    HistoryMoveClass timed(move);
    timed.SetMoveTime(7000);
    ASSERT_TRUE(model.AddMove(timed));
    EXPECT_EQ(model.GetGameTimer()->GetTimeUsed(1), 7000);
    EXPECT_EQ(model.GetTimeLeftInMS(0), 5 * 60000 - 7000);

    ASSERT_TRUE(model.Takeback());
    EXPECT_EQ(model.GetGameTimer()->GetTimeUsed(1), 0);
    ASSERT_TRUE(model.Forward());
    EXPECT_EQ(model.GetGameTimer()->GetTimeUsed(1), 7000);

    CChessModel copy = model;
    ASSERT_TRUE(copy.Takeback());
    EXPECT_EQ(model.GetMoveCurrent(), 1);
    EXPECT_EQ(copy.GetMoveCurrent(), 0);
}

// A game that goes on after a takeback or a step forward times the side
// now to move, from then on; a stopped clock counts nothing.
TEST_F(ChessModelTest, RunClockTimesTheSideToMoveFromNow)
{
    CChessModel model;
    model.SetTimeControl(1, {TimeMinutesPerGame, 5, 0});
    model.SetTimeControl(0, {TimeMinutesPerGame, 5, 0});
    auto left = [&](int white) { return model.GetGameTimer()->GetTimeLeft(white, 0); };
    constexpr int kFull = 5 * 60000;
    ASSERT_TRUE(Play(model, {"e4", "e5"}));
    ASSERT_TRUE(model.Takeback());
    g_tick += 4000;
    EXPECT_EQ(left(0), kFull) << "after a takeback no clock runs";
    model.RunClock(true);
    g_tick += 3000;
    EXPECT_EQ(left(0), kFull - 3000) << "black, to move, from the moment it runs";
    EXPECT_EQ(left(1), kFull);

    model.RunClock(false);
    g_tick += 5000;
    EXPECT_EQ(left(0), kFull - 3000) << "a stopped clock counts nothing";
    model.RunClock(true);
    g_tick += 1000;
    EXPECT_EQ(left(0), kFull - 4000) << "and runs on where it stopped";

    ASSERT_TRUE(model.Forward());
    model.RunClock(true);
    g_tick += 2000;
    EXPECT_EQ(left(1), kFull - 2000) << "after a step forward white's clock runs";
    EXPECT_EQ(left(0), kFull) << "the time black spent looking at the position is not counted";
}

// A board edit in the middle of a move (the adventure's artifacts, a set-up
// palette): what the side on the move spent stays on its own clock, and the
// side to move in the edited position, either colour, has the clock from
// the edit on, running or standing as before.
TEST_F(ChessModelTest, AnEditedPositionKeepsEachSidesTimeAndGivesTheClockToTheSideToMove)
{
    struct Case {
        const char *name;
        std::vector<const char *> moves; // then the side to move thinks 20 s
        bool stood;                      // the clock stood when the position was edited
        bool whiteAfter;                 // to move in the edited position
    } const cases[] = {
        {"white on the move, black to move after", {"e4", "e6"}, false, false},
        {"white on the move, white to move after", {"e4", "e6"}, false, true},
        {"black on the move, white to move after", {"e4"}, false, true},
        {"black on the move, its clock standing", {"e4"}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CChessModel model;
        model.SetTimeControl(1, {TimeMinutesPerGame, 30, 0});
        model.SetTimeControl(0, {TimeMinutesPerGame, 30, 0});
        for (const char *move : c.moves)
            ASSERT_TRUE(Play(model, {move}));
        const CGameTimer &clock = *model.GetGameTimer();
        g_tick += 20000;
        if (c.stood)
            model.RunClock(false);
        const int white = clock.GetTimeUsed(1), black = clock.GetTimeUsed(0);
        ChessBoardClass edited = model.GetBoard();
        edited.SetColorToMove(c.whiteAfter ? chess::kWhite : chess::kBlack);
        model.Reset(edited);
        EXPECT_EQ(clock.GetTimeUsed(1), white) << "at the edit";
        EXPECT_EQ(clock.GetTimeUsed(0), black) << "at the edit";
        EXPECT_EQ(clock.IsWhiteTurn(), c.whiteAfter ? 1 : 0);
        g_tick += 3000;
        if (c.stood)
            model.RunClock(true);
        g_tick += 2000;
        const int spent = c.stood ? 2000 : 5000;
        EXPECT_EQ(clock.GetTimeUsed(1), white + (c.whiteAfter ? spent : 0)) << "the side to move's clock alone runs";
        EXPECT_EQ(clock.GetTimeUsed(0), black + (c.whiteAfter ? 0 : spent)) << "the side to move's clock alone runs";
    }
}

// White thinks 40 s over his third move; whatever he looks at meanwhile,
// his clock runs on from those 40 s when he is back at the end of the
// line. Only a move made at an earlier position (a new line) starts the
// clock afresh, as does an end reached by another line.
TEST_F(ChessModelTest, TheTimeOnTheMoveSurvivesALookBackToTheSameEnd)
{
    auto step = [](CChessModel &m, int back, int forward) {
        for (int i = 0; i < back; ++i)
            ASSERT_TRUE(m.Takeback());
        for (int i = 0; i < forward; ++i)
            ASSERT_TRUE(m.Forward());
    };
    struct Case {
        const char *name;
        std::function<void(CChessModel &)> look;
        int onTheMove; // white's time on the move once play went on for a second
    } const cases[] = {
        {"one move back and forward", [&](CChessModel &m) { step(m, 1, 1); }, 41000},
        {"to the start and to the end", [&](CChessModel &m) { step(m, 2, 2); }, 41000},
        {"back and forward twice",
         [&](CChessModel &m) {
             step(m, 1, 1);
             step(m, 2, 2);
         },
         41000},
        {"a move made one move back",
         [&](CChessModel &m) {
             step(m, 1, 0);
             EXPECT_TRUE(Play(m, {"e5"}));
         },
         4000}, // timed from that move
        {"the end of another line",
         [&](CChessModel &m) {
             step(m, 1, 0);
             EXPECT_TRUE(Play(m, {"c5"}));
             g_tick += 5000;
             step(m, 1, 0);
             m.GetMoveListPointer()->SelectThread(1, 1); // e5 again
             step(m, 0, 1);
         },
         1000},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        CChessModel model;
        model.SetTimeControl(1, {TimeMinutesPerGame, 5, 0});
        model.SetTimeControl(0, {TimeMinutesPerGame, 5, 0});
        ASSERT_TRUE(Play(model, {"e4", "e5"}));
        g_tick += 40000;
        c.look(model);
        g_tick += 3000; // looking at the moves costs nobody anything
        ASSERT_TRUE(model.IsAtEndOfMoveList());
        ASSERT_TRUE(model.GetBoard().IsWhiteTurn());
        model.RunClock(true);
        g_tick += 1000;
        EXPECT_EQ(model.GetGameTimer()->GetTimeOnTheMove(), c.onTheMove);
        EXPECT_EQ(model.GetTimeLeftInMS(1), 5 * 60000 - c.onTheMove);
    }
}

// A clock kept by another (a game server) sets each colour's time left
// after its last move, whichever is to move: the difference goes to that
// move, so a look back and forward keeps it, and the move in progress is
// timed on; a colour that has not moved has nothing to set.
TEST_F(ChessModelTest, ATimeLeftKeptByAnotherIsChargedToTheColoursLastMove)
{
    CChessModel model;
    model.SetTimeControl(1, {TimeFischer, 5, 3});
    model.SetTimeControl(0, {TimeFischer, 5, 3});
    model.StartClock(1);
    constexpr int kFull = 5 * 60000;
    EXPECT_EQ(model.SetTimeLeft(1, 1000), 0) << "white has not moved";
    ASSERT_TRUE(Play(model, {"e4"}));
    EXPECT_EQ(model.SetTimeLeft(0, 1000), 0) << "black has not moved";
    g_tick += 2000; // black thinks
    ASSERT_TRUE(model.SetTimeLeft(1, kFull - 700));
    EXPECT_EQ(model.GetTimeLeftInMS(0), kFull - 700) << "white, not to move";
    EXPECT_EQ(model.GetTimeLeftInMS(1), kFull - 2000) << "black's move in progress is untouched";
    ASSERT_TRUE(Play(model, {"e5"}));
    g_tick += 4000; // white thinks
    ASSERT_TRUE(model.SetTimeLeft(1, kFull - 500));
    EXPECT_EQ(model.GetTimeLeftInMS(1), kFull - 500 - 4000) << "white, to move, times this move on";
    ASSERT_TRUE(model.SetTimeLeft(0, kFull + 1000));
    EXPECT_EQ(model.GetTimeLeftInMS(0), kFull + 1000) << "time given back";
    ASSERT_TRUE(model.Takeback());
    ASSERT_TRUE(model.Forward());
    EXPECT_EQ(model.GetGameTimer()->GetTimeLeft(1, 1), kFull - 500 - 4000) << "kept over a look back";
    EXPECT_EQ(model.GetGameTimer()->GetTimeLeft(0, 1), kFull + 1000);
    ASSERT_TRUE(model.Takeback());
    ASSERT_TRUE(model.Takeback());
    EXPECT_EQ(model.GetGameTimer()->GetTimeLeft(1, 0), kFull) << "back at the start nothing is spent";
    EXPECT_EQ(model.GetGameTimer()->GetTimeLeft(0, 0), kFull);
}

TEST_F(ChessModelTest, PromotionNeedsItsKind)
{
    CChessModel model;
    model.Reset(BoardOf("8/4P3/8/8/8/k7/8/4K3 w - -"));
    ChessMoveClass move;
    ASSERT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, "e8N", move));
    EXPECT_EQ(move.GetPiecePromotedTo(), chess::kKnight);
    EXPECT_TRUE(model.IsMovePromotion(move));
    HistoryMoveClass wrong(move);
    wrong.SetPiecePromotedTo(chess::kKing);
    ChessMoveClass bare = move;
    bare.SetPiecePromotedTo(0);
    // Legal squares, but the game takes a promotion only with its piece.
    EXPECT_TRUE(model.IsMovePlayable(move));
    EXPECT_FALSE(model.IsMovePlayable(wrong));
    EXPECT_FALSE(model.IsMovePlayable(bare));
    EXPECT_TRUE(model.IsMoveLegal(bare));
    EXPECT_FALSE(model.AddMove(wrong));
    EXPECT_FALSE(model.AddMove(HistoryMoveClass(bare)));
    EXPECT_TRUE(model.AddMove(HistoryMoveClass(move)));
    EXPECT_EQ(model.GetBoard().GetPiece(0, 4), chess::kKnight);
}

} // namespace
