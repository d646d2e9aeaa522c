/*
 * Applies the artifacts' edits to a chess position. An edit checks its square, changes a copy of
 * the board and hands it to Conclude, which settles turn, castling and en passant, judges the
 * result and only then overwrites the caller's board. Hyperspace and Earthquake find their squares
 * through PlacePieceRandomly, which tries each candidate on a trial board of its own. Earthquake
 * gathers the pieces onto a new board and judges that itself. An edit that returns 0 has left the
 * caller's board as it was.
 */
#include "views/BoardEdit.h"

#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"
#include "chess/Random.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using chess::kBlack;
using chess::kEmpty;
using chess::kKing;
using chess::kPawn;
using chess::kWhite;

// How many random draws one placement attempt may take before the board
// counts as full: a bad random source never hangs the game.
constexpr int kDrawsPerAttempt = 512;

// Squares must be checked for 0 to 63 before they come here, as the cast would hide a bad number.
// Square 63 is row 7, column 7 and gives 7 * 16 + 7 = 119.
unsigned char At(int square) { return static_cast<unsigned char>(BoardEditClass::ToSquare0x88(square)); }

bool HasLegalMove(ChessBoardClass const &board, unsigned char colour)
{
    // The turn is set on a copy, since `colour` need not be the side to move on the caller's
    // board.
    ChessBoardClass copy = board;
    copy.SetColorToMove(colour);
    MoveListClass moves;
    MoveGeneratorClass generator;
    generator.Generate(copy, colour, moves, 1, 0, 0, 1, 0);
    return moves.GetNumMoves() > 0;
}

// The board rebuilt from its own FEN with no en-passant field: the only way
// to drop that right, and a check that the tables hold the pieces.
bool DropEnPassant(ChessBoardClass &board)
{
    char fen[ChessNotateClass::kForsytheSize] = "";
    ChessNotateClass::GenerateForsytheString(board, fen);
    // placement side castling en-passant [counts]
    std::vector<std::string> fields;
    // Splits at the spaces; the last field has none after it and runs to the end of the text.
    for (const char *at = fen; *at;) {
        const char *end = std::strchr(at, ' ');
        fields.emplace_back(at, end ? size_t(end - at) : std::strlen(at));
        at = end ? end + 1 : at + std::strlen(at);
    }
    // Counting from 0, field 3 is the en-passant square: "w KQkq e3 0 1" becomes "w KQkq - 0 1".
    if (fields.size() > 3)
        fields[3].assign(1, '-');
    std::string text;
    for (const std::string &field : fields)
        text += (text.empty() ? "" : " ") + field;
    ChessBoardClass rebuilt;
    // The FEN text does not carry the board kind, so it is copied over separately.
    rebuilt.SetChessBoardKind(board.GetChessBoardKind());
    int error = 0;
    char const *stop = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(text.c_str(), rebuilt, error, stop);
    if (error)
        return false;
    board = rebuilt;
    return true;
}

// A side without exactly one king counts as not in check. Earthquake needs this while its first
// king is placed and the other is still missing.
bool InCheck(ChessBoardClass const &board, unsigned char colour)
{
    return board.CountSpecificPieceKind(kKing, colour) == 1 && board.KingIsThreatened(colour);
}

// The end of every edit: `edited` settled with `colourToMove` to move and,
// when it is playable or `refuseIllegal` is off, put in the place of
// `board` (1); else `board` stays as it was (0).
int Conclude(ChessBoardClass &board, ChessBoardClass &edited, unsigned char colourToMove, bool refuseIllegal)
{
    // Settling comes before judging, because IsPlayable reads the side to move and a move that
    // existed only by en passant must not count.
    BoardEditClass::Settle(edited, colourToMove);
    if (refuseIllegal && !BoardEditClass::IsPlayable(edited))
        return 0;
    board = edited;
    return 1;
}

} // namespace

