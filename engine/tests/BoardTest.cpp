// Make and take back on random play-outs: every field of the search board
// comes back, the position stays consistent, and the incremental key equals
// the key computed from scratch after every move.

#include "chess/tests/PerftTable.h"
#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace ostrel {
namespace {

using test::GenMove;

struct BoardState {
    uint8_t SearchBoard[128];
    int PieceSquare[48];
    uint8_t PieceType[48], PieceKind[48], PieceBits[48];
    int PieceValue[48];
    uint8_t PawnRows[16];
    int LastOfficer[2], LastPiece[2], EnemyOfficers[2];
    int ShelterFiles[2], StormFiles[2];

    explicit BoardState(const engs &e)
    {
        std::memcpy(SearchBoard, e.SearchBoard, sizeof SearchBoard);
        std::memcpy(PieceSquare, e.PieceSquare, sizeof PieceSquare);
        std::memcpy(PieceType, e.PieceType, sizeof PieceType);
        std::memcpy(PieceKind, e.PieceKind, sizeof PieceKind);
        std::memcpy(PieceBits, e.PieceBits, sizeof PieceBits);
        std::memcpy(PieceValue, e.PieceValue, sizeof PieceValue);
        std::memcpy(PawnRows, e.PawnRows, sizeof PawnRows);
        std::memcpy(LastOfficer, e.LastOfficer, sizeof LastOfficer);
        std::memcpy(LastPiece, e.LastPiece, sizeof LastPiece);
        std::memcpy(EnemyOfficers, e.EnemyOfficers, sizeof EnemyOfficers);
        std::memcpy(ShelterFiles, e.ShelterFiles, sizeof ShelterFiles);
        std::memcpy(StormFiles, e.StormFiles, sizeof StormFiles);
    }
    bool operator==(const BoardState &o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

void ExpectScratchKey(engs &e, const char *context)
{
    uint32_t index, check;
    ComputeSearchKey(e, index, check);
    EXPECT_EQ(uint32_t(e.Cur->KeyCheck), check) << context;
    EXPECT_EQ(unsigned(e.Cur->KeyIndex), TableIndex(e, index, e.SideToMove == White)) << context;
}

TEST(EngineBoard, RandomPlayoutsRestoreEveryFieldAndKeepKeys)
{
    auto e = test::MakeEngs(4096);
    std::mt19937 rng(12345);
    for (const PerftCase &c : kPerftTable) {
        for (int game = 0; game < 6; ++game) {
            test::SetupRoot(*e, c.fen);
            e->MateDepth = 1;                   // all promotions
            e->EvalPhase = game & 1 ? 0 : 0x80; // castling with and without the king-safety masks
            e->MarkCount = 0;
            PrepareHashTable(*e);
            test::EnterFullWidth(*e);
            std::vector<BoardState> states;
            int plies = 0;
            while (plies < 30) {
                std::vector<GenMove> moves = test::LegalMoves(*e);
                if (moves.empty())
                    break;
                const GenMove &m = moves[rng() % moves.size()];
                states.emplace_back(*e);
                test::Descend(*e, m);
                ++plies;
                const char *why = "";
                ASSERT_TRUE(CheckPosition(*e, &why)) << c.fen << " after ply " << plies << ": " << why;
                ComputeChildKey(*e);
                ExpectScratchKey(*e, c.fen);
            }
            while (plies > 0) {
                test::Ascend(*e);
                --plies;
                const char *why = "";
                ASSERT_TRUE(CheckPosition(*e, &why)) << c.fen << " after taking back to ply " << plies << ": " << why;
                ASSERT_TRUE(BoardState(*e) == states[plies]) << c.fen << " at ply " << plies;
            }
            e->MateDepth = 0;
        }
    }
}

// Promotion when the first pawn slot after the officers is empty (that pawn
// was captured): the promoted piece takes that slot, and taking the move
// back swaps the slots back.
TEST(EngineBoard, PromotionIntoAnEmptySlotSwapsBack)
{
    auto e = test::MakeEngs();
    test::SetupRoot(*e, "4k3/1P6/8/8/8/8/P6p/4K3 w - - 0 1");
    // White: king 16, then the pawns by falling square: a2 is 17, b7 18.
    int firstPawn = e->LastOfficer[0] + 1;
    ASSERT_EQ(e->PieceType[firstPawn], Pawn);
    int pawnB7 = e->SearchBoard[0x11];
    int pawnA2 = e->SearchBoard[0x60];
    // Capture the first pawn slot's pawn by hand so its slot is empty.
    int victim = firstPawn == pawnB7 ? pawnA2 : firstPawn;
    ASSERT_NE(victim, pawnB7);
    e->SearchBoard[e->PieceSquare[victim]] = 0;
    TogglePawnBit(*e, e->PieceSquare[victim], victim);
    e->PieceSquare[victim] = NotOnBoard;
    const char *why = "";
    ASSERT_TRUE(CheckPosition(*e, &why)) << why;
    BoardState start(*e);

    e->MateDepth = 1;
    std::vector<GenMove> moves = test::LegalMoves(*e);
    int promotions = 0;
    for (const GenMove &m : moves) {
        if (!IsPromotion(m.Special))
            continue;
        ++promotions;
        test::Descend(*e, m);
        ASSERT_TRUE(CheckPosition(*e, &why)) << why;
        int slot = e->LastOfficer[0];
        EXPECT_EQ(slot, e->SearchBoard[0x01]) << "promoted piece keeps the officers contiguous";
        EXPECT_EQ(e->PieceSquare[pawnB7], NotOnBoard) << "the pawn's old index holds the empty slot";
        test::Ascend(*e);
        ASSERT_TRUE(CheckPosition(*e, &why)) << why;
        EXPECT_TRUE(BoardState(*e) == start);
    }
    EXPECT_EQ(promotions, 4);
}

// Set-up accepts invalid positions (the bit is only a record), so the core
// must survive them: no king, several kings, pawns on the last ranks, more
// than sixteen men.
TEST(EngineBoard, InvalidPositionsAreSearchedWithoutHarm)
{
    auto e = test::MakeEngs();
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::memset(e->GameBoard, 0, sizeof e->GameBoard);
        int density = 2 + int(rng() % 6);
        for (int sq = 0; sq < 128; ++sq) {
            if ((sq & 0x88) || rng() % 10 >= unsigned(density))
                continue;
            int colour = rng() % 2 ? White : Black;
            e->GameBoard[sq] = uint8_t(colour | int(rng() % 6));
        }
        e->GameFlags = rng() % 2 ? GfBlackToMove : 0u;
        e->CastleRights = int(rng() % 16) << 4;
        BuildPieceLists(*e);
        const char *why = "";
        ASSERT_TRUE(CheckPosition(*e, &why)) << why;
        Perft(*e, 2, int(rng() % 9) - 1);
        ASSERT_TRUE(CheckPosition(*e, &why)) << why;
    }
}

} // namespace
} // namespace ostrel
