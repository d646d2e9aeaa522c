/*
 * Fills, copies and compares a move record whose squares are single bytes, with the row in the
 * high four bits and the column in the low three. Row 0 is rank 8, so conversions to file and rank
 * count down from 8. Notation code caches a move's text in the record, and the string methods here
 * hand that text out or compare texts once punctuation is removed.
 */
#include "chess/ChessMove.h"

#include "chess/StringUtil.h"

#include <cstring>

namespace {

unsigned char FileRankSquare(char file, int rank)
{
    // Folds file letter and rank into one sum: 'E' and 2 give 69 + 63 - 32 = 100, or 0x64, which
    // is row 6, column 4. Neither argument is range-checked.
    return static_cast<unsigned char>(StringUtilClass::ToUpper(file) + 63 - 16 * rank);
}

} // namespace

void ChessMoveClass::ZeroMoveData()
{
    piece_ = 0;
    // Zero would be a real square, row 0 and column 0.
    from_ = to_ = chess::kNoSquare;
    flags_ = 0;
    moveTime_ = 0;
    specificity_ = SpecifyNothing;
    notationType_ = LongCoordinateNotation;
    std::memset(text_, 0, sizeof text_);
    signature_ = 0;
    undo_.made = 0;
}

ChessMoveClass &ChessMoveClass::operator=(ChessMoveClass const &other)
{
    if (this != &other)
        std::memcpy(static_cast<void *>(this), &other, sizeof *this);
    text_[kTextSize - 1] = 0;
    return *this;
}

void ChessMoveClass::SetFromTo(int fromRow, int fromCol, int toRow, int toCol)
{
    // Clearing must come first, since it resets both squares.
    ZeroMoveData();
    SetSource(fromRow, fromCol);
    SetDestination(toRow, toCol);
}

void ChessMoveClass::SetSource(char file, int rank) { from_ = FileRankSquare(file, rank); }

void ChessMoveClass::SetDestination(char file, int rank) { to_ = FileRankSquare(file, rank); }

void ChessMoveClass::GetSourceRowCol(int &row, int &col) const
{
    row = GetSourceRow();
    col = GetSourceCol();
}

void ChessMoveClass::GetDestinationRowCol(int &row, int &col) const
{
    row = GetDestRow();
    col = GetDestCol();
}

void ChessMoveClass::GetSourceFileRank(char &file, int &rank) const
{
    file = static_cast<char>('A' + GetSourceCol());
    rank = 8 - GetSourceRow();
}

void ChessMoveClass::GetDestinationFileRank(char &file, int &rank) const
{
    file = static_cast<char>('A' + GetDestCol());
    rank = 8 - GetDestRow();
}

int ChessMoveClass::GetMoveString(char *dst, int dstSize, NotationType type, int stripped) const
{
    int len = static_cast<int>(strnlen(text_, kTextSize - 1));
    if (notationType_ != type || !dst || dstSize < len + 1)
        return 0;
    std::memcpy(dst, text_, len);
    dst[len] = 0;
    if (stripped) {
        StripPunctuation(dst);
        // After stripping, the promotion letter is last, so e7-e8Q becomes e7e8Q and then e7e8;
        // the returned length is still that of the cached text.
        if (GetPiecePromotedTo()) {
            std::size_t n = std::strlen(dst);
            if (n > 0)
                dst[n - 1] = 0;
        }
    }
    return len;
}

int ChessMoveClass::MoveMatches(ChessMoveClass const &other, int comparePromotion) const
{
    if (from_ != other.from_ || to_ != other.to_)
        return 0;
    return !comparePromotion || GetPiecePromotedTo() == other.GetPiecePromotedTo();
}

char *ChessMoveClass::StripPunctuation(char *text)
{
    char *out = text;
    for (char const *in = text; *in; ++in)
        if (!std::strchr("#+-.=Xx", *in))
            *out++ = *in;
    *out = 0;
    // An en-passant suffix ends the text: e5xd6ep becomes e5d6ep, then e5d6.
    for (char *p = text; *p; ++p)
        if ((p[0] == 'e' || p[0] == 'E') && (p[1] == 'p' || p[1] == 'P')) {
            *p = 0;
            break;
        }
    return text;
}

int ChessMoveClass::MoveStringMatch(char const *a, char const *b)
{
    if (!a || !b || StringUtilClass::StrLen(a) > kTextSize - 1 || StringUtilClass::StrLen(b) > kTextSize - 1)
        return 0;
    char x[kTextSize], y[kTextSize];
    StringUtilClass::StrCpy(x, a, kTextSize - 1);
    StringUtilClass::StrCpy(y, b, kTextSize - 1);
    StripPunctuation(x);
    StripPunctuation(y);
    return std::strcmp(x, y) == 0;
}
