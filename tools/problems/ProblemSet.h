#pragma once

// The adventure's problems and puzzle boards as EPD text: one position a
// line (the four FEN fields), then operations "name value;" as EPD writes
// them. Lines starting with '#' are comments. Chapter authors copy from
// these files into scenario scripts (Forsythe=, Solution=, TargetBoard=).
//
// problems.epd, one problem a line:
//   <fen> bm Qxf7#; id "VC001"; theme "mate in 1"; difficulty 1; source "...";
// "bm" is the one winning move in short algebraic notation as the game
// writes it (the text a problem challenge compares); "difficulty" runs
// from 1 (mate in one) to 5.
//
// puzzles.epd, one board a line:
//   <fen> puzzle MaxQueensPuzzle; title "Eight queens at peace";
//   <fen> puzzle MatchBoardPuzzle; title "Back-rank mate"; mate;
//   <fen> puzzle MatchBoardPuzzle; title "Italian Game"; moves "e4 e5 Nf3 Nc6 Bc4 Bc5";
// A placement (kinds 0-7) is an arrangement that solves that kind with
// exactly the count the kind asks for; a board to match is a legal
// position, checkmate when it says "mate", reached by "moves" from the
// starting position when it gives them.

#include "chess/ChessBoard.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace problems {

struct EpdRecord {
    std::string fen; // the four FEN fields
    std::vector<std::pair<std::string, std::string>> operations;
    int line = 0; // in its file

    // The operation's operand (quotes removed), or null when absent.
    const std::string *Operation(const std::string &name) const;
    bool Has(const std::string &name) const { return Operation(name) != nullptr; }
};

// Reads one line; nullopt for a blank or comment line. `error` tells what
// is wrong with a line that is neither a comment nor a record.
std::optional<EpdRecord> ParseEpdLine(const std::string &text, std::string *error);
// Every record of a text; errors as "line N: ...".
std::vector<EpdRecord> ParseEpd(const std::string &text, std::vector<std::string> *errors);
std::string ReadFile(const std::string &path, bool *ok = nullptr);

// The position of a FEN (placement alone, or with the other fields);
// false when it does not read. Puzzle boards take the extended board (up to
// 32 pieces a colour); a problem the normal board, as a problem challenge
// reads it: on an extended board the pieces past the sixteenth slot do not
// move, so a second queen would neither move nor be seen in the notation.
bool ReadPosition(const std::string &fen, ChessBoardClass *board, ChessBoardKindType kind = ExtendedChessBoard);
// The four FEN fields of a position.
std::string FenOf(const ChessBoardClass &board);

struct Problem {
    std::string fen;
    std::string solution; // short algebraic, as the game writes it
    std::string id;
    std::string theme;
    int difficulty = 0;
    std::string source;
    int line = 0;

    std::string ToEpd() const;
    static std::optional<Problem> FromRecord(const EpdRecord &record, std::string *error);
};

// The game's own short algebraic text of a move of the position given as
// coordinates ("e7e8n"); empty when the move is not legal there.
std::string ShortAlgebraic(const ChessBoardClass &position, const std::string &coordinate);
// The chess library's side of a problem: a legal position that is not over,
// and a solution that is a legal move written exactly as the game writes it.
// "" when sound, else what is wrong.
std::string CheckProblemRules(const ChessBoardClass &position, const std::string &solution);
// Squares on which two positions differ (piece or colour).
int SquaresApart(const ChessBoardClass &a, const ChessBoardClass &b);
// Near-duplicates: at most this many squares apart.
constexpr int kNearDuplicateSquares = 4;

// "" when the puzzle board is sound (see above), else what is wrong.
std::string CheckPuzzleBoard(const EpdRecord &record);
// The placement kinds by their scenario keyword ("MaxQueensPuzzle" 0 ...
// "MatchBoardPuzzle" 8); -1 for another word.
int PuzzleKindOf(const std::string &keyword);

} // namespace problems
