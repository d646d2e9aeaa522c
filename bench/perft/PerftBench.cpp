// Prints nodes per second of the chess library's legal-move generator:
// perft 5 from the start position and from a middlegame, single thread.
//
//   bench_perft [depth]

#include "chess/ChessBoard.h"
#include "chess/ChessNotate.h"
#include "chess/Perft.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Times the move generator by running Perft at one depth on each position of a fixed table, then
// prints a rate per position and a combined one. Each pass parses its position into a fresh board
// before the clock starts, so only the Perft call is measured. A depth outside 1 to 7 ends the
// program with status 2, a position that does not parse with status 1.
struct Position {
    char const *name;
    char const *fen;
};

Position const kPositions[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -"},
};

} // namespace

int main(int argc, char **argv)
{
    // atoi gives 0 for text that is not a number, so such an argument fails the range check below.
    int depth = argc > 1 ? std::atoi(argv[1]) : 5;
    if (depth < 1 || depth > 7) {
        std::fprintf(stderr, "usage: bench_perft [depth 1-7]\n");
        return 2;
    }
    uint64_t totalNodes = 0;
    double totalSeconds = 0;
    for (Position const &p : kPositions) {
        ChessBoardClass board;
        int error = 0;
        char const *at = nullptr;
        ChessNotateClass::ConvertForsytheStringToBoard(p.fen, board, error, at);
        if (error) {
            std::fprintf(stderr, "bad position %s\n", p.name);
            return 1;
        }
        auto start = std::chrono::steady_clock::now();
        uint64_t nodes = Perft(board, depth);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        totalNodes += nodes;
        totalSeconds += seconds;
        std::printf("%-12s perft %d  %12llu nodes  %8.3f s  %8.2f Mnodes/s\n", p.name, depth,
                    static_cast<unsigned long long>(nodes), seconds, nodes / seconds / 1e6);
    }
    // The combined rate is all nodes over all seconds, not the mean of the rates above, so the
    // longer run weighs more.
    std::printf("%-12s          %12llu nodes  %8.3f s  %8.2f Mnodes/s\n", "total",
                static_cast<unsigned long long>(totalNodes), totalSeconds, totalNodes / totalSeconds / 1e6);
    return 0;
}
