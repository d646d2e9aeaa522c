/*
 * Turns moves and positions into text and reads them back. Long notation needs only the flags
 * already in the move, while short notation first generates the side's moves on the board, finds
 * the move among them and works out how much of its origin must be named. Both write into the
 * move's own text buffer and return a pointer to it, so that text lasts only until the move is
 * notated again or cleared. Positions go through a four-field FEN string, where the en-passant
 * field names the passed square while the board keeps the pawn's square.
 */
#include "chess/ChessNotate.h"

#include "chess/MoveGenerator.h"
#include "chess/StringUtil.h"

#include <cctype>
#include <cstring>
#include <string>

using namespace chess;

namespace {

// Indexed by piece kind, so the order must match the kind constants; the dash stands at the empty
// kind, which CharToPiece skips by starting at the king.
char const kPieceLetters[] = "-kqrbnp";

// Appends to a move's 16-byte text without ever passing its end.
class TextWriter {
public:
    explicit TextWriter(char *text) : text_(text) { text_[0] = 0; }
    void Put(char c)
    {
        // The terminator is rewritten after each character, so the text is complete at any moment;
        // characters past the fifteenth are dropped silently.
        if (len_ < ChessMoveClass::kTextSize - 1) {
            text_[len_++] = c;
            text_[len_] = 0;
        }
    }
    void Put(char const *s)
    {
        while (*s)
            Put(*s++);
    }
    void PutSquare(unsigned char square)
    {
        Put(static_cast<char>('a' + ColOf(square)));
        Put(static_cast<char>('8' - RowOf(square)));
    }

private:
    char *text_;
    int len_ = 0;
};

char UpperPieceChar(unsigned char kind) { return StringUtilClass::ToUpper(ChessNotateClass::PieceChar(kind)); }

} // namespace

char ChessNotateClass::PieceChar(unsigned char kind) { return kind <= kPawn ? kPieceLetters[kind] : '?'; }

unsigned char ChessNotateClass::CharToPiece(char c)
{
    char lower = StringUtilClass::ToLower(c);
    for (unsigned char kind = kKing; kind <= kPawn; ++kind)
        if (kPieceLetters[kind] == lower)
            return kind;
    return kEmpty;
}

char *ChessNotateClass::SquareName(int row, int col, char *out)
{
    out[0] = static_cast<char>('a' + col);
    out[1] = static_cast<char>('8' - row);
    out[2] = 0;
    return out;
}

char *ChessNotateClass::SquareName(unsigned char square, char *out)
{
    return SquareName(RowOf(square), ColOf(square), out);
}

// Works from the move's flags alone, giving texts such as e2-e4, or e7-e8Q+ for a promotion with
// check. Castling returns early and so carries no check or mate mark, unlike in the short form.
void ChessNotateClass::NotateLongCoordinate(ChessMoveClass &move)
{
    move.notationType_ = LongCoordinateNotation;
    TextWriter text(move.text_);
    if (move.GetOO()) {
        text.Put("O-O");
        return;
    }
    if (move.GetOOO()) {
        text.Put("O-O-O");
        return;
    }
    text.PutSquare(move.from_);
    text.Put(move.GetCapture() ? 'x' : '-');
    text.PutSquare(move.to_);
    if (move.GetPiecePromotedTo())
        text.Put(UpperPieceChar(move.GetPiecePromotedTo()));
    if (move.GetEnPassant())
        text.Put("ep");
    // Mate is tested first so that a move carrying both flags gets only the mate mark.
    if (move.GetCheckmate())
        text.Put('#');
    else if (move.GetCheck())
        text.Put('+');
}

// Relies on piece, flags and specificity being set beforehand, which NotateFromBoard does from the
// generated list. Pawns ignore specificity: they get no letter, and a capture names the file they
// left, as in exd5.
void ChessNotateClass::NotateShortAlgebraic(ChessMoveClass &move)
{
    move.notationType_ = ShortAlgebraicNotation;
    TextWriter text(move.text_);
    if (move.GetOO()) {
        text.Put("O-O");
    } else if (move.GetOOO()) {
        text.Put("O-O-O");
    } else {
        bool pawn = move.piece_ == kPawn;
        if (!pawn) {
            text.Put(UpperPieceChar(move.piece_));
            MoveSpecificityType specificity = move.GetSpecificity();
            if (specificity == SpecifyFile || specificity == SpecifyFileAndRank)
                text.Put(static_cast<char>('a' + ColOf(move.from_)));
            if (specificity == SpecifyRank || specificity == SpecifyFileAndRank)
                text.Put(static_cast<char>('8' - RowOf(move.from_)));
        }
        if (move.GetCapture()) {
            if (pawn)
                text.Put(static_cast<char>('a' + ColOf(move.from_)));
            text.Put('x');
        }
        text.PutSquare(move.to_);
        if (move.GetPiecePromotedTo())
            text.Put(UpperPieceChar(move.GetPiecePromotedTo()));
        if (move.GetEnPassant())
            text.Put("ep");
    }
    if (move.GetCheckmate())
        text.Put('#');
    else if (move.GetCheck())
        text.Put('+');
}

