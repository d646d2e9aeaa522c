// Evaluation: a position and its colour-mirrored twin score alike, move by
// move; the settings that switch terms off; phases and root fields.

#include "engine/Evaluate.h"
#include "engine/PreEval.h"
#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace ostrel {
namespace {

using test::GenMove;

// Checks the static evaluation by running PreEvaluate on test positions and comparing what it
// leaves in the engine or what moves score afterwards. EvaluateRoot prepares a root, mirrors it on
// request, and collects the phase, the score in the frame before the root and one score per legal
// move, so that a position can be compared with its twin. The other tests call single terms or
// read root fields directly. SetupRoot has to come before PreEvaluate, and PreEvaluate before a
// term or move is scored.
struct RootEval {
    int parentScore = 0;
    int phase = 0;
    std::map<int, int> moveScores; // move word | promotion piece << 16 -> node score
};

// Scores every legal root move the way the root move builder does.
RootEval EvaluateRoot(const char *fen, bool mirror)
{
    auto e = test::MakeEngs();
    test::SetupRoot(*e, fen);
    if (mirror) {
        test::MirrorGame(*e);
        // SetupRoot tested for check on the board before the mirror, so the flags are worked out
        // again for the king of the side now to move.
        e->MoveFlags = MfFullWidth | (SquareAttacked(*e, e->PieceSquare[e->SideToMove]) ? MfInCheck : 0);
    }
    PreEvaluate(*e);
    RootEval r;
    PlyFrame *before = FrameAt(*e, -1);
    r.parentScore = before->MoveScore;
    r.phase = e->EvalPhase;
    e->MoveFlags &= ~MfPawnChange;
    for (const GenMove &m : test::LegalMoves(*e)) {
        // LegalMoves has already run through the whole list, so this move's squares, piece and
        // per-move flags must be put back in hand before MakeMove.
        e->FromSquare = m.From;
        e->ToSquare = m.To;
        e->MovePiece = m.Piece;
        e->MoveSpecial = m.Special;
        e->MoveFlags = (e->MoveFlags & ~MfPerMove) | (m.Flags & MfPerMove);
        int delta = MakeMove(*e);
        // The parent score belongs to the other side's move and is subtracted: delta -12, target
        // square 20, no capture and parent score -30 give -12 + 20 + 0 - 2 + 30 = 36. EvalDynamic
        // is added while the move still stands on the board.
        int score = delta + PieceSquareValue(*e, MoverIndex(*e), m.To) + e->CaptureValue - 2 - before->MoveScore;
        score += EvalDynamic(*e);
        UnmakeMove(*e);
        int from = mirror ? m.From ^ 0x70 : m.From, to = mirror ? m.To ^ 0x70 : m.To;
        // Flipping the rank turns g8 (0x06) into g1 (0x76), so both twins share one key. The bits
        // from 16 up are 1 to 4 for a promotion and 0 otherwise, which keeps promotions to
        // different pieces apart.
        int key = MoveWord(from, to) | (IsPromotion(m.Special) ? ((m.Special >> 4) & 3) + 1 : 0) << 16;
        r.moveScores[key] = score;
    }
    return r;
}

class EngineMirror : public ::testing::TestWithParam<const char *> {};

TEST_P(EngineMirror, TwinScoresAlike)
{
    RootEval plain = EvaluateRoot(GetParam(), false);
    RootEval twin = EvaluateRoot(GetParam(), true);
    EXPECT_EQ(plain.phase, twin.phase);
    EXPECT_EQ(plain.parentScore, twin.parentScore);
    ASSERT_EQ(plain.moveScores.size(), twin.moveScores.size());
    ASSERT_FALSE(plain.moveScores.empty());
    // With equal sizes and unique keys, finding each plain move in the twin proves both move sets
    // the same. ASSERT_NE returns before an end iterator could be dereferenced.
    for (const auto &[move, score] : plain.moveScores) {
        auto it = twin.moveScores.find(move);
        ASSERT_NE(it, twin.moveScores.end()) << "move " << std::hex << move;
        EXPECT_EQ(score, it->second) << "move " << std::hex << move;
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, EngineMirror,
                         ::testing::Values("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                                           "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                                           "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
                                           "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPP1BPPP/R1BQ1RK1 w - - 0 1",
                                           "8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 w - - 0 1",
                                           "8/8/4k3/8/2R5/8/3K1P2/5r2 b - - 0 1", "8/8/8/4k3/8/8/3QK3/8 w - - 0 1",
                                           "8/1p3k2/8/P7/8/5K2/8/8 b - - 0 1"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // A FEN holds slashes and spaces, which a test name may not, so the
                             // index names the case.
                             return "Position" + std::to_string(info.index);
                         });

TEST(EngineEvaluate, SettingsSwitchTermsOff)
{
    auto e = test::MakeEngs();
    test::SetupRoot(*e, "r1bqk2r/pp3ppp/2n5/2pp4/8/2P2N2/P4PPP/R1BQ1RK1 w kq - 0 1");
    PreEvaluate(*e);
    ASSERT_FALSE(e->EvalPhase & 0x80);
    EXPECT_NE(EvalPawnFiles(*e, White), 0) << "isolated and doubled pawns";
    EXPECT_NE(EvalKingSafety(*e, Black) + EvalKingSafety(*e, White), 0);
    // These settings live outside the engine object and outlast it, so the old values are put back
    // at the end.
    int savedKs = KingSafety, savedPw = PawnStructure, savedMp = PieceSquareWeight;
    KingSafety = 0;
    PawnStructure = 0;
    EXPECT_EQ(EvalPawnFiles(*e, White), 0);
    EXPECT_EQ(EvalKingSafety(*e, White), 0);
    EXPECT_EQ(EvalKingSafety(*e, Black), 0);
    // MP = -100: weighted lookups vanish, the removal term of a move stays.
    PieceSquareWeight = 0;
    int knight = e->SearchBoard[0x55];
    ASSERT_NE(knight, 0);
    EXPECT_EQ(PieceSquareValue(*e, knight, 0x55), 0);
    int raw = RawSquareValue(*e, knight, 0x55);
    e->FromSquare = 0x55;
    e->ToSquare = 0x43;
    ASSERT_TRUE(ValidateMove(*e));
    int delta = MakeMove(*e);
    UnmakeMove(*e);
    // The delta holds only the unweighted loss of leaving f3; the value of d4 is not in it, which
    // is why EvaluateRoot adds the target square itself.
    EXPECT_EQ(delta, -raw);
    KingSafety = savedKs;
    PawnStructure = savedPw;
    PieceSquareWeight = savedMp;
}

TEST(EngineEvaluate, PhasesAndRootFields)
{
    auto e = test::MakeEngs();
    test::SetupRoot(*e, "8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 w - - 0 1");
    PreEvaluate(*e);
    EXPECT_EQ(e->EvalPhase & 0xC0, 0xC0) << "kings and pawns: late endgame";
    EXPECT_EQ(e->Imbalance, 0);
    EXPECT_EQ(e->WeakerSide, 0);

    test::SetupRoot(*e, "r1b1k2r/pp3ppp/2n5/2pp4/8/2P2N2/P4PPP/R1B2RK1 w kq - 0 1");
    PreEvaluate(*e);
    EXPECT_EQ(e->ShelterFiles[0] | e->ShelterFiles[1] | e->StormFiles[0] | e->StormFiles[1], 0)
        << "queens off: no shelter or storm files";

    test::SetupRoot(*e, "8/8/8/4k3/8/8/3QK3/8 w - - 0 1");
    PreEvaluate(*e);
    EXPECT_TRUE(e->EvalPhase & 0x20) << "queen against bare king: drive the weaker king";
    EXPECT_EQ(e->WeakerSide, Black);
    // 78 / 26 is 3, so 48 is expected.
    EXPECT_EQ(e->Imbalance, 78 / 26 * 16);
}

TEST(EngineEvaluate, ContemptOnlyEarlyInTheGame)
{
    auto e = test::MakeEngs();
    const char *fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    e->ContemptUnits = 26;
    e->GamePly = 100;
    test::SetupRoot(*e, fen);
    PreEvaluate(*e);
    int early = FrameAt(*e, -1)->MoveScore;
    e->GamePly = 160;
    test::SetupRoot(*e, fen);
    PreEvaluate(*e);
    int late = FrameAt(*e, -1)->MoveScore;
    // Contempt replaces the usual 2 instead of adding to it: if late is 0, early is -26, and
    // without contempt ply 100 gives -2.
    EXPECT_EQ(early, late - 26);
    e->ContemptUnits = 0;
    e->GamePly = 100;
    test::SetupRoot(*e, fen);
    PreEvaluate(*e);
    EXPECT_EQ(FrameAt(*e, -1)->MoveScore, late - 2) << "no contempt: lowered by 2 while material remains";
}

} // namespace
} // namespace ostrel
