/*
 * Tests the drill generators through the factory, through probes that read protected state, and
 * through the text of the drill cache. The piece tests build a fresh generator per seed and gather
 * the results in a set, while the probe tests seed one generator and reset it many times. Seeding
 * comes before the first Step or Reset in both, so a failure can be repeated. The cache tests
 * compare whole strings, so a change in name, field order or separator shows up.
 */
#include "coaching/AvertMateDrills.h"
#include "coaching/DrillCacheFormat.h"
#include "coaching/DrillFactory.h"
#include "coaching/MateIn2Drills.h"

#include "chess/ChessNotate.h"

#include <gtest/gtest.h>

#include <set>

using namespace chess;

namespace {

// The drill piece a run of that kind settles on when asked for `piece`.
unsigned char PieceFor(int kind, unsigned char piece, int seed)
{
    std::unique_ptr<DrillClass> generator = CreateDrillGenerator(kind);
    generator->Seed(seed);
    // One Step is enough for the piece to be settled, so no finished drill is needed here.
    generator->Step(kWhite, piece);
    return generator->GetPiece();
}

std::set<int> PiecesFor(int kind, unsigned char piece)
{
    // The callers compare this set for equality: a piece outside the expected set fails, and so
    // does an expected piece that none of the 40 seeds draws.
    std::set<int> seen;
    for (int seed = 1; seed <= 40; ++seed)
        seen.insert(PieceFor(kind, piece, seed));
    return seen;
}

} // namespace

TEST(DrillKinds, TheFactoryMakesEveryKindAndNothingElse)
{
    for (int kind = drill::kFirstKind; kind <= drill::kLastKind; ++kind) {
        std::unique_ptr<DrillClass> generator = CreateDrillGenerator(kind);
        // ASSERT rather than EXPECT, because the next lines dereference the pointer.
        ASSERT_NE(generator, nullptr) << kind;
        EXPECT_EQ(generator->GetType(), kind);
        EXPECT_EQ(generator->GetState(), DrillClass::kResetDue);
    }
    EXPECT_EQ(CreateDrillGenerator(0), nullptr);
    EXPECT_EQ(CreateDrillGenerator(16), nullptr);
    EXPECT_EQ(CreateDrillGenerator(-1), nullptr);
}

TEST(DrillKinds, DrillPieces)
{
    using Set = std::set<int>;
    struct Case {
        int kind;
        unsigned char asked;
        Set expected;
    } const cases[] = {
        {drill::kMateIn1, 0, {2, 3, 4, 5}}, // the generator chooses among the four
        {drill::kMateIn1, 4, {4}},           {drill::kTour, 5, {5}},
        {drill::kKRRvKMateIn1, 2, {3}}, // forced
        {drill::kKRvKMateIn1, 0, {3}},       {drill::kKQvKMateIn1, 5, {2}},
        {drill::kAnotherMateIn1, 0, {2, 3}}, // queen or rook, either
        {drill::kAnotherMateIn1, 4, {2, 3}}, {drill::kAnotherMateIn1, 3, {3}},
        {drill::kKRvKMateIn2, 0, {1, 3}}, // a chosen rook stays; anything else is drawn again
        {drill::kKRvKMateIn2, 4, {1, 3}},    {drill::kKRvKMateIn2, 1, {1}},
    };
    for (Case const &c : cases)
        EXPECT_EQ(PiecesFor(c.kind, c.asked), c.expected) << "kind " << c.kind << " asked " << int(c.asked);
}

namespace {

class AvertProbe : public MakeAvertMateDrillClass {
public:
    int KingMoveWanted() const { return m_kingMoveWanted; }
};

class MateIn2Probe : public MakeMateIn2DrillClass {
public:
    // A multiset keeps duplicates, which the test has to count; a set would hide a repeated kind.
    std::multiset<int> Extras() const { return {m_extraKinds[0], m_extraKinds[1], m_extraKinds[2]}; }
};

} // namespace

TEST(DrillKinds, AvertMateWantsAKingMoveInAboutOneRunOfThree)
{
    AvertProbe probe;
    probe.Seed(3);
    int wanted = 0, runs = 600;
    // The generator is seeded once outside the loop so that successive resets draw different
    // values. With 600 runs the expected count is 200, and 141 to 259 passes.
    for (int i = 0; i < runs; ++i) {
        probe.Reset(kBlack, 0);
        wanted += probe.KingMoveWanted();
    }
    EXPECT_GT(wanted, runs / 3 - 60);
    EXPECT_LT(wanted, runs / 3 + 60);
}

TEST(DrillKinds, MateInTwoExtraPiecesNeverTripleTheSameKind)
{
    MateIn2Probe probe;
    probe.Seed(11);
    for (int i = 0; i < 300; ++i) {
        unsigned char piece = static_cast<unsigned char>(2 + i % 4);
        probe.Reset(kWhite, piece);
        std::multiset<int> extras = probe.Extras();
        if (piece == kQueen) {
            EXPECT_EQ(extras.count(kQueen), 0u);
            for (int kind : {kRook, kBishop, kKnight})
                EXPECT_LT(extras.count(kind), 3u);
        } else {
            // For a rook drill, queen, rook and knight pass as extras, but queen, rook and rook
            // would make three rooks and fail.
            EXPECT_EQ(extras.count(kQueen), 1u);
            EXPECT_LT(extras.count(piece), 2u); // with the drill piece, never three of a kind
        }
    }
}

TEST(DrillKinds, CacheSectionsAndEntries)
{
    // The arguments are kind, colour and piece. Colours 0 and 3 both read nocolor, pieces 0 and 7
    // both read randpiece, and kinds 0 and 16 fall outside the known names.
    EXPECT_EQ(DrillSectionName(2, 1, 0), "MakeMateIn1DrillClass_white_randpiece");
    EXPECT_EQ(DrillSectionName(1, 1, 4), "MakeMateIn2DrillClass_white_bishop");
    EXPECT_EQ(DrillSectionName(15, 2, 5), "MakeKQRRAvertMateDrillClass_black_knight");
    EXPECT_EQ(DrillSectionName(9, 3, 1), "TourDrillClass_nocolor_king");
    EXPECT_EQ(DrillSectionName(16, 2, 7), "UnknownDrillClass_black_randpiece");
    EXPECT_EQ(DrillSectionName(0, 0, 6), "UnknownDrillClass_nocolor_pawn");

    ChessBoardClass board;
    int error = 0;
    char const *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard("P6p/8/8/8/8/8/8/B7 b", board, error, at);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(FormatDrillEntry(9, 2, 0, board, 112, 0, 0), "9,2,0,P6p/8/8/8/8/8/8/B7 b - -,112,0,0");
    // The last value goes in as 0x85 and is written as 5, so the 0x80 bit does not reach the
    // entry.
    EXPECT_EQ(FormatDrillEntry(1, 1, 5, board, 20, 4, 0x85), "1,1,5,P6p/8/8/8/8/8/8/B7 b - -,20,4,5");
}