char *ChessNotateClass::NotateSpecifiedMove(ChessMoveClass &move, NotationType type)
{
    if (type == LongCoordinateNotation)
        NotateLongCoordinate(move);
    else if (type == ShortAlgebraicNotation)
        NotateShortAlgebraic(move);
    else
        return nullptr;
    return move.text_;
}

char *ChessNotateClass::Notate(NotationType type, ChessMoveClass &move)
{
    // Without a board there are no rival moves to compare with, so the short form is refused here.
    if (type != LongCoordinateNotation)
        return nullptr;
    return NotateSpecifiedMove(move, type);
}

// The board must still be in the position before the move, because the move is looked up among
// those of the side to move. A move not found there gives null and stays unchanged. A found one
// has its piece, flags and specificity overwritten from the list entry, so the caller's squares
// are enough to start from.
char *ChessNotateClass::NotateFromBoard(NotationType type, ChessMoveClass &move, ChessBoardClass &board, int marks)
{
    if (type == LongCoordinateNotation)
        return NotateSpecifiedMove(move, type);
    if (type != ShortAlgebraicNotation)
        return nullptr;
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), list, 1, marks, marks, -1, 0);
    ChessMoveClass *found = list.FindMoveInList(move);
    if (!found)
        return nullptr;
    // Must run before the specificity is copied below, as it is what sets that value in the found
    // entry.
    SetListSpecificity(list);
    move.piece_ = found->piece_;
    move.flags_ = found->flags_;
    move.specificity_ = found->specificity_;
    std::memset(move.text_, 0, sizeof move.text_);
    NotateSpecifiedMove(move, type);
    return move.text_;
}

char *ChessNotateClass::Notate(NotationType type, ChessMoveClass &move, ChessBoardClass &board)
{
    return NotateFromBoard(type, move, board, 1);
}

char *ChessNotateClass::NotateAlgebraic(ChessMoveClass &move, ChessBoardClass &board)
{
    return NotateFromBoard(ShortAlgebraicNotation, move, board, 0);
}

// Tells whether two moves are still confusable at a level: 1 asks for the same target and piece, 2
// also for the same origin file, 3 also for the same origin rank. Level 3 therefore holds only for
// moves from one square, such as a pawn's different promotions.
int ChessNotateClass::MovesNeedSpecificity(ChessMoveClass const &a, ChessMoveClass const &b, int level)
{
    if (a.to_ != b.to_ || a.piece_ != b.piece_)
        return 0;
    if (level >= 2 && ColOf(a.from_) != ColOf(b.from_))
        return 0;
    if (level >= 3 && RowOf(a.from_) != RowOf(b.from_))
        return 0;
    return 1;
}

