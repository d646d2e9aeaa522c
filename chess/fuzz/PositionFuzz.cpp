// Feeds arbitrary text to the readers of the chess library: FEN into both
// kinds of board, then every legal move made, notated and taken back with
// the position checked each time; the same text as a coordinate move, a
// move string and an IndexedPrintf format.

#include "chess/ChessBoard.h"
#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "chess/StringUtil.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Kept outside the entry point so that Require can print the input that failed.
std::string g_input;

void Require(bool ok, char const *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\ninput: \"%s\"\n", what, g_input.c_str());
        // Aborting makes the fuzzer record the input as a crash.
        std::abort();
    }
}

void Exercise(ChessBoardClass &board)
{
    char why[64];
    Require(board.CheckConsistency(why, sizeof why), why);
    char fen[ChessNotateClass::kForsytheSize];
    // Copied into a string because the fen buffer is written again for the comparison at the end.
    std::string before = ChessNotateClass::GenerateForsytheString(board, fen);

    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), list, 1, 1, 1, -1, 1);
    for (int i = 0; i < list.GetNumMoves(); ++i) {
        ChessMoveClass move = *list.GetExistingMove(i);
        // Notation is written to a copy, so the move that is made and taken back stays as
        // generated. It comes before MakeMove because it describes the move from the position
        // before it.
        ChessMoveClass text = move;
        ChessNotateClass::Notate(ShortAlgebraicNotation, text, board);
        ChessNotateClass::NotateSpecifiedMove(text, LongCoordinateNotation);
        board.MakeMove(move);
        Require(board.CheckConsistency(why, sizeof why), why);
        board.UnMakeMove(move);
        Require(board.CheckConsistency(why, sizeof why), why);
    }
    // One comparison after the loop is enough, as any move not fully taken back would leave its
    // trace in the board.
    Require(before == ChessNotateClass::GenerateForsytheString(board, fen), "unmake restores the position");
    board.CalcEndGameStatus();
    board.IsLegalChessPosition();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 512)
        return 0;
    std::string text(reinterpret_cast<char const *>(data), size);
    char const *c = text.c_str();
    g_input = text;

    for (ChessBoardKindType kind : {NormalChessBoard, ExtendedChessBoard}) {
        ChessBoardClass board;
        board.SetChessBoardKind(kind);
        int error = 0;
        char const *at = nullptr;
        ChessNotateClass::ConvertForsytheStringToBoard(c, board, error, at);
        // Success must leave no error position. A failure may point as far as the terminator, at c
        // + text.size().
        Require(error == 0 ? at == nullptr : (at >= c && at <= c + text.size()), "error position inside text");
        // The board is exercised even when the text was refused, so a half-read position must be
        // consistent too.
        Exercise(board);
    }

    ChessMoveClass move;
    ChessNotateClass::ConvSimpleStringToMove(c, move);
    ChessMoveClass::MoveStringMatch(c, "Nxe5+");
    char out[64];
    // The input is both the format and the first argument: up to 512 characters against a buffer
    // of 64.
    StringUtilClass::IndexedPrintf(out, sizeof out, c, c, "x", nullptr);
    return 0;
}
