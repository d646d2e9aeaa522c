#pragma once

// Checks what a lesson claims about its positions.
//
// A claim is a comment right before the line it is about:
//   ; verify: mate 2 d1h5      d1h5 mates in two (stockfish)
//   ; verify: best f3e5        f3e5 is the best move, or as good (stockfish)
//   ; verify: wins e7e8q       after e7e8q the mover is winning: two pawns
//                              up or more, or mating (stockfish)
//   ; verify: checkmate black  black, to move, is checkmated (chess library)
//   ; verify: stalemate black  black, to move, has no move and is not in check
//   ; verify: rule             the INPUT MOVE lines that follow show a rule
//                              the position cannot know (en passant,
//                              castling shown by hand): no legality check
//   ; verify: wrong            the INPUT MOVE line that follows names a
//                              move the lesson answers as a failure
//   ; verify: aside            the INPUT MOVE line that follows (a named
//                              move or ANYMOVE) is rejected for the
//                              lesson's sake: its answer says so without
//                              calling the move wrong, and stockfish is
//                              not asked about it
// Besides the claims, every wait for a move is checked wherever the lesson
// reaches it with both kings on the board: stockfish scores every legal
// move (fixed depth); each accepted move (a named INPUT MOVE not marked
// wrong or aside) must be within 0.7 pawn of the best move, or win when
// the best wins; each move answered as a failure (marked wrong, or any
// move left to an ANYMOVE answer not marked aside) must be 0.7 pawn worse
// than the best accepted move, or, when that mates, no mate as short.
// The mover is the colour of the piece on the move's first square. Each
// claim is checked on every position the lesson reaches at its line (every
// path is explored). Every expected move (INPUT MOVE) must be legal where
// it is declared, unless a "rule" claim stands before it. Positions
// without both kings are teaching diagrams: nothing is checked on them.

#include "coaching/TutorialScript.h"

#include <memory>
#include <string>
#include <vector>

class UciEngine;

struct VerifyMessage {
    int fileLine = 0;
    bool error = true;
    std::string text;
};

struct VerifyClaim {
    int fileLine = 0;   // the comment's line
    int lineIndex = -1; // the command line it is about (index into Lines())
    std::string kind;   // mate, best, wins, checkmate, stalemate, rule
    int mateIn = 0;
    std::string move;   // coordinate move
    std::string colour; // white or black (checkmate, stalemate)
};

// The claims of a script; a claim that cannot be read is an error message.
std::vector<VerifyClaim> ReadClaims(const TutorialScript &script, std::vector<VerifyMessage> *messages);

struct VerifySummary {
    int claims = 0;
    int checks = 0;          // claim and position pairs checked
    int expectedMoves = 0;   // expected and shown moves checked for legality
    int answerPositions = 0; // waits for a move scored by stockfish
    int rejectedMoves = 0;   // moves answered as failures, checked
};

// With a null engine the stockfish claims are reported unchecked (errors).
std::vector<VerifyMessage> VerifyScript(std::shared_ptr<const TutorialScript> script, UciEngine *engine,
                                        VerifySummary *summary = nullptr);
