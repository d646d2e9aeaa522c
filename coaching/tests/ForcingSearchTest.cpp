// The advisor's search of forcing moves: what it finds a few moves deep
// that an exchange on one square does not.

#include "coaching/ForcingSearch.h"

#include "AdviceTestUtil.h"

#include <gtest/gtest.h>

namespace {

using advice_test::Board;

TEST(ForcingSearch, FindsWhatForcingPlayWinsOrKeeps)
{
    struct Case {
        char const *what;
        char const *fen;
        int balance; // the material as it stands, for the side to move
        int forced;  // after forcing play
    } const cases[] = {
        {"the knight takes a pawn with tempo on the queen and forks king and queen after Qxc4",
         "1n1rr2k/1p3pp1/p4n1p/P2Pp3/2q3P1/2Q2P1P/1P2N1K1/R2R1B2 b - - 1 29", 0, 1},
        {"a knight taken while the king is bare: Qc8+ Rd8 Qe6 threatens Qf7#, and Rd7 Rxd7 Qxd7 Qxd7 wins the queen",
         "5k2/1R6/3r2p1/P1p1p3/3q2QP/3np1P1/7K/8 w - - 0 58", -4, 1},
        {"a queen check the king answers by taking her wins nothing", "6k1/5ppp/8/3Q4/p6q/8/1P3PPP/6K1 b - - 0 1", 0,
         0},
        {"a rook left loose is taken", "4k3/8/8/8/8/8/3r4/3QK3 w - - 0 1", 4, 9},
        {"a mate on the back rank is the most of all", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 5, forcing::kMated - 1},
        {"mated already: no move, in check", "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", -5, -forcing::kMated},
    };
    for (Case const &c : cases) {
        ChessBoardClass board = Board(c.fen);
        EXPECT_EQ(forcing::Balance(board), c.balance) << c.what;
        EXPECT_EQ(forcing::ForcedBalance(board), c.forced) << c.what;
    }
}

// The play that comes to the balance, and whether the search saw it through.
TEST(ForcingSearch, GivesThePlayItFoundAndWhetherItSawItThrough)
{
    // The queen takes the guarded rook and the pawn takes her back.
    ChessBoardClass board = Board("6k1/5ppp/2p5/3Q4/8/1n6/5PPP/6K1 b - - 0 1");
    forcing::Outcome const taken = forcing::ForcedPlay(board);
    EXPECT_TRUE(taken.complete);
    EXPECT_EQ(taken.balance, 4);
    ASSERT_GE(taken.line.GetNumMoves(), 1);
    EXPECT_EQ(taken.line.GetExistingMove(0)->GetFromSquare(), advice_test::Sq("c6"));
    EXPECT_EQ(taken.line.GetExistingMove(0)->GetToSquare(), advice_test::Sq("d5"));
    // Standing pat is the best there is: no line.
    ChessBoardClass quiet = Board("4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1");
    forcing::Outcome const still = forcing::ForcedPlay(quiet);
    EXPECT_EQ(still.balance, 0);
    EXPECT_EQ(still.line.GetNumMoves(), 0);
    EXPECT_TRUE(still.complete);
    // Cut short by its limit, the search says so.
    forcing::Outcome const cut = forcing::ForcedPlay(board, {7, 12, 1});
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.balance, forcing::ForcedBalance(board, {7, 12, 1}));
}

} // namespace