// The first test that fails gives the reason and skips the rest. On success a given `reason` is
// set to null, so an older text does not survive the call.
int BoardEditClass::IsPlayable(ChessBoardClass const &board, char const **reason)
{
    char const *why = nullptr;
    const unsigned char toMove = board.GetColorToMove();
    if (board.CountSpecificPieceKind(kKing, kWhite) != 1 || board.CountSpecificPieceKind(kKing, kBlack) != 1)
        why = "each side needs exactly one king";
    else if (toMove != kWhite && toMove != kBlack)
        why = "no side is to move";
    if (!why)
        for (int col = 0; col < 8 && !why; ++col)
            for (int row : {0, 7})
                if (board.GetPiece(row, col) == kPawn)
                    why = "a pawn stands on the first or last rank";
    // The two colours add up to 3, so this is the other side; it holds because toMove was checked
    // above.
    if (!why && board.KingIsThreatened(static_cast<unsigned char>(3 - toMove)))
        why = "the side not to move is in check";
    // Checkmate and stalemate are both refused here.
    if (!why && !HasLegalMove(board, toMove))
        why = "the side to move has no move";
    if (reason)
        *reason = why;
    return why ? 0 : 1;
}

void BoardEditClass::Settle(ChessBoardClass &board, unsigned char colourToMove)
{
    // The turn is set first because DropEnPassant rebuilds the board from its FEN, which includes
    // the side to move.
    board.SetColorToMove(colourToMove);
    for (int isWhite = 0; isWhite < 2; ++isWhite)
        for (int kingSide = 0; kingSide < 2; ++kingSide)
            if (board.IsCastleMoveOK(isWhite ? kWhite : kBlack, kingSide))
                board.SetCastleFlag(isWhite, kingSide, 1); // kept only while king and rook are home
    DropEnPassant(board);
}

// Taking off a side's only king is refused under refuseIllegal; without that flag the board is
// replaced whatever the position is worth.
int BoardEditClass::RemovePieceAt(ChessBoardClass &board, int square, unsigned char colourToMove, int refuseIllegal)
{
    if (square < 0 || square > 63 || board.GetPiece(At(square)) == kEmpty)
        return 0;
    ChessBoardClass edited = board;
    edited.RemovePiece(At(square));
    return Conclude(board, edited, colourToMove, refuseIllegal);
}

int BoardEditClass::Polymorph(ChessBoardClass &board, int square, unsigned char kind, unsigned char colourToMove)
{
    // Kinds are compared as numbers, so this depends on the order of the piece constants.
    if (square < 0 || square > 63 || kind < chess::kQueen || kind > kPawn)
        return 0;
    const unsigned char sq = At(square);
    const unsigned char piece = board.GetPiece(sq);
    if (piece == kEmpty || piece == kKing)
        return 0;
    const unsigned char colour = board.GetColor(sq);
    ChessBoardClass edited = board;
    edited.RemovePiece(sq);
    if (!edited.AddPiece(sq, kind, colour))
        return 0;
    // A pawn made on the first or last rank is turned down here, not by the tests above.
    return Conclude(board, edited, colourToMove, true);
}

int BoardEditClass::Resurrect(ChessBoardClass &board, int square, unsigned char colourToMove)
{
    if (square < 0 || square > 63)
        return 0;
    const unsigned char sq = At(square);
    ChessBoardClass initial;
    initial.SetupInitialPosition();
    // The initial position serves as a lookup table: square 0 (a8) gives a black rook, square 36
    // gives nothing.
    const unsigned char kind = initial.GetPiece(sq);
    if (kind == kEmpty || board.GetPiece(sq) != kEmpty)
        return 0;
    ChessBoardClass edited = board;
    if (!edited.AddPiece(sq, kind, initial.GetColor(sq)))
        return 0;
    // A king's home square passes the tests above when the king has walked away; the second king
    // is refused here.
    return Conclude(board, edited, colourToMove, true);
}

