// The game-level code of the engine, called directly: the settings line,
// position set-up and validation, the game record with take-back and the
// end-of-game test, and the time allocation.

#include "engine/CommandLoop.h"
#include "engine/Game.h"
#include "engine/GameRecord.h"
#include "engine/Protocol.h"
#include "engine/Search.h"
#include "engine/Settings.h"
#include "engine/Setup.h"
#include "engine/Time.h"
#include "engine/tests/EngineTestSupport.h"

#include "common/Handshake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using ostrel::test::EngsPtr;
using namespace ostrel;

EngsPtr FreshEngine()
{
    EngsPtr e = ostrel::test::MakeEngs(1 << 12);
    InitEngine(*e);
    NewGame(*e);
    return e;
}

// ---- Settings line --------------------------------------------------------------

class SettingsLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = FreshEngine();
        TrustHandshake();
        ParseEngineSettings(*e, " DE");
    }
    EngsPtr e;
};

TEST_F(SettingsLine, EveryKeyIsLimitedToItsRange)
{
    for (const SettingKey &key : kSettingKeys) {
        if (key.Store == SettingStore::Answer)
            continue;
        std::string name = key.Name;
        ParseEngineSettings(*e, (" " + name + "=" + std::to_string(key.Low - 50)).c_str());
        EXPECT_EQ(SettingValue(*e, key), key.Low) << name;
        ParseEngineSettings(*e, (" " + name + "=" + std::to_string(key.High + 50)).c_str());
        EXPECT_EQ(SettingValue(*e, key), key.High) << name;
        ParseEngineSettings(*e, (" " + name + "=99999999999999999999").c_str());
        EXPECT_EQ(SettingValue(*e, key), key.High) << name << " with a number past 64 bits";
    }
}

TEST_F(SettingsLine, StoredForms)
{
    struct Row {
        const char *Text;
        int *Field;
        int Expected;
    };
    const Row rows[] = {
        {" EL=150", &e->StrengthRating, 2800}, {" EL=-5", &e->StrengthRating, 0},
        {" EL=50", &e->StrengthRating, 1400},  {" MP=-100", &PieceSquareWeight, 0},
        {" MP=100", &PieceSquareWeight, 200},  {" CD=50", &e->ContemptUnits, 26},
        {" CD=-1", &e->ContemptUnits, 0},      {" KS:50", &KingSafety, 50},
        {" KS = 40", &KingSafety, 40},         {" ks=30", &KingSafety, 30},
        {" FD=7 PW=20", &FixedDepth, 7},       {" FD=7 PW=20", &PawnStructure, 20},
        {" FD=3 KS", &KingSafety, 100}, // a key at the end with no value is ignored
    };
    for (const Row &r : rows) {
        ParseEngineSettings(*e, " DE");
        ParseEngineSettings(*e, r.Text);
        EXPECT_EQ(*r.Field, r.Expected) << r.Text;
    }
}

TEST_F(SettingsLine, PieceValuesAreClampedBelowTheMateBound)
{
    ParseEngineSettings(*e, " OQ=9");
    EXPECT_EQ(ValueRows[10].Centipawns, 900);
    EXPECT_EQ(ValueRows[10].Units, 234);
    ParseEngineSettings(*e, " CP=999 CN=999 CB=999 CR=999 CQ=999 CK=999 OP=999 ON=999 OB=999 OR=999 OQ=999 OK=999");
    for (const ValueRowEntry &row : ValueRows) {
        EXPECT_EQ(row.Centipawns, kMaxPieceCentipawns) << row.Key;
        // Fifteen pieces and a king of one side, however valued, stay clear
        // of the mate bound and of the table's 16-bit score.
        EXPECT_LT(16 * row.Units, MateBound - 500) << row.Key;
    }
    ParseEngineSettings(*e, " OQ=-3");
    EXPECT_EQ(ValueRows[10].Centipawns, 0);
}

