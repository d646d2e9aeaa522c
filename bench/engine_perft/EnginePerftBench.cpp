// Prints nodes per second of the engine's staged move generator (make,
// legality test and take-back at every node) next to the chess library's
// legal-move generator, on the same positions and depths, single thread.
//
//   bench_engine_perft [depth]

#include "chess/ChessBoard.h"
#include "chess/ChessNotate.h"
#include "chess/Perft.h"
#include "engine/MoveGen.h"
#include "engine/tests/TestPosition.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

struct Position {
    char const *name;
    char const *fen;
};

// Each position has only the first four FEN fields, without move counters. Between them they bring
// in castling on both wings, pins, promotions and en passant, where move generators tend to
// differ.
Position const kPositions[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -"},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"},
};

// The steady clock does not jump when the system time is changed.
double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    int depth = argc > 1 ? std::atoi(argv[1]) : 4;
    // Text that is not a number becomes 0 in atoi and is turned away here too.
    if (depth < 1 || depth > 6) {
        std::fprintf(stderr, "usage: bench_engine_perft [depth 1-6]\n");
        return 2;
    }
    ostrel::engs *e = ostrel::NewEngs(1024);
    if (!e) {
        std::fprintf(stderr, "out of memory\n");
        return 1;
    }
    uint64_t engineNodes = 0, libraryNodes = 0;
    double engineSeconds = 0, librarySeconds = 0;
    std::printf("%-12s %5s %12s %12s %12s %12s\n", "position", "depth", "nodes", "engine M/s", "library M/s", "agree");
    for (Position const &p : kPositions) {
        // One engine object serves all positions, set up anew for each. The en passant value that
        // comes back has to be handed on to Perft with it.
        int ep = ostrel::test::SetupFen(*e, p.fen);
        auto start = std::chrono::steady_clock::now();
        uint64_t nodes = ostrel::Perft(*e, depth, ep);
        double seconds = Seconds(start);
        engineNodes += nodes;
        engineSeconds += seconds;

        ChessBoardClass board;
        int error = 0;
        char const *at = nullptr;
        ChessNotateClass::ConvertForsytheStringToBoard(p.fen, board, error, at);
        uint64_t library = 0;
        double libSeconds = 0;
        // A position the library cannot read adds nothing to its totals and prints "no board"; the
        // engine's figures still count.
        if (!error) {
            start = std::chrono::steady_clock::now();
            library = Perft(board, depth);
            libSeconds = Seconds(start);
            libraryNodes += library;
            librarySeconds += libSeconds;
        }
        // Rates are in millions: 4,000,000 nodes in 0.5 s print as 8.00. Equal node counts from
        // two separate generators are the check on both.
        std::printf("%-12s %5d %12llu %12.2f %12.2f %12s\n", p.name, depth, static_cast<unsigned long long>(nodes),
                    nodes / seconds / 1e6, error ? 0.0 : library / libSeconds / 1e6,
                    error ? "no board" : (library == nodes ? "yes" : "NO"));
    }
    // All nodes over all seconds, not the mean of the rates above: 8 million in 1 s and 1 million
    // in 0.5 s give 6.00, not 5.00.
    std::printf("%-12s %5s %12llu %12.2f %12.2f\n", "total", "", static_cast<unsigned long long>(engineNodes),
                engineNodes / engineSeconds / 1e6, librarySeconds > 0 ? libraryNodes / librarySeconds / 1e6 : 0.0);
    ostrel::DeleteEngs(e);
    return 0;
}
