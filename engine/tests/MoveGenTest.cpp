// The staged generator: phase order, killers, castling and en-passant
// rules, check evasions and the promotion pieces by node kind.

#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include "chess/tests/PerftTable.h"

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

namespace ostrel {
namespace {

using test::GenMove;

GenMove Find(engs &e, int from, int to)
{
    for (const GenMove &m : test::LegalMoves(e))
        if (m.From == from && m.To == to)
            return m;
    ADD_FAILURE() << "move not found " << from << "-" << to;
    return {};
}

void Play(engs &e, int from, int to) { test::Descend(e, Find(e, from, to)); }

bool Has(const std::vector<GenMove> &moves, int from, int to)
{
    return std::any_of(moves.begin(), moves.end(), [&](const GenMove &m) { return m.From == from && m.To == to; });
}

// Position of a code in the generation order.
int Stage(int code)
{
    static const int order[] = {GenHashMove,   GenCapture,         GenKingTakes,  GenPromotion,   GenEpRight,
                                GenEpLeft,     GenKiller1,         GenKiller2,    GenCounterMove, GenCastleShort,
                                GenCastleLong, GenDoublePushWhite, GenSinglePush, GenQuiet};
    for (int i = 0; i < int(sizeof order / sizeof *order); ++i)
        if (order[i] == code || (code == GenDoublePushBlack && order[i] == GenDoublePushWhite))
            return i;
    return -1;
}

TEST(EngineMoveGen, StagedOrderAtAFullWidthNode)
{
    auto e = test::MakeEngs();
    // Black to move first so that white's node is below the root.
    test::SetupRoot(*e, "r3k2r/1P6/8/3p4/4P3/8/6P1/R3K2R b KQkq - 0 1");
    Play(*e, 0x00, 0x01); // Ra8-b8
    PlyFrame *node = e->Cur;
    node->Killer1From = 0x66; // g2-g3, a quiet killer
    node->Killer1To = 0x56;
    node->Killer2From = 0x44; // e4xd5 is a capture: not yielded as a killer
    node->Killer2To = 0x33;
    std::vector<GenMove> moves = test::LegalMoves(*e);
    int last = -1;
    int killerSeen = 0;
    for (const GenMove &m : moves) {
        int stage = Stage(m.Code);
        ASSERT_GE(stage, 0) << "code " << m.Code;
        EXPECT_GE(stage, last) << "code " << m.Code << " out of order";
        last = std::max(last, stage);
        if (m.From == 0x66 && m.To == 0x56)
            ++killerSeen;
    }
    EXPECT_EQ(killerSeen, 1);
    EXPECT_EQ(moves.front().Code, GenCapture);
    EXPECT_TRUE(std::any_of(moves.begin(), moves.end(), [](const GenMove &m) { return m.Code == GenKiller1; }));
    EXPECT_FALSE(std::any_of(moves.begin(), moves.end(), [](const GenMove &m) { return m.Code == GenKiller2; }));
}

TEST(EngineMoveGen, CastlingRules)
{
    auto e = test::MakeEngs();
    // The f1 square is attacked by the rook f8: no O-O; O-O-O is fine.
    test::SetupRoot(*e, "r3kr2/8/8/8/8/8/8/R3K2R w KQq - 0 1");
    std::vector<GenMove> moves = test::LegalMoves(*e);
    EXPECT_FALSE(Has(moves, 0x74, 0x76));
    EXPECT_TRUE(Has(moves, 0x74, 0x72));

    // King out and back inside the search: castling refused although the
    // game's rights still allow it.
    test::SetupRoot(*e, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    Play(*e, 0x74, 0x75); // Ke1-f1
    Play(*e, 0x04, 0x03); // Ke8-d8
    Play(*e, 0x75, 0x74); // Kf1-e1
    Play(*e, 0x03, 0x04); // Kd8-e8
    EXPECT_EQ(e->CastleRights, 0xF0);
    moves = test::LegalMoves(*e);
    EXPECT_FALSE(Has(moves, 0x74, 0x76));
    EXPECT_FALSE(Has(moves, 0x74, 0x72));
    // Black, whose king also went out and back, after one more pair.
    Play(*e, 0x70, 0x71); // Ra1-b1
    moves = test::LegalMoves(*e);
    EXPECT_FALSE(Has(moves, 0x04, 0x06));
    // A rook out and back: only that side is refused.
    test::SetupRoot(*e, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    Play(*e, 0x77, 0x67); // Rh1-h2
    Play(*e, 0x04, 0x03);
    Play(*e, 0x67, 0x77); // Rh2-h1
    Play(*e, 0x03, 0x04);
    moves = test::LegalMoves(*e);
    EXPECT_FALSE(Has(moves, 0x74, 0x76));
    EXPECT_TRUE(Has(moves, 0x74, 0x72));
}

TEST(EngineMoveGen, EnPassantOnlyRightAfterTheDoubleStepRightPawnFirst)
{
    auto e = test::MakeEngs();
    test::SetupRoot(*e, "4k3/8/8/8/3p1p2/8/4P3/4K3 w - - 0 1");
    Play(*e, 0x64, 0x44); // e2-e4
    std::vector<GenMove> moves = test::LegalMoves(*e);
    ASSERT_TRUE(Has(moves, 0x45, 0x54));
    ASSERT_TRUE(Has(moves, 0x43, 0x54));
    auto right = std::find_if(moves.begin(), moves.end(), [](const GenMove &m) { return m.From == 0x45; });
    auto left = std::find_if(moves.begin(), moves.end(), [](const GenMove &m) { return m.From == 0x43; });
    EXPECT_EQ(right->Code, GenEpRight);
    EXPECT_EQ(left->Code, GenEpLeft);
    EXPECT_LT(right - moves.begin(), left - moves.begin());
    EXPECT_TRUE(IsEnPassant(right->Special));

    // One move later the chance is gone.
    Play(*e, 0x04, 0x03);
    Play(*e, 0x74, 0x73);
    moves = test::LegalMoves(*e);
    EXPECT_FALSE(Has(moves, 0x45, 0x54));
    EXPECT_FALSE(Has(moves, 0x43, 0x54));
}

TEST(EngineMoveGen, EvasionsFromAKnightThatJustChecked)
{
    auto e = test::MakeEngs();
    test::SetupRoot(*e, "4k3/8/8/8/3n4/8/3P2P1/R3K2R b KQ - 0 1");
    Play(*e, 0x43, 0x55); // Nd4-f3+
    ASSERT_TRUE(e->MoveFlags & MfInCheck);
    StartMoves(*e);
    int produced = 0;
    for (;;) {
        int code = NextMove(*e);
        if (!code)
            break;
        e->GenCode = code;
        ++produced;
        bool takesKnight = e->ToSquare == 0x55;
        bool kingMove = e->MovePiece == White;
        EXPECT_TRUE(takesKnight || kingMove) << "code " << code << " " << e->FromSquare << "-" << e->ToSquare;
        if (kingMove && !takesKnight) {
            EXPECT_TRUE(code == GenKingOnly || code == GenKingTakes || code == GenCapture) << code;
        }
    }
    EXPECT_GT(produced, 0);
    std::vector<GenMove> legal = test::LegalMoves(*e);
    EXPECT_TRUE(Has(legal, 0x66, 0x55)); // g2xf3
    EXPECT_TRUE(Has(legal, 0x74, 0x75)); // Ke1-f1
}

// Checked by a piece next to the king that just moved, only king moves and
// captures are generated: the killers and the countermove are not tried
// first, so a king move equal to one of them must not be skipped as a copy.
TEST(EngineMoveGen, KingOnlyEvasionsKeepMovesEqualToStoredOnes)
{
    auto e = test::MakeEngs();
    test::SetupRoot(*e, "4k3/8/8/8/3n4/8/3P2P1/R3K2R b KQ - 0 1");
    Play(*e, 0x43, 0x55); // Nd4-f3+
    ASSERT_TRUE(e->MoveFlags & MfInCheck);
    const std::vector<GenMove> plain = test::LegalMoves(*e);
    PlyFrame *f = e->Cur;
    f->Killer1From = 0x74, f->Killer1To = 0x75; // Kf1
    f->Killer2From = 0x74, f->Killer2To = 0x73; // Kd1
    f->CounterFrom = 0x74, f->CounterTo = 0x64; // Ke2, left by an earlier node at this ply
    const std::vector<GenMove> stored = test::LegalMoves(*e);
    EXPECT_EQ(plain.size(), stored.size());
    for (const GenMove &m : plain)
        EXPECT_TRUE(Has(stored, m.From, m.To)) << m.From << "-" << m.To;
    for (int to : {0x75, 0x73, 0x64, 0x65})
        EXPECT_TRUE(Has(stored, 0x74, to)) << "Ke1-" << to;
}

TEST(EngineMoveGen, PromotionPiecesByNodeKind)
{
    auto e = test::MakeEngs();
    test::SetupRoot(*e, "8/P7/8/8/8/8/8/k1K5 w - - 0 1");
    int atRoot = 0;
    for (const GenMove &m : test::LegalMoves(*e))
        atRoot += IsPromotion(m.Special);
    EXPECT_EQ(atRoot, 4);

    // Inside the tree: the queen, and the knight only when it checks.
    auto count = [&](const char *fen, int from, int to) {
        test::SetupRoot(*e, fen);
        Play(*e, from, to);
        std::vector<int> pieces;
        for (const GenMove &m : test::LegalMoves(*e))
            if (IsPromotion(m.Special))
                pieces.push_back((m.Special >> 4) & 3);
        return pieces;
    };
    EXPECT_EQ(count("8/P7/8/1k6/8/8/8/2K5 b - - 0 1", 0x31, 0x21), (std::vector<int>{0, 1})); // Kb6: a8=N+
    EXPECT_EQ(count("8/P7/8/1k6/8/8/8/2K5 b - - 0 1", 0x31, 0x32), (std::vector<int>{0}));    // Kc5

    // A quiescence node: the queen only.
    test::SetupRoot(*e, "8/P7/8/1k6/8/8/8/2K5 b - - 0 1");
    Play(*e, 0x31, 0x21);
    e->MoveFlags = 0;
    e->Cur->Depth = -1;
    e->Cur->Bound = -10001;
    int quiescence = 0;
    for (const GenMove &m : test::LegalMoves(*e))
        quiescence += IsPromotion(m.Special);
    EXPECT_EQ(quiescence, 1);
}

// Stored moves (hash move, killers, countermove) come from elsewhere and
// may be anything: ValidateMove accepts exactly the generator's moves.
TEST(EngineMoveGen, StoredMovesAreValidatedAgainstTheGenerator)
{
    auto e = test::MakeEngs();
    std::mt19937 rng(99);
    for (const PerftCase &c : kPerftTable) {
        test::SetupRoot(*e, c.fen);
        for (int ply = 0; ply < 8; ++ply) {
            if (!(e->MoveFlags & MfInCheck)) {
                std::set<std::tuple<int, int, int>> generated;
                StartMoves(*e);
                for (;;) {
                    int code = NextMove(*e);
                    if (!code)
                        break;
                    e->GenCode = code;
                    int special = IsPromotion(e->MoveSpecial) ? (e->MoveSpecial & ~0x30) : e->MoveSpecial;
                    generated.insert({e->FromSquare, e->ToSquare, special});
                }
                std::set<std::tuple<int, int, int>> validated;
                int flags = e->MoveFlags;
                for (int from = 0; from < 128; ++from)
                    for (int to = -1; to < 130; ++to) {
                        e->FromSquare = from;
                        e->ToSquare = to;
                        e->MoveFlags = flags;
                        if (ValidateMove(*e))
                            validated.insert({from, to, e->MoveSpecial});
                    }
                e->MoveFlags = flags;
                EXPECT_EQ(validated, generated) << c.fen << " ply " << ply;
            }
            std::vector<GenMove> moves = test::LegalMoves(*e);
            if (moves.empty())
                break;
            test::Descend(*e, moves[rng() % moves.size()]);
        }
    }
}

} // namespace
} // namespace ostrel
