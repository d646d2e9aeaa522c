// The generator runs in tight loops (drills, the advisor, perft): once a
// list has grown, generating into it again must not touch the heap.

#include "chess/Perft.h"
#include "chess/tests/TestBoards.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

void *operator new(std::size_t size)
{
    ++g_allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

TEST(Allocation, GeneratingIntoAReusedListAllocatesNothing)
{
    // 218 legal moves: the list needs its heap blocks the first time only.
    ChessBoardClass board = BoardFromFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -");
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), list, 1, 1, 1, -1, 0);
    EXPECT_EQ(list.GetNumMoves(), 218);
    long before = g_allocations;
    for (int i = 0; i < 10; ++i)
        generator.Generate(board, board.GetColorToMove(), list, 1, 1, 1, -1, 0);
    EXPECT_EQ(g_allocations - before, 0);

    // Perft makes its lists once per call (the array, and a block for a ply
    // that meets more than 50 moves), not per position.
    board = BoardFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    before = g_allocations;
    EXPECT_EQ(Perft(board, 3), 97862u);
    EXPECT_LE(g_allocations - before, 4);
}
