#pragma once

// A drill generator for tests: each run takes a fixed number of placement
// attempts and then makes a small legal position that tells what it was made
// for. Kings on a1 and h8, a rook of the colour to move on the fourth to
// seventh rank (its file and rank count the runs, so positions differ), the
// piece of the run (queen to knight) of that colour on e2; the answer moves
// the rook one square up the board.

#include "chess/ChessTypes.h"
#include "coaching/Drill.h"

#include <memory>

class FakeDrill : public DrillClass {
public:
    // Shared by every fake a factory makes, so a test sees the runs of
    // generators the store has replaced.
    struct Counters {
        int runs = 0;  // runs started
        int steps = 0; // placement attempts
    };

    FakeDrill(int kind, int attemptsPerRun, Counters *counters)
        : DrillClass(kind), m_attemptsPerRun(attemptsPerRun), m_counters(counters)
    {}

    void Reset(unsigned char color, unsigned char piece) override
    {
        DrillClass::Reset(color, piece);
        SetLimit(0, kLevels - 1, 1 << 30);
        m_attempts = 0;
        ++m_counters->runs;
    }

    // The factory a DrillStore takes: kinds 1 to 15.
    static auto Factory(int attemptsPerRun, Counters *counters)
    {
        return [attemptsPerRun, counters](int kind) -> std::unique_ptr<DrillClass> {
            if (kind < 1 || kind > 15)
                return nullptr;
            return std::make_unique<FakeDrill>(kind, attemptsPerRun, counters);
        };
    }

protected:
    void Generate() override
    {
        ++m_counters->steps;
        if (++m_attempts < m_attemptsPerRun) {
            Advance(0, 0);
            return;
        }
        using namespace chess;
        int run = m_counters->runs - 1;
        m_board.Initialize();
        m_board.AddPiece(MakeSquare(7, 0), kKing, kWhite);
        m_board.AddPiece(MakeSquare(0, 7), kKing, kBlack);
        unsigned char rook = MakeSquare(4 - (run / 6) % 4, 1 + run % 6);
        m_board.AddPiece(rook, kRook, m_color);
        m_board.AddPiece(MakeSquare(6, 4), m_piece, m_color);
        m_board.SetColorToMove(m_color);
        m_solutionFrom = rook;
        m_solutionTo = static_cast<unsigned char>(rook - 16);
        m_solutionPromotion = 0;
        Finish(1);
    }

private:
    int m_attemptsPerRun;
    int m_attempts = 0;
    Counters *m_counters;
};