void ChessNotateClass::SetListSpecificity(MoveListClass &list)
{
    int n = list.GetNumMoves();
    for (int i = 0; i < n; ++i)
        list.GetExistingMove(i)->SetSpecificity(SpecifyNothing);
    // Each level overwrites the weaker mark of the one before. Rooks on a1 and h1 going to d1
    // match at level 1 only, so the file is named: Rad1. Rooks on a1 and a5 going to a3 match at
    // level 2 too, so the rank is named: R1a3. A pair that matches at one level matches at all
    // lower ones, so a level without matches ends the search.
    for (int level = 1; level <= 3; ++level) {
        bool found = false;
        for (int j = 0; j < n; ++j) {
            ChessMoveClass *a = list.GetExistingMove(j);
            for (int k = 0; k < n; ++k) {
                if (k != j && MovesNeedSpecificity(*a, *list.GetExistingMove(k), level)) {
                    a->SetSpecificity(static_cast<MoveSpecificityType>(level));
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            break;
    }
    // A move named by its rank because a rival shares its file must also name
    // its file when another rival shares its rank (queens on a1, a4 and c1 to b2).
    for (int j = 0; j < n; ++j) {
        ChessMoveClass *a = list.GetExistingMove(j);
        if (a->GetSpecificity() != SpecifyRank)
            continue;
        for (int k = 0; k < n; ++k) {
            ChessMoveClass const *b = list.GetExistingMove(k);
            if (k != j && MovesNeedSpecificity(*a, *b, 1) && RowOf(a->from_) == RowOf(b->from_) &&
                a->from_ != b->from_) {
                a->SetSpecificity(SpecifyFileAndRank);
                break;
            }
        }
    }
}

// Null leaves the move untouched, but any other text clears it first, so a short text can leave
// one or both squares unset. Characters are not validated here; ReadCoordinateMove does that
// before calling.
void ChessNotateClass::ConvSimpleStringToMove(char const *text, ChessMoveClass &move)
{
    if (!text)
        return;
    move.ZeroMoveData();
    // Read only as far as the text goes: a short text leaves the rest unset.
    if (!text[0] || !text[1])
        return;
    move.SetSource(text[0], text[1] - '0');
    if (!text[2] || !text[3])
        return;
    move.SetDestination(text[2], text[3] - '0');
    switch (text[4]) {
    case 'q':
    case 'Q': move.SetPiecePromotedTo(kQueen); break;
    case 'r':
    case 'R': move.SetPiecePromotedTo(kRook); break;
    case 'b':
    case 'B': move.SetPiecePromotedTo(kBishop); break;
    case 'n':
    case 'N': move.SetPiecePromotedTo(kKnight); break;
    default: break;
    }
}

char const *ChessNotateClass::ConvMoveToSimpleString(ChessMoveClass const *move)
{
    // One buffer is shared by all calls, so a result must be used or copied before the next call.
    static char text[8];
    if (!move)
        return nullptr;
    SquareName(move->GetFromSquare(), text);
    SquareName(move->GetToSquare(), text + 2);
    if (unsigned char promoted = move->GetPiecePromotedTo()) {
        text[4] = PieceChar(promoted);
        text[5] = 0;
    }
    return text;
}

char *ChessNotateClass::GenerateForsytheString(ChessBoardClass const &board, char *out)
{
    char *p = out;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int col = 0; col < 8; ++col) {
            unsigned char sq = MakeSquare(row, col);
            unsigned char kind = board.GetPiece(sq);
            if (!kind) {
                ++empty;
                continue;
            }
            if (empty)
                *p++ = static_cast<char>('0' + empty);
            empty = 0;
            char letter = PieceChar(kind);
            *p++ = board.GetColor(sq) == kWhite ? StringUtilClass::ToUpper(letter) : letter;
        }
        // Writes the empty squares left at the end of a row; a lone black king on the e-file gives
        // 4k3.
        if (empty)
            *p++ = static_cast<char>('0' + empty);
        if (row < 7)
            *p++ = '/';
    }
    *p++ = ' ';
    *p++ = board.IsWhiteTurn() ? 'w' : 'b';
    *p++ = ' ';
    char *castling = p;
    if (board.IsCastleMoveOK(kWhite, 1))
        *p++ = 'K';
    if (board.IsCastleMoveOK(kWhite, 0))
        *p++ = 'Q';
    if (board.IsCastleMoveOK(kBlack, 1))
        *p++ = 'k';
    if (board.IsCastleMoveOK(kBlack, 0))
        *p++ = 'q';
    if (p == castling)
        *p++ = '-';
    *p++ = ' ';

    unsigned char pawn = board.GetEnPassantPawn();
    bool named = false;
    if (pawn != kNoSquare && OnBoard(pawn)) {
        unsigned char mover = board.IsWhiteTurn() ? kWhite : kBlack;
        // The square is named only when the side to move has a pawn next to the one that just
        // advanced. After e2-e4 the pawn is on 0x44, so a black pawn on 0x43 or 0x45 is needed,
        // and the passed square is 0x44 + 16 = 0x54, which is e3.
        for (int side : {-1, 1}) {
            int beside = pawn + side;
            if (OnBoard(beside) && board.GetPiece(static_cast<unsigned char>(beside)) == kPawn &&
                board.GetColor(static_cast<unsigned char>(beside)) == mover) {
                int passed = board.IsWhiteTurn() ? pawn - 16 : pawn + 16;
                if (OnBoard(passed)) {
                    SquareName(static_cast<unsigned char>(passed), p);
                    p += 2;
                    named = true;
                }
                break;
            }
        }
    }
    if (!named)
        *p++ = '-';
    *p = 0;
    return out;
}

bool ChessNotateClass::IsStandardStart(ChessBoardClass const &board)
{
    char fen[kForsytheSize];
    GenerateForsytheString(board, fen);
    // The string has no move counters, so a game that returns to this position with its castling
    // rights intact also matches.
    return std::strcmp(fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -") == 0;
}

// Fills the board as it reads, so after an error the board holds whatever was placed up to that
// point. Null text reports no error and leaves the board as Initialize made it. Missing later
// fields are accepted, and anything after the en-passant square is not read.
void ChessNotateClass::ConvertForsytheStringToBoard(char const *text, ChessBoardClass &board, int &error,
                                                    char const *&errorPos)
{
    board.Initialize();
    error = ForsytheOK;
    errorPos = nullptr;
    if (!text)
        return;
    auto fail = [&](int code, char const *at) {
        error = code;
        errorPos = at;
    };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };

    char const *p = text;
    int row = 0, col = 0;
    for (; *p && *p != ' '; ++p) {
        if (isDigit(p[0]) && isDigit(p[1])) {
            // Whole empty rows: at least one, or the row would go back over placed pieces.
            int n = (p[0] - '0') * 10 + (p[1] - '0');
            if (n < 8)
                return fail(ForsytheUnexpectedChar, p);
            // One row fewer than the number covers, because the next slash adds the last one: 32
            // at row 2 moves to row 5, and the slash then to row 6.
            row += n / 8 - 1;
            ++p;
        } else if (isDigit(*p)) {
            col += *p - '0';
        } else if (*p == '/') {
            ++row;
            col = 0;
        } else {
            // Bounds are checked only when a piece is placed, so digits may run past the edge
            // unnoticed. The reported position is the start of the text, not the piece.
            if (row >= 8 || col >= 8 || row < 0)
                return fail(ForsytheOutsideBoard, text);
            unsigned char kind = CharToPiece(*p);
            if (!kind)
                return fail(ForsytheUnexpectedChar, p);
            unsigned char colour = (*p >= 'A' && *p <= 'Z') ? kWhite : kBlack;
            if (board.GetPiece(MakeSquare(row, col)) != kEmpty)
                return fail(ForsytheUnexpectedChar, p);
            if (!board.AddPiece(MakeSquare(row, col), kind, colour))
                return fail(ForsytheTooManyPieces, p);
            ++col;
        }
    }

    auto skipBlanks = [&] {
        while (*p == ' ')
            ++p;
    };
    board.SetColorToMove(kWhite);
    skipBlanks();
    if (*p) {
        if (*p == 'b' || *p == 'B')
            board.SetColorToMove(kBlack);
        else if (*p != 'w' && *p != 'W')
            return fail(ForsytheUnexpectedChar, p);
        ++p;
    }

    skipBlanks();
    if (!*p) {
        // An absent castling field leaves the flags to the board's own setup, whereas a dash sets
        // none.
        board.InitializeCastleFlags();
        return;
    }
    if (*p == '-') {
        ++p;
    } else {
        for (; *p && *p != ' '; ++p) {
            switch (*p) {
            case 'K': board.SetCastleFlag(1, 1, 1); break;
            case 'Q': board.SetCastleFlag(1, 0, 1); break;
            case 'k': board.SetCastleFlag(0, 1, 1); break;
            case 'q': board.SetCastleFlag(0, 0, 1); break;
            default: return fail(ForsytheUnexpectedChar, p);
            }
        }
    }

    skipBlanks();
    if (!*p || *p == '-')
        return;
    char file = StringUtilClass::ToUpper(*p);
    if (file < 'A' || file > 'H')
        return fail(ForsytheUnexpectedChar, p);
    ++p;
    if (*p < '1' || *p > '8')
        return fail(ForsytheUnexpectedChar, p);
    int rank = *p - '0';
    // The text names the passed square, so the pawn is one rank beyond it: e3 with Black to move
    // gives rank 4 and square e4. This depends on the side to move having been set above.
    int pawnRank = board.IsWhiteTurn() ? rank - 1 : rank + 1;
    // A named square whose pawn would stand off the board leaves no en-passant pawn.
    if (pawnRank >= 1 && pawnRank <= 8)
        board.SetEnPassantPawn(MakeSquare(8 - pawnRank, file - 'A'));
}

bool ChessNotateClass::ReadCoordinateMove(char const *text, ChessMoveClass &move)
{
    constexpr size_t kMaxMoveText = 5;
    if (!text)
        return false;
    size_t length = 0;
    // Counting may reach six, one over the limit, which is how a text that is too long is told
    // from one of exactly five characters.
    while (text[length] && !std::isspace(static_cast<unsigned char>(text[length])) && length <= kMaxMoveText)
        ++length;
    if (length < 4 || length > kMaxMoveText)
        return false;
    auto file = [](char c) { return c >= 'a' && c <= 'h'; };
    auto rank = [](char c) { return c >= '1' && c <= '8'; };
    if (!file(text[0]) || !rank(text[1]) || !file(text[2]) || !rank(text[3]))
        return false;
    if (length == 5 && !std::strchr("qrbnQRBN", text[4]))
        return false;
    // The copy ends at the move, so the parser sees a terminator rather than a following blank.
    // The move is first changed below, so a rejected text leaves it as it was.
    const std::string move5(text, length);
    move.ZeroMoveData();
    ConvSimpleStringToMove(move5.c_str(), move);
    return true;
}