int BoardEditClass::PlacePieceRandomly(ChessBoardClass &board, unsigned char kind, unsigned char colour, int excluded,
                                       int checkFlag, unsigned char colourToMove, RandomClass &random)
{
    // Pawns get squares 8 to 55, which are rows 1 to 6.
    const int first = kind == kPawn ? 8 : 0;
    const int last = kind == kPawn ? 55 : 63;
    auto free = [&](int square) { return square != excluded && board.GetPiece(At(square)) == kEmpty; };
    bool anyFree = false;
    for (int square = first; square <= last && !anyFree; ++square)
        anyFree = free(square);
    if (!anyFree)
        return 0;
    int ordered = first;
    for (int attempt = 0; attempt < kMaxPlacements; ++attempt) {
        int square = -1;
        // The first 200 attempts draw at random. One whose draws all hit unusable squares falls
        // through to the ordered walk below.
        if (attempt < kRandomPlacements) {
            for (int draw = 0; draw < kDrawsPerAttempt && square < 0; ++draw) {
                const int candidate = first + random.Random(last - first + 1);
                if (free(candidate))
                    square = candidate;
            }
        }
        if (square < 0) {
            // `ordered` keeps its place between attempts, so the walk offers a square once at
            // most, and the 64 attempts after the random ones are enough for the whole board.
            while (ordered <= last && !free(ordered))
                ++ordered;
            if (ordered > last)
                return 0;
            square = ordered++;
        }
        ChessBoardClass tried = board;
        if (!tried.AddPiece(At(square), kind, colour))
            return 0;
        tried.SetColorToMove(colourToMove);
        // The move test needs both kings: the first king of an earthquake
        // is only kept out of check.
        const bool bothKings =
            tried.CountSpecificPieceKind(kKing, kWhite) == 1 && tried.CountSpecificPieceKind(kKing, kBlack) == 1;
        // A refused square costs one attempt; the trial board is thrown away and `board` is still
        // untouched.
        if (checkFlag &&
            (InCheck(tried, kWhite) || InCheck(tried, kBlack) || (bothKings && !HasLegalMove(tried, colourToMove))))
            continue;
        board = tried;
        return 1;
    }
    return 0;
}

int BoardEditClass::Hyperspace(ChessBoardClass &board, int square, unsigned char colourToMove, RandomClass &random)
{
    if (square < 0 || square > 63)
        return 0;
    const unsigned char sq = At(square);
    const unsigned char kind = board.GetPiece(sq), colour = board.GetColor(sq);
    if (kind == kEmpty)
        return 0;
    ChessBoardClass edited = board;
    edited.RemovePiece(sq);
    // The old square is empty by now, so it is passed as excluded to keep the piece from landing
    // back on it.
    if (!PlacePieceRandomly(edited, kind, colour, square, 1, colourToMove, random))
        return 0;
    return Conclude(board, edited, colourToMove, true);
}

int BoardEditClass::Earthquake(ChessBoardClass &board, unsigned char colourToMove, RandomClass &random)
{
    struct Piece {
        int square;
        unsigned char kind, colour;
    };
    std::vector<Piece> pieces;
    // Square -1 means the king was not found on the board.
    Piece kings[2] = {{-1, kKing, kWhite}, {-1, kKing, kBlack}};
    for (int square = 0; square < 64; ++square) {
        const unsigned char kind = board.GetPiece(At(square));
        if (kind == kEmpty)
            continue;
        const unsigned char colour = board.GetColor(At(square));
        if (kind == kKing)
            kings[colour == kWhite ? 0 : 1].square = square;
        else
            pieces.push_back({square, kind, colour});
    }
    if (kings[0].square < 0 || kings[1].square < 0)
        return 0;
    ChessBoardClass shaken;
    shaken.SetChessBoardKind(board.GetChessBoardKind());
    shaken.Initialize();
    shaken.SetColorToMove(colourToMove);
    // The other pieces first, each away from its own square; a piece that
    // finds no square (a crowded board) stays out.
    for (const Piece &piece : pieces)
        PlacePieceRandomly(shaken, piece.kind, piece.colour, piece.square, 0, colourToMove, random);
    // White's king goes first and is tested only for check. With black's king both stand, so the
    // side to move must also have a move.
    for (const Piece &king : kings)
        if (!PlacePieceRandomly(shaken, kKing, king.colour, king.square, 1, colourToMove, random))
            return 0;
    for (int isWhite = 0; isWhite < 2; ++isWhite)
        for (int kingSide = 0; kingSide < 2; ++kingSide)
            shaken.SetCastleFlag(isWhite, kingSide, 0);
    // Judges the finished board again, now that castling is gone.
    if (!IsPlayable(shaken))
        return 0;
    board = shaken;
    return 1;
}
