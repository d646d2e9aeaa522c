#pragma once

// The game the engine keeps, and the fields of one move decision.
//
// These are the engine's game-level and search-driver fields: the game
// record (moves played since the start or the set-up position, for "undo"
// and for the game logs), the clocks' derived budgets, the root move list
// and the score of the decision. They live in the state block (`engs::Game`)
// beside the position and the search board; the commands, the time
// allocation, the search driver and the thinking output read them.

#include <atomic>
#include <cstdint>

namespace ostrel {

// One played ply: move word (from << 8 | to plus the special bits of the
// game record), the moved and the captured cell, and the castling rights of
// the position before the move.
struct HistoryRecord {
    std::uint16_t Move;
    std::uint8_t Moved;
    std::uint8_t Captured;
    std::uint8_t State;
};

// Game-record move-word bits.
inline constexpr int GmSpecial = 0x8000;   // castling, en passant or promotion
inline constexpr int GmPromotion = 0x0800; // with GmSpecial: promotion
inline constexpr int GmCastle = 0x0080;    // with GmSpecial and no GmPromotion: castling
inline constexpr int GmSquares = 0x7777;   // from << 8 | to

// Plies one game can hold; a move beyond is refused with a line.
inline constexpr int GameHistoryCapacity = 1000;
// Every legal move of any position fits (the most known is 218).
inline constexpr int RootCapacity = 256;
inline constexpr int IterationCount = 40;

struct GameState {
    // -- The game record --
    HistoryRecord History[GameHistoryCapacity + 1];
    // Plies that "undo" may take back: GamePly less a synthetic record made
    // by a set-up with an en-passant field.
    int UndoablePlies;
    std::uint8_t BookOff; // the book no longer follows the game's line
    int HintMove;         // expected reply, from << 8 | to; 0 = none
    int ThinkDelay;       // milliseconds the search rests every 16384 nodes

    // -- Time and strength of the decision (milliseconds; 64-bit) --
    std::int64_t ThinkStart; // steady-clock milliseconds when the search began
    std::atomic<std::int64_t> HardLimit;
    std::int64_t TimeBudget;
    int TimeMode;            // 0 moves per control, 16 clock, 24 per move, 32..71 fixed depth
    std::uint32_t NodeLimit; // 0xFFFFFFFF = none
    std::atomic<std::uint32_t> NodeCount;

    // -- The root --
    int RootMoves[RootCapacity]; // from << 8 | to
    int RootKeys[RootCapacity];  // sort key, later the reply found under the move
    int RootSpecials[RootCapacity];
    std::atomic<int> RootCount;
    std::atomic<int> RootIndex;
    std::atomic<int> BestScore; // NoScore = none yet
    int IterationScores[IterationCount];
    bool FailLowMark;
    bool RecaptureExpected;
    bool NoLegalMove; // the last search found no legal move
    int FiftyFrame;   // ply of the fifty-move test
    int MoverKeys[48];
    int VictimKeys[48];
    std::uint8_t RootPawnRows[16];
    std::uint8_t ParentCaptured; // cell the move before the root captured
    std::uint32_t RandomState;   // the search's own random generator

    // -- Game logs --
    char ResultText[8];
    bool GameLogged;
    int LowScore, LowScoreMove, HighScore, HighScoreMove, BookLowScore, BookHorizon;
    int SearchedSide; // colour the last search was made for
};

} // namespace ostrel