TEST_F(SettingsLine, PersonalityNeedsTheAnswerToTheLastChallenge)
{
    NewHandshakeChallenge(); // "protover" draws a new challenge: the old answer is void
    ParseEngineSettings(*e, " EL=100 KS=10");
    EXPECT_EQ(e->StrengthRating, 1);
    EXPECT_EQ(KingSafety, 100);
    ParseEngineSettings(*e,
                        (" SR=" + std::to_string(vc::HandshakeAnswer(g_handshake.Challenge) + 1) + " EL=100").c_str());
    EXPECT_EQ(e->StrengthRating, 1);
    ParseEngineSettings(*e, (" SR=" + std::to_string(vc::HandshakeAnswer(g_handshake.Challenge)) + " EL=100").c_str());
    EXPECT_EQ(e->StrengthRating, 2800);
    // "DE" needs no answer.
    NewHandshakeChallenge();
    ParseEngineSettings(*e, " de");
    EXPECT_EQ(e->StrengthRating, 1);
}

TEST_F(SettingsLine, RatingsSetTheContempt)
{
    struct Row {
        int Own, Opponent, Units;
    };
    for (Row r : {Row{2400, 2700, -4}, Row{2000, 1500, 4}, Row{2000, 1900, 8}, Row{2650, 2600, 0}}) {
        SetRatings(*e, r.Own, r.Opponent);
        EXPECT_EQ(e->ContemptUnits, r.Units) << r.Own << " " << r.Opponent;
    }
}

// ---- Set-up and validation -----------------------------------------------------------

