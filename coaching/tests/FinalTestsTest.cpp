// The final tests of the generators, asked on hand-made positions: each
// must accept a sound drill and reject the broken ones.

#include "coaching/AvertMateDrills.h"
#include "coaching/HungPieceDrills.h"
#include "coaching/MateIn1Drills.h"
#include "coaching/MateIn2Drills.h"
#include "coaching/TourDrill.h"

#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace chess;

namespace {

unsigned char Square(char const *name) { return MakeSquare('8' - name[1], name[0] - 'a'); }

// Puts a position into a generator as if its levels had built it.
template <class Base> class Probe : public Base {
public:
    void Load(char const *fen, unsigned char piece = 0)
    {
        int error = 0;
        char const *at = nullptr;
        ChessNotateClass::ConvertForsytheStringToBoard(fen, this->m_board, error, at);
        ASSERT_EQ(error, 0) << fen;
        this->m_color = this->m_board.GetColorToMove();
        this->m_piece = piece;
    }
    void PlaceLevels(std::initializer_list<char const *> squares)
    {
        int level = 0;
        for (char const *name : squares)
            this->m_placed[level++] = Square(name);
    }
    std::string Answer() const
    {
        char from[3], to[3];
        ChessNotateClass::SquareName(this->m_solutionFrom, from);
        ChessNotateClass::SquareName(this->m_solutionTo, to);
        return std::string(from) + to;
    }
    MoveListClass LegalMoves()
    {
        MoveListClass list;
        MoveGeneratorClass generator;
        generator.Generate(this->m_board, this->m_color, list, 1, 0, 0, -1, 0);
        return list;
    }
};

class MateIn1Probe : public Probe<MakeMateIn1DrillClass> {
public:
    using MakeMateIn1DrillClass::UniqueMateByDrillPiece;
};

class MateIn2Probe : public Probe<MakeMateIn2DrillClass> {
public:
    // Whether the key-move test accepts the move from `from` to `to`.
    int Key(unsigned char from, unsigned char to)
    {
        m_placed[6] = from;
        m_placed[5] = to;
        m_fromLevel = 6;
        m_toLevel = 5;
        return KeyMoveTest(1);
    }
};

class AvertProbe : public Probe<MakeAvertMateDrillClass> {
public:
    int Defence(int kingMoveWanted)
    {
        m_kingMoveWanted = kingMoveWanted;
        return FindUniqueDefence();
    }
};

class TourProbe : public Probe<TourDrillClass> {
public:
    using TourDrillClass::OnlyOneTour;
};

template <class Base> class HungProbe : public Probe<Base> {
public:
    using Base::LevelHolds;
};

} // namespace

TEST(DrillFinalTests, UniqueMateByTheDrillPiece)
{
    struct Case {
        char const *fen;
        unsigned char piece;
        char const *answer; // null: rejected
    } const cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", kRook, "a1a8"},
        {"6k1/5ppp/8/8/8/8/8/RR4K1 w - -", kRook, nullptr},   // two mates
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", kQueen, nullptr},   // the mate is another piece's
        {"6k1/5ppp/8/8/8/8/3Q4/R5K1 w - -", kQueen, nullptr}, // Qd8 and Ra8: two mates
        {"rn6/kp6/p7/8/8/8/8/1R4KN b - -", kKnight, nullptr}, // black to move has no mate
        {"1r4k1/8/8/8/8/8/5PPP/6K1 b - -", kRook, "b8b1"},    // black mates too
    };
    for (Case const &c : cases) {
        MateIn1Probe probe;
        probe.Load(c.fen, c.piece);
        EXPECT_EQ(probe.UniqueMateByDrillPiece(), c.answer != nullptr) << c.fen;
        if (c.answer) {
            EXPECT_EQ(probe.Answer(), c.answer) << c.fen;
        }
    }
}

TEST(DrillFinalTests, KeyMoveIsTheOnlyOneAndThereIsNoMateInOne)
{
    // Every move offered as the key: exactly the real key passes.
    struct Case {
        char const *fen;
        char const *key; // null: no move may pass
    } const cases[] = {
        {"1K6/8/k7/3R4/8/8/8/8 w - -", "b8c7"},
        {"3R4/8/k2K4/7R/8/8/8/8 w - -", nullptr},   // two key moves
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", nullptr}, // a mate in one already
    };
    for (Case const &c : cases) {
        MateIn2Probe probe;
        probe.Load(c.fen);
        MoveListClass moves = probe.LegalMoves();
        int passed = 0;
        for (int i = 0; i < moves.GetNumMoves(); ++i) {
            ChessMoveClass const &move = *moves.GetExistingMove(i);
            if (probe.Key(move.GetFromSquare(), move.GetToSquare())) {
                ++passed;
                EXPECT_EQ(probe.Answer(), c.key ? c.key : "none") << c.fen;
                EXPECT_EQ(probe.GetBoard().GetColorToMove(), probe.GetColor());
            }
        }
        EXPECT_EQ(passed, c.key ? 1 : 0) << c.fen;
    }
}

TEST(DrillFinalTests, UniqueDefenceThatGivesNoCheck)
{
    struct Case {
        char const *fen;
        int kingMoveWanted;
        char const *answer; // null: rejected
    } const cases[] = {
        {"8/8/q7/8/1K6/3kr3/8/3r4 w - -", 1, "b4c5"},
        {"8/8/q7/8/1K6/3kr3/8/3r4 w - -", 0, nullptr}, // a king move where none is wanted
        {"1q6/7N/8/8/r7/5k1K/8/8 w - -", 0, nullptr},  // the only defence gives check
        {"1q6/7N/8/8/r7/5k1K/8/8 w - -", 1, nullptr},
        {"8/8/8/8/8/2k5/8/2K1r3 w - -", 1, nullptr}, // in check, no move saves: no defence
    };
    for (Case const &c : cases) {
        AvertProbe probe;
        probe.Load(c.fen);
        EXPECT_EQ(probe.Defence(c.kingMoveWanted), c.answer != nullptr) << c.fen;
        if (c.answer) {
            EXPECT_EQ(probe.Answer(), c.answer) << c.fen;
        }
    }
}

TEST(DrillFinalTests, OneCompleteTourAndADeadEnd)
{
    struct Case {
        char const *fen;
        char const *piece;
        bool accepted;
    } const cases[] = {
        {"5p1p/1Q6/6p1/8/6p1/5p1p/6p1/3p4 w - -", "b7", true},
        {"8/8/8/8/p2p4/8/8/R2p4 w - -", "a1", false}, // round the square both ways
        {"8/8/8/8/p2p4/8/8/R7 w - -", "a1", false},   // one way only: no wrong path
        {"8/8/8/8/p7/8/8/R2p4 w - -", "a1", false},   // no way at all
    };
    for (Case const &c : cases) {
        TourProbe probe;
        probe.Load(c.fen);
        probe.PlaceLevels({c.piece});
        std::string before = probe.GetBoard().GetColorToMove() == kWhite ? "w" : "b";
        EXPECT_EQ(probe.OnlyOneTour(), c.accepted) << c.fen;
        char fen[ChessNotateClass::kForsytheSize];
        EXPECT_EQ(std::string(ChessNotateClass::GenerateForsytheString(probe.GetBoard(), fen)).substr(0, 20),
                  std::string(c.fen).substr(0, 20));
    }
}

TEST(DrillFinalTests, EasierHungPieceRejectsATargetWhoseDefenceTheLastPieceBlocks)
{
    // Queen d4 attacks the rooks e5 and d2 and the knights e3 and e4. The
    // rook e5 defended the knight e3 until the knight e4 came between:
    // now two pieces hang, e5 and e3.
    HungProbe<MakeEasierFindHungPieceDrillClass> before;
    before.Load("8/8/8/4r3/3Q4/4n3/3r4/8 w - -", kQueen);
    before.PlaceLevels({"d4", "e5", "d2", "e3"});
    EXPECT_EQ(before.LevelHolds(3), 1);

    char const *fen = "8/8/8/4r3/3Qn3/4n3/3r4/8 w - -";
    std::initializer_list<char const *> levels = {"d4", "e5", "d2", "e3", "e4"};
    HungProbe<MakeEasierFindHungPieceDrillClass> easier;
    easier.Load(fen, kQueen);
    easier.PlaceLevels(levels);
    EXPECT_EQ(easier.LevelHolds(4), 0);

    // The full kind lets level 4 pass: it tests the three targets again at
    // every later level, and there the blocked defence fails.
    HungProbe<MakeFindHungPieceDrillClass> full;
    full.Load(fen, kQueen);
    full.PlaceLevels(levels);
    EXPECT_EQ(full.LevelHolds(4), 1);
    full.Load("n7/8/8/4r3/3Qn3/4n3/3r4/8 w - -", kQueen);
    full.PlaceLevels({"d4", "e5", "d2", "e3", "e4", "a8"});
    EXPECT_EQ(full.LevelHolds(5), 0);
}

TEST(DrillFinalTests, HungPieceRejectsATargetWhoseExchangeGainsAsMuch)
{
    // Bishop d5: the knight on c6 hangs (+3). The queen on b3, guarded by
    // the rook on b8, would cost the bishop and still gain 9 - 3 = 6: it
    // may not be a target. A guarded rook (5 - 3 = 2) may.
    struct Case {
        char const *fen;
        int holds;
    } const cases[] = {
        {"1r6/8/2n5/3B4/8/1q6/8/8 w - -", 0},
        {"1r6/8/2n5/3B4/8/1r6/8/8 w - -", 1},
    };
    for (Case const &c : cases) {
        HungProbe<MakeFindHungPieceDrillClass> probe;
        probe.Load(c.fen, kBishop);
        probe.PlaceLevels({"d5", "c6", "b3"});
        EXPECT_EQ(probe.LevelHolds(2), c.holds) << c.fen;
    }
}