TEST(PositionSetUp, CastlingRightsFollowThePieces)
{
    EngsPtr e = FreshEngine();
    SetBoard(*e, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(e->CastleRights, 0xF0);
    EXPECT_EQ(e->GamePly, 0);
    EXPECT_FALSE(e->GameFlags & GfPositionInvalid);
    SetBoard(*e, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq - 0 1");
    EXPECT_EQ(e->CastleRights, 0xE0);
    SetBoard(*e, "r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1");
    EXPECT_EQ(e->CastleRights, 0);
    EXPECT_TRUE(e->GameFlags & GfBlackToMove);
}

TEST(PositionSetUp, EnPassantFieldRecordsADoubleStepThatUndoKeeps)
{
    EngsPtr e = FreshEngine();
    SetBoard(*e, "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 2");
    EXPECT_EQ(e->GamePly, 1);
    EXPECT_EQ(e->Game.History[0].Move, MoveWord(0x63, 0x43));
    EXPECT_EQ(e->Game.UndoablePlies, 0);
    EXPECT_FALSE(TakeBack(*e)); // the synthetic record is not a ply to take back
    EXPECT_EQ(e->GamePly, 1);
    int moves[RootCapacity];
    int n = GameLegalMoves(*e, moves, RootCapacity);
    bool enPassant = false;
    for (int i = 0; i < n; ++i)
        enPassant |= (moves[i] & GmSquares) == MoveWord(0x44, 0x53);
    EXPECT_TRUE(enPassant) << "exd3 e.p. is offered";
    // After a real ply, undo takes back that ply only.
    ASSERT_GE(InputMove(*e, MoveWord(0x44, 0x53), 0), 0);
    EXPECT_TRUE(TakeBack(*e));
    EXPECT_FALSE(TakeBack(*e));
    EXPECT_EQ(e->GamePly, 1);
    EXPECT_EQ(e->GameBoard[0x43], 0x10); // the white pawn is back on d4
}

TEST(PositionSetUp, InvalidPositionsAreMarked)
{
    struct Row {
        const char *Fen;
        const char *Reason;
    };
    const Row rows[] = {
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "no single white king"},
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", "too many black pieces"},
        {"3Pk3/8/8/8/8/8/8/4K3 w - - 0 1", "pawn on the first or last rank"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "no single black king"},
        {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", "kings next to each other"},
        {"4k3/8/8/8/8/8/8/4KR2 w - - 0 1", nullptr},
        {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "the side not to move is in check"},
        {"QQQQQQQQ/QQ6/8/8/8/8/8/k1K5 w - - 0 1", "too many white pieces"},
        {"8/8/8", "incomplete position"},
    };
    for (const Row &r : rows) {
        EngsPtr e = FreshEngine();
        SetBoard(*e, r.Fen);
        const char *why = InvalidReason(*e);
        if (r.Reason) {
            EXPECT_TRUE(e->GameFlags & GfPositionInvalid) << r.Fen;
            EXPECT_STREQ(why ? why : "", r.Reason) << r.Fen;
        } else {
            EXPECT_FALSE(e->GameFlags & GfPositionInvalid) << r.Fen << ": " << (why ? why : "");
        }
    }
}

TEST(PositionSetUp, RootListHoldsEveryLegalMove)
{
    EngsPtr e = FreshEngine();
    SetBoard(*e, "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    ASSERT_FALSE(e->GameFlags & GfPositionInvalid) << InvalidReason(*e);
    int moves[RootCapacity];
    EXPECT_EQ(GameLegalMoves(*e, moves, RootCapacity), 218);
}

// ---- Game record ---------------------------------------------------------------------

int Square(const char *s) { return ('8' - s[1]) * 16 + (s[0] - 'a'); }

void Play(engs &e, const char *move)
{
    ASSERT_GE(InputMove(e, MoveWord(Square(move), Square(move + 2)), move[4]), 0) << move;
}

TEST(GameRecord, TakeBackRestoresEverySpecialMove)
{
    EngsPtr e = FreshEngine();
    SetBoard(*e, "r3k2r/1P4p1/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    std::uint8_t board[128];
    std::memcpy(board, e->GameBoard, sizeof board);
    const int rights = e->CastleRights, ply = e->GamePly;
    const char *moves[] = {"e5d6", "e8g8", "e1c1", "g7g5", "b7a8n"};
    for (const char *m : moves)
        Play(*e, m);
    EXPECT_EQ(e->GameBoard[0x00], 0x10 | Knight);
    EXPECT_EQ(e->GameBoard[0x05], 0x20 | Rook); // black rook f8
    EXPECT_EQ(e->GameBoard[0x73], 0x10 | Rook); // white rook d1
    EXPECT_EQ(e->GameBoard[0x33], 0);           // the d5 pawn taken en passant
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(TakeBack(*e));
    EXPECT_FALSE(TakeBack(*e));
    EXPECT_EQ(std::memcmp(board, e->GameBoard, sizeof board), 0);
    EXPECT_EQ(e->CastleRights, rights);
    EXPECT_EQ(e->GamePly, ply);
    EXPECT_GE(e->QuietPlies, 1);
}

TEST(GameRecord, UndoAtTheStartChangesNothing)
{
    EngsPtr e = FreshEngine();
    EXPECT_FALSE(TakeBack(*e));
    EXPECT_EQ(e->GamePly, 0);
    EXPECT_EQ(e->Game.UndoablePlies, 0);
    EXPECT_EQ(e->QuietPlies, 1);
}

TEST(GameRecord, FullRecordRefusesTheMove)
{
    EngsPtr e = FreshEngine();
    for (int i = 0; i < GameHistoryCapacity / 4; ++i) {
        ASSERT_GE(InputMove(*e, MoveWord(Square("g1"), Square("f3")), 0), 0);
        ASSERT_GE(InputMove(*e, MoveWord(Square("g8"), Square("f6")), 0), 0);
        ASSERT_GE(InputMove(*e, MoveWord(Square("f3"), Square("g1")), 0), 0);
        ASSERT_GE(InputMove(*e, MoveWord(Square("f6"), Square("g8")), 0), 0);
    }
    EXPECT_EQ(e->GamePly, GameHistoryCapacity);
    EXPECT_EQ(InputMove(*e, MoveWord(Square("g1"), Square("f3")), 0), -1);
    EXPECT_EQ(e->GamePly, GameHistoryCapacity);
    EXPECT_EQ(e->GameBoard[Square("g1")], 0x10 | Knight);
}

TEST(GameRecord, GameEnds)
{
    struct Row {
        const char *Fen;
        std::vector<const char *> Moves;
        int Code;
        const char *Text;
    };
    const Row rows[] = {
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", {}, 1, "1/2-1/2 {Draw by insufficient material}"},
        {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", {}, 0, nullptr},
        {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1",
         {"a1a2", "a8a7", "a2a1", "a7a8", "a1a3", "a8a6"},
         4,
         "1/2-1/2 {Draw by pseudo insufficient material}"},
        {"4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1",
         {"e1d1", "e8d8", "d1e1", "d8e8", "e1d1", "e8d8", "d1e1", "d8e8"},
         1,
         "1/2-1/2 {Draw by repetition}"},
        {"4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1", {"e1d1", "e8d8", "d1e1", "d8e8", "e1d1"}, 0, nullptr},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}, 1, "1/2-1/2 {Stalemate}"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {"a1a8"}, 2, "1-0 {White wins}"},
    };
    for (const Row &r : rows) {
        EngsPtr e = FreshEngine();
        SetBoard(*e, r.Fen);
        e->QuietPlies = 0;
        ComputeGameKey(*e);
        e->QuietPlies = 1;
        e->GameFlags &= ~static_cast<std::uint32_t>(GfIdle);
        for (const char *m : r.Moves)
            Play(*e, m);
        GameEnd end = CheckGameEnd(*e);
        EXPECT_EQ(end.Code, r.Code) << r.Fen;
        EXPECT_STREQ(end.Text ? end.Text : "", r.Text ? r.Text : "") << r.Fen;
    }
}

TEST(GameRecord, FiftyMoveRule)
{
    EngsPtr e = FreshEngine();
    SetBoard(*e, "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1");
    e->GameFlags &= ~static_cast<std::uint32_t>(GfIdle);
    for (int i = 0; i < 101; ++i) // 100 different positions
        e->KeyHistoryIndex[i] = i + 1;
    e->QuietPlies = 100;
    EXPECT_EQ(CheckGameEnd(*e).Text, nullptr);
    e->QuietPlies = 101;
    EXPECT_STREQ(CheckGameEnd(*e).Text, "1/2-1/2 {Draw by 50 moves}");
}

// ---- Time allocation ------------------------------------------------------------------

TEST(TimeAllocation, Budgets)
{
    struct Row {
        int Moves, Base, Increment, Clock, Ply, Depth;
        int Mode;
        std::int64_t Budget, Hard;
    };
    // Where the formulas, their floors (200 and 333 ms) or their hard limit
    // would claim more than a safe share of the clock, the share holds: the
    // clock less a reserve (100 ms and a fiftieth of the base time, at most
    // 1 s) over 16 moves for the budget and 12 for the hard limit (fewer when
    // the control comes sooner), plus an increment, never beyond the clock.
    const Row rows[] = {
        {0, 30000, 0, -5, 0, 0, TmClock, 0, 0},              // a clock below zero: nothing to spend
        {0, 500, 0, 30, 0, 0, TmClock, 100 / 16, 100 / 12},  // a 5 s game, 0.3 s left, 0.2 s kept back
        {0, 500, 0, 20, 0, 0, TmClock, 0, 0},                // down to the reserve
        {0, 6000, 0, 6000, 0, 0, TmClock, 2300, 59000 / 12}, // 60 s sudden death: the budget as the formula says
        {0, 6000, 500, 6000, 0, 0, TmClock, 10 * (6000 / 18 + 375), 59000 / 12 + 5000},
        {0, 500, 100, 50, 0, 0, TmClock, 300, 300},                                // 0.5 s left and a 1 s increment
        {0, 0, 0, 2147483647, 0, 0, TmClock, 825955240, (21474836470 - 100) / 12}, // no overflow
        {1, 200, 0, 200, 0, 0, TmPerMove, 1800, 1800},
        {1, 2147483647, 0, 2147483647, 0, 0, TmPerMove, 2147483647, 2147483647},   // clamped
        {1, 2147483647, 0, 0, 0, 0, TmPerMove, 0, 0},                              // the clock says no time
        {24, 30000, 0, 14000, 24, 0, TmMovesPerControl, 139000 / 14, 139000 / 12}, // 14 moves to go
        {24, 30000, 0, 500, 46, 0, TmMovesPerControl, 4000 / 3, 4000 / 3},         // 5 s for three moves
        {40, 6000, 0, 6000, 0, 0, TmMovesPerControl, 1390, 59000 / 12},
        {0, 6000, 0, 6000, 0, 38, 69, 2147483647, 2147483647}, // FD 38
        {0, 6000, 0, 6000, 0, 40, 71, 2147483647, 2147483647},
        {0, 6000, 0, -5, 0, 5, 36, 2147483647, 2147483647}, // a fixed depth ignores the clock
    };
    for (const Row &r : rows) {
        EngsPtr e = FreshEngine();
        e->LevelMoves = r.Moves;
        e->LevelBase = r.Base;
        e->LevelIncrement = r.Increment;
        e->EngineClock = r.Clock;
        e->GamePly = r.Ply;
        FixedDepth = r.Depth;
        AllocateTime(*e);
        FixedDepth = 0;
        EXPECT_EQ(e->Game.TimeMode, r.Mode) << r.Moves << "/" << r.Clock;
        EXPECT_EQ(e->Game.TimeBudget, r.Budget) << r.Moves << "/" << r.Clock;
        EXPECT_EQ(e->Game.HardLimit.load(), r.Hard) << r.Moves << "/" << r.Clock;
    }
}

// A long game without an increment: the engine shares its clock among the
// many moves still to come, from the first to late in the game, whatever
// the clock the "level" line set at the start. The budget is about a
// twenty-sixth of the clock (t / 26), and even the hard limit, where a
// search that fails low may run on to, is a small share: never the minutes
// the quarter of a 30-minute clock allowed.
TEST(TimeAllocation, ALongGameSpendsAFewPercentOfTheClockOnAMove)
{
    struct Row {
        const char *level, *time;
        std::int64_t clockMs, incrementMs;
        int share; // the budget is at most the clock over this, plus the increment
    };
    const Row rows[] = {
        {"level 0 30 0", "time 180000", 1800000, 0, 25}, // the whole 30 minutes, as the engine alone is told
        {"level 0 30 0", "time 90000", 900000, 0, 25},   // as the game tells it (half its clock)
        {"level 0 30 0", "time 30000", 300000, 0, 25},   // five minutes left
        {"level 0 30 0", "time 1000", 10000, 0, 25},     // ten seconds left
        {"level 0 90 0", "time 540000", 5400000, 0, 25},
        {"level 0 30 10", "time 180000", 1800000, 10000, 18}, // the increment comes back after each move
        {"level 40 30 0", "time 180000", 1800000, 0, 40},     // 40 moves in 30 minutes, the first move
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.level) + ", " + r.time);
        EngsPtr e = FreshEngine();
        ParseCommand(*e, r.level);
        ParseCommand(*e, r.time);
        ASSERT_EQ(10 * static_cast<std::int64_t>(e->EngineClock), r.clockMs);
        AllocateTime(*e);
        EXPECT_LE(e->Game.TimeBudget, r.clockMs / r.share + r.incrementMs);
        EXPECT_GE(e->Game.TimeBudget, r.clockMs / 50) << "the clock is used, not hoarded";
        EXPECT_LE(e->Game.HardLimit.load(), r.clockMs / 12 + r.incrementMs);
        EXPECT_GE(e->Game.HardLimit.load(), e->Game.TimeBudget);
    }
    // The figures of the 30-minute game: 69 s for the move, 150 s at most.
    EngsPtr e = FreshEngine();
    ParseCommand(*e, "level 0 30 0");
    ParseCommand(*e, "time 180000");
    AllocateTime(*e);
    EXPECT_EQ(e->Game.TimeMode, TmClock);
    EXPECT_EQ(e->Game.TimeBudget, 10 * (180000 / 26));
    EXPECT_EQ(e->Game.HardLimit.load(), (1800000 - kClockReserveMaxMs) / 12);
}

TEST(TimeAllocation, StrengthNodeBudget)
{
    EXPECT_EQ(StrengthNodeMask(2800), 0xFFFFFFFFu);
    EXPECT_EQ(StrengthNodeMask(2700), 0x3FFFFFFFu);
    EXPECT_EQ(StrengthNodeMask(2000), 0x7FFFFu);
    EXPECT_EQ(StrengthNodeMask(2799), 0x7FFFFFFFu);
    EXPECT_EQ(StrengthNodeMask(0), 0u);
    for (int s = 0; s < 2800; s += 7)
        EXPECT_LE(StrengthNodeMask(s + 7), 0xFFFFFFFFu) << s;
}

} // namespace
