/*
 * Keeps a chess position on a 0x88 board and moves it between position text, records and played
 * moves. Text and records are loaded into the same board, king squares, rights and counters that
 * move generation reads. A coordinate move is looked up in the generated list, made on the board,
 * and taken back if it leaves the mover's king attacked, so the generator itself may offer moves
 * that expose the king. Making a move pushes the state that the board cannot give back, and
 * unmaking pops it, so the two must be paired in reverse order. Replaying a history repeats this
 * from the start position and can then compare the result with a record.
 */
#include "online/protocol/CompactPosition.h"

#include <climits>
#include <cstring>

namespace {

// Both colour bits, 0xC0. XOR with it turns one colour into the other: 0x40 ^ 0xC0 = 0x80.
constexpr uint8_t kColours = CCompactPosition::kWhite | CCompactPosition::kBlack;
constexpr int kRookRays[] = {16, 1, -16, -1};
constexpr int kBishopRays[] = {17, -15, -17, 15};
// The four straight rays must stay first and the four diagonal ones last: CountAttackers tells
// them apart by index alone. The same eight offsets serve as the king's single steps.
constexpr int kQueenRays[] = {16, 1, -16, -1, 17, -15, -17, 15};
// A jump over the board's edge lands on an index that OnBoard refuses: h1 is 7, and 7 + 18 = 25 =
// 0x19 has the 0x08 bit set.
constexpr int kKnightJumps[] = {33, 18, -14, -31, -33, -18, 14, 31};

// Eight unused indexes follow each rank, which is why a step off the h-file does not land on the
// next rank.
constexpr int Square(int rank, int file) { return rank * 16 + file; }
constexpr int RankOf(int square) { return square >> 4; }
constexpr int FileOf(int square) { return square & 7; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsRankSeparator(char c) { return c == '/' || c == '\\' || c == '|'; }

// Stops at INT_MAX, since both move counters may be loaded with that value and signed overflow is
// undefined.
int Increment(int value) { return value < INT_MAX ? value + 1 : value; }

// Reads a run of decimal digits that must fit an int; false when there are
// none or the number is too big.
bool ReadCount(std::string_view text, size_t &at, int &value)
{
    size_t start = at;
    long long v = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        v = v * 10 + (text[at] - '0');
        // Testing after each digit keeps v far inside long long: it is at most INT_MAX before the
        // next multiplication. 2147483647 passes, 2147483648 is refused with value untouched.
        if (v > INT_MAX)
            return false;
        ++at;
    }
    value = int(v);
    return at > start;
}

// The end of the text counts as the end of a field, so callers need no separate length test.
bool AtFieldEnd(std::string_view text, size_t at) { return at >= text.size() || IsBlank(text[at]); }

void SkipBlanks(std::string_view text, size_t &at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
}

} // namespace

CCompactPosition::CCompactPosition() { Reset(); }

void CCompactPosition::Reset()
{
    // A mask byte is ANDed into the castling rights for both squares of a move. 0xFF keeps all
    // rights, so only the six king and rook home squares below have an effect.
    std::memset(m_castleMask, 0xFF, sizeof m_castleMask);
    m_castleMask[Square(0, 0)] = 0xFD; // a1: White long
    m_castleMask[Square(0, 4)] = 0xFC; // e1: both White rights
    m_castleMask[Square(0, 7)] = 0xFE; // h1: White short
    m_castleMask[Square(7, 0)] = 0xF7; // a8: Black long
    m_castleMask[Square(7, 4)] = 0xF3; // e8: both Black rights
    m_castleMask[Square(7, 7)] = 0xFB; // h8: Black short
    // Only here is the undo stack emptied. ParseFen and FromRecord leave the depth as it is, so
    // moves made before them must not be unmade afterwards.
    m_depth = 0;
    ParseFen(kStartText);
}

// The switch matches exactly one type bit, so a byte with none or several gives a blank, as does
// one with no colour or both. A blank is also how a record shows an empty square.
char CCompactPosition::PieceLetter(uint8_t piece)
{
    static const char letters[] = "PNBRQK";
    int type = 0;
    switch (piece & 0x3F) {
    case kPawn: type = 1; break;
    case kKnight: type = 2; break;
    case kBishop: type = 3; break;
    case kRook: type = 4; break;
    case kQueen: type = 5; break;
    case kKing: type = 6; break;
    default: return ' ';
    }
    if ((piece & kColours) == kWhite)
        return letters[type - 1];
    if ((piece & kColours) == kBlack)
        return char(letters[type - 1] - 'A' + 'a');
    return ' ';
}

// Zero means two things to the callers: ParseFen refuses the text, while FromRecord takes the
// letter as an empty square.
uint8_t CCompactPosition::LetterPiece(char letter)
{
    switch (letter) {
    case 'P': return kWhite | kPawn;
    case 'N': return kWhite | kKnight;
    case 'B': return kWhite | kBishop;
    case 'R': return kWhite | kRook;
    case 'Q': return kWhite | kQueen;
    case 'K': return kWhite | kKing;
    case 'p': return kBlack | kPawn;
    case 'n': return kBlack | kKnight;
    case 'b': return kBlack | kBishop;
    case 'r': return kBlack | kRook;
    case 'q': return kBlack | kQueen;
    case 'k': return kBlack | kKing;
    default: return 0;
    }
}

// An en-passant square is only believed where a double step can have left
// it: on the third rank of the side that just moved, empty, with that
// side's pawn on the square in front of it. Anything else would let an
// en-passant capture take a piece that is not the passed pawn.
bool CCompactPosition::EnPassantFits(int square, uint8_t side, const uint8_t *board) const
{
    // The board is a parameter because ParseFen asks about squares it has not yet stored in the
    // object.
    if (!OnBoard(square) || board[square] != 0)
        return false;
    // The side passed in is the one to move next, so the pawn belongs to the other. With White to
    // move, e6 is 84 and needs a black pawn on e5, 84 - 16 = 68. The rank test comes first and
    // keeps that index on the board.
    if (side == kWhite) // Black made the double step
        return RankOf(square) == 5 && board[square - 16] == (kBlack | kPawn);
    return RankOf(square) == 2 && board[square + 16] == (kWhite | kPawn);
}

bool CCompactPosition::ParseFen(std::string_view text)
{
    // Everything is read into locals and copied to the members only after the last check, which is
    // what leaves the position unchanged on failure.
    uint8_t board[128] = {};
    int whiteKings = 0, blackKings = 0;
    uint8_t whiteKing = kNoSquare, blackKing = kNoSquare;

    // Board: rank 8 first. A rank never takes more than eight files and the
    // board never more than eight ranks.
    size_t at = 0;
    int rank = 7, file = 0;
    bool afterSeparator = false, complete = false;
    // Reading also stops once h1 is filled or the last rank is closed, so rank stays within 0 to 7
    // wherever a piece is stored.
    while (!complete && at < text.size() && !IsBlank(text[at])) {
        char c = text[at];
        if (IsRankSeparator(c)) {
            // Ends a begun rank; each further separator is a whole empty rank.
            if (file > 0 || afterSeparator) {
                // Files not mentioned before the separator stay empty, so a rank may be cut short.
                // In "8||8" the first separator ends rank 8 and the second skips rank 7. A single
                // separator at the very start only sets the flag.
                --rank;
                file = 0;
                complete = rank < 0;
            }
            afterSeparator = true;
        } else if (c >= '1' && c <= '8') {
            // A digit may bring the file to exactly 8 but not past it: "p7" fills a rank, "p8" is
            // refused.
            file += c - '0';
            if (file > 8)
                return false;
            afterSeparator = false;
            complete = rank == 0 && file == 8;
        } else if (uint8_t piece = LetterPiece(c)) {
            // A piece needs a free file, so here 8 is already too many, unlike after a digit.
            if (file >= 8)
                return false;
            int square = Square(rank, file);
            board[square] = piece;
            if (piece == (kWhite | kKing)) {
                ++whiteKings;
                whiteKing = uint8_t(square);
            } else if (piece == (kBlack | kKing)) {
                ++blackKings;
                blackKing = uint8_t(square);
            }
            ++file;
            afterSeparator = false;
            complete = rank == 0 && file == 8;
        } else {
            return false;
        }
        ++at;
    }
    // Exactly one king each, because the class stores a single square per king and tests only that
    // one for check.
    if (whiteKings != 1 || blackKings != 1)
        return false;
    // Text in the form ToFen writes has a separator after the first rank too. The loop has already
    // stopped at h1 by then, so it is skipped here.
    if (at < text.size() && IsRankSeparator(text[at]))
        ++at;

    SkipBlanks(text, at);
    if (at >= text.size())
        return false;
    uint8_t side;
    if (text[at] == 'w' || text[at] == 'W')
        side = kWhite;
    else if (text[at] == 'b' || text[at] == 'B')
        side = kBlack;
    else
        return false;
    ++at;

    SkipBlanks(text, at);
    uint8_t castling = 0;
    size_t start = at;
    // Letters may come in any order, and a repeated one just sets the same bit again. The rights
    // are not compared with the board here; AddCastling and ToRecord look for king and rook
    // themselves.
    for (; !AtFieldEnd(text, at); ++at) {
        switch (text[at]) {
        case 'K': castling |= kWhiteShort; break;
        case 'Q': castling |= kWhiteLong; break;
        case 'k': castling |= kBlackShort; break;
        case 'q': castling |= kBlackLong; break;
        case '-': break;
        default: return false;
        }
    }
    // The field must not be empty: a position without rights needs a '-'.
    if (at == start || at - start > 4)
        return false;

    SkipBlanks(text, at);
    uint8_t enPassant = kNoSquare;
    if (at < text.size() && text[at] == '-') {
        ++at;
    } else if (at + 1 < text.size()) {
        // The file letter may be a capital, the condition above ensures that both characters
        // exist, and the range test keeps the computed square on the board.
        char f = text[at], r = text[at + 1];
        if (f >= 'A' && f <= 'H')
            f = char(f - 'A' + 'a');
        if (f < 'a' || f > 'h' || r < '1' || r > '8')
            return false;
        enPassant = uint8_t(Square(r - '1', f - 'a'));
        // An unfitting square makes the whole text fail, whereas FromRecord only drops it.
        if (!EnPassantFits(enPassant, side, board))
            return false;
        at += 2;
    } else {
        return false;
    }
    if (!AtFieldEnd(text, at))
        return false;

    SkipBlanks(text, at);
    int halfMoves = 0, fullMoves = 0;
    if (!ReadCount(text, at, halfMoves) || !AtFieldEnd(text, at))
        return false;
    SkipBlanks(text, at);
    // The half-move clock may be 0, but move numbers start at 1.
    if (!ReadCount(text, at, fullMoves) || fullMoves <= 0)
        return false;
    SkipBlanks(text, at);
    if (at != text.size())
        return false;

    std::memcpy(m_board, board, sizeof m_board);
    m_side = side;
    m_castling = castling;
    m_enPassant = enPassant;
    m_whiteKing = whiteKing;
    m_blackKing = blackKing;
    m_halfMoveClock = halfMoves;
    m_fullMoveNumber = fullMoves;
    return true;
}

std::string CCompactPosition::ToFen() const
{
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            uint8_t piece = m_board[Square(rank, file)];
            if (!piece) {
                ++empty;
                continue;
            }
            // A run of empty squares is written only when a piece or the end of the rank closes
            // it. Counting starts anew on each rank, so the digit is at most 8.
            if (empty)
                text += char('0' + empty);
            empty = 0;
            text += PieceLetter(piece);
        }
        if (empty)
            text += char('0' + empty);
        text += '|';
    }
    text += m_side == kWhite ? " w " : " b ";
    if (m_castling & kWhiteShort)
        text += 'K';
    if (m_castling & kWhiteLong)
        text += 'Q';
    if (m_castling & kBlackShort)
        text += 'k';
    if (m_castling & kBlackLong)
        text += 'q';
    // The rights are written as stored, without looking at king and rook, so text can show a right
    // that ToRecord leaves out.
    if (!(m_castling & 15))
        text += '-';
    text += ' ';
    if (OnBoard(m_enPassant)) {
        text += char('a' + FileOf(m_enPassant));
        text += char('1' + RankOf(m_enPassant));
    } else {
        text += '-';
    }
    text += ' ' + std::to_string(m_halfMoveClock) + ' ' + std::to_string(m_fullMoveNumber);
    return text;
}

void CCompactPosition::ToRecord(PositionRecord &record) const
{
    // Clearing first leaves the en-passant text empty when there is no square, and gives every
    // field not set below a fixed value.
    std::memset(&record, 0, sizeof record);
    record.side = m_side == kWhite ? 1 : 0;
    int i = 0;
    // Letters run from a8 to h1, so a8 is index 0, h8 is 7 and h1 is 63. FromRecord must walk in
    // the same order.
    for (int rank = 7; rank >= 0; --rank)
        for (int file = 0; file < 8; ++file)
            record.board[i++] = PieceLetter(m_board[Square(rank, file)]);
    record.board[64] = 0;
    if (OnBoard(m_enPassant)) {
        record.enPassant[0] = char('a' + FileOf(m_enPassant));
        record.enPassant[1] = char('1' + RankOf(m_enPassant));
    }
    // A right counts only while king and rook still stand at home.
    auto at = [&](int square, uint8_t piece) { return m_board[square] == piece; };
    bool whiteKingHome = at(Square(0, 4), kWhite | kKing);
    bool blackKingHome = at(Square(7, 4), kBlack | kKing);
    record.whiteKingSide = (m_castling & kWhiteShort) && whiteKingHome && at(Square(0, 7), kWhite | kRook);
    record.whiteQueenSide = (m_castling & kWhiteLong) && whiteKingHome && at(Square(0, 0), kWhite | kRook);
    record.blackKingSide = (m_castling & kBlackShort) && blackKingHome && at(Square(7, 7), kBlack | kRook);
    record.blackQueenSide = (m_castling & kBlackLong) && blackKingHome && at(Square(7, 0), kBlack | kRook);
    record.halfMoveClock = m_halfMoveClock;
    record.fullMoveNumber = m_fullMoveNumber;
}

// Takes whatever the record holds and has no way to fail: unknown letters become empty squares and
// the counters are copied unchecked.
void CCompactPosition::FromRecord(const PositionRecord &record)
{
    std::memset(m_board, 0, sizeof m_board);
    m_whiteKing = m_blackKing = kNoSquare;
    int i = 0;
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file) {
            uint8_t piece = LetterPiece(record.board[i++]);
            int square = Square(rank, file);
            m_board[square] = piece;
            // With several kings of one colour the first in a8 to h1 order is tracked. With none
            // the square stays kNoSquare, and CountAttackers then finds no attackers, so PlayMove
            // refuses no move for check.
            if (piece == (kWhite | kKing) && m_whiteKing == kNoSquare)
                m_whiteKing = uint8_t(square);
            else if (piece == (kBlack | kKing) && m_blackKing == kNoSquare)
                m_blackKing = uint8_t(square);
        }
    }
    m_side = record.side ? kWhite : kBlack;
    m_castling = 0;
    if (record.whiteKingSide)
        m_castling |= kWhiteShort;
    if (record.whiteQueenSide)
        m_castling |= kWhiteLong;
    if (record.blackKingSide)
        m_castling |= kBlackShort;
    if (record.blackQueenSide)
        m_castling |= kBlackLong;
    m_enPassant = kNoSquare;
    // The second character is read only when the first is not the terminator.
    char f = record.enPassant[0], r = f ? record.enPassant[1] : 0;
    if (f >= 'a' && f <= 'h' && r >= '1' && r <= '8') {
        int square = Square(r - '1', f - 'a');
        // Board and side must already be filled in, since the check reads both.
        if (EnPassantFits(square, m_side, m_board))
            m_enPassant = uint8_t(square);
    }
    m_halfMoveClock = record.halfMoveClock;
    m_fullMoveNumber = record.fullMoveNumber;
}

void CCompactPosition::Add(CompactMoveList &list, int from, int to, uint8_t captured, uint8_t promotion, int kind) const
{
    if (list.count >= CompactMoveList::kCapacity)
        return;
    list.moves[list.count++] = {uint8_t(from), uint8_t(to), captured, promotion, kind};
}

void CCompactPosition::AddPawnMoves(CompactMoveList &list, int from) const
{
    const bool white = m_side == kWhite;
    const uint8_t them = m_side ^ kColours;
    const int forward = white ? 16 : -16;
    const int lastRank = white ? 7 : 0;
    const int homeRank = white ? 1 : 6;
    // PlayMove picks a promotion by its distance from the queen entry, so this order must match
    // the one there.
    const uint8_t promotions[] = {kQueen, kKnight, kBishop, kRook};

    auto addMove = [&](int to, uint8_t captured) {
        if (RankOf(to) == lastRank) {
            for (uint8_t type : promotions)
                Add(list, from, to, captured, m_side | type, CompactMove::kPromotion);
        } else {
            Add(list, from, to, captured, 0, CompactMove::kOrdinary);
        }
    };

    int to = from + forward;
    if (OnBoard(to) && m_board[to] == 0) {
        addMove(to, 0);
        int two = to + forward;
        // Nested in the single step so that a pawn cannot jump over a piece. The double step has
        // its own kind because MakeMove must set the en-passant square.
        if (RankOf(from) == homeRank && OnBoard(two) && m_board[two] == 0)
            Add(list, from, two, 0, 0, white ? CompactMove::kWhiteDoubleStep : CompactMove::kBlackDoubleStep);
    }
    const int captures[2] = {white ? 17 : -15, white ? 15 : -17};
    for (int offset : captures) {
        int target = from + offset;
        if (!OnBoard(target))
            continue;
        uint8_t piece = m_board[target];
        if (piece & them) {
            // The shared helper makes a capture on the last rank give four promotions too, each
            // with the captured piece.
            addMove(target, piece);
        } else if (target == m_enPassant && piece == 0) {
            // The taken pawn stands beside the capturer, not on the target. A white pawn on e5
            // (68) going to d6 (83) takes the pawn on 83 - 16 = 67, d5. An unset en-passant square
            // is off the board and cannot equal a target.
            int passed = target - forward;
            if (m_board[passed] == (them | kPawn))
                Add(list, from, target, them | kPawn, 0,
                    white ? CompactMove::kWhiteEnPassant : CompactMove::kBlackEnPassant);
        }
    }
}

// Unlike the other moves, castling is tested for attacks during generation, because PlayMove's
// later check sees only the square where the king ends, not those it leaves and crosses.
void CCompactPosition::AddCastling(CompactMoveList &list, int kingSquare) const
{
    const bool white = m_side == kWhite;
    const int home = white ? 0 : 7;
    if (kingSquare != Square(home, 4))
        return;
    const uint8_t rook = m_side | kRook;
    const uint8_t them = m_side ^ kColours;
    auto empty = [&](int file) { return m_board[Square(home, file)] == 0; };
    auto safe = [&](int file) { return CountAttackers(Square(home, file), nullptr, them) == 0; };
    const uint8_t shortRight = white ? kWhiteShort : kBlackShort;
    const uint8_t longRight = white ? kWhiteLong : kBlackLong;
    if ((m_castling & shortRight) && empty(5) && empty(6) && m_board[Square(home, 7)] == rook && safe(4) && safe(5) &&
        safe(6))
        Add(list, kingSquare, Square(home, 6), 0, 0,
            white ? CompactMove::kWhiteCastleShort : CompactMove::kBlackCastleShort);
    // The b-file square must be empty for the rook to pass, but it may be attacked, since the king
    // only touches the e, d and c files.
    if ((m_castling & longRight) && empty(1) && empty(2) && empty(3) && m_board[Square(home, 0)] == rook && safe(4) &&
        safe(3) && safe(2))
        Add(list, kingSquare, Square(home, 2), 0, 0,
            white ? CompactMove::kWhiteCastleLong : CompactMove::kBlackCastleLong);
}

// Moves are pseudo-legal: one that leaves the own king attacked is still listed. The list is
// restarted, so a caller may reuse it.
void CCompactPosition::GenerateMoves(CompactMoveList &list) const
{
    list.count = 0;
    const uint8_t us = m_side;
    const uint8_t them = us ^ kColours;
    auto slide = [&](int from, const int *rays, int rayCount) {
        for (int r = 0; r < rayCount; ++r) {
            int to = from;
            for (int step = 0; step < 7; ++step) {
                to += rays[r];
                if (!OnBoard(to))
                    break;
                uint8_t piece = m_board[to];
                if (piece & us)
                    break;
                // The target's piece byte is stored as the capture, 0 for an empty square, and
                // UnmakeMove later puts exactly that byte back. An enemy piece is added first and
                // then ends the ray.
                Add(list, from, to, piece, 0, CompactMove::kOrdinary);
                if (piece & them)
                    break;
            }
        }
    };
    auto jump = [&](int from, const int *offsets, int kind) {
        for (int i = 0; i < 8; ++i) {
            int to = from + offsets[i];
            if (OnBoard(to) && !(m_board[to] & us))
                Add(list, from, to, m_board[to], 0, kind);
        }
    };

    for (int from = 0; from < 128; ++from) {
        if (!OnBoard(from) || !(m_board[from] & us))
            continue;
        switch (m_board[from] & 0x3F) {
        case kPawn: AddPawnMoves(list, from); break;
        case kKnight: jump(from, kKnightJumps, CompactMove::kOrdinary); break;
        case kBishop: slide(from, kBishopRays, 4); break;
        case kRook: slide(from, kRookRays, 4); break;
        case kQueen: slide(from, kQueenRays, 8); break;
        case kKing:
            // The kKing kind tells MakeMove to update the stored king square.
            jump(from, kQueenRays, CompactMove::kKing);
            AddCastling(list, from);
            break;
        default: break;
        }
    }
}

// Looks outward from the square instead of generating the other side's moves, and the square
// itself may be empty or occupied. Found squares are appended to the list without resetting its
// count, so pass a fresh one.
int CCompactPosition::CountAttackers(int square, AttackerList *list, uint8_t colour) const
{
    if (!OnBoard(square))
        return 0;
    int count = 0;
    auto found = [&](int from) {
        if (list && list->count < 16)
            list->squares[list->count++] = uint8_t(from);
        ++count;
    };
    for (int r = 0; r < 8; ++r) {
        const int ray = kQueenRays[r];
        const bool straight = r < 4;
        int from = square;
        for (int step = 0; step < 7; ++step) {
            from += ray;
            if (!OnBoard(from))
                break;
            uint8_t piece = m_board[from];
            if (!piece)
                continue;
            if ((piece & kColours) == colour) {
                uint8_t type = piece & 0x3F;
                bool hits = straight ? (type == kRook || type == kQueen) : (type == kBishop || type == kQueen);
                // King and pawn reach only the neighbouring square. For e4 (52), a white pawn on
                // d3 (35) is met on the ray -17, so a white pawn attacks only along negative
                // diagonals and a black one along positive ones.
                if (step == 0) {
                    hits = hits || type == kKing;
                    // A pawn attacks from 15 or 17 below (White) or above (Black).
                    if (type == kPawn && !straight)
                        hits = colour == kWhite ? ray < 0 : ray > 0;
                }
                if (hits) {
                    found(from);
                    if (!list)
                        return 1;
                }
            }
            // The first piece on a ray blocks everything behind it, whatever its colour and
            // whether or not it attacks.
            break;
        }
    }
    for (int jump : kKnightJumps) {
        int from = square + jump;
        if (OnBoard(from) && m_board[from] == (colour | kKnight)) {
            found(from);
            if (!list)
                return 1;
        }
    }
    return count;
}

// An empty or off-board square gives false, as there is no piece whose opponent could be asked
// about.
bool CCompactPosition::IsAttacked(int square) const
{
    uint8_t piece = PieceAt(square);
    if (!(piece & kColours))
        return false;
    return CountAttackers(square, nullptr, (piece & kColours) ^ kColours) != 0;
}

// Does not test legality, so the move must come from GenerateMoves for this position. The move
// counters are not touched here and not saved; PlayMove changes them once a move stands.
void CCompactPosition::MakeMove(const CompactMove &move)
{
    m_saved[m_depth++] = {m_whiteKing, m_blackKing, m_enPassant, m_castling};
    // An en-passant chance lasts one move, so it is cleared first and set again only by a double
    // step.
    m_enPassant = kNoSquare;
    // The target square counts as well, because capturing a rook at home ends the opponent's
    // right. A rook going from h1 to h8 gives 0xFE & 0xFB = 0xFA, and all rights, 15, become 10:
    // both long ones.
    m_castling &= m_castleMask[move.from] & m_castleMask[move.to];
    const int from = move.from, to = move.to;
    auto shift = [&](int a, int b) {
        m_board[b] = m_board[a];
        m_board[a] = 0;
    };
    switch (move.kind) {
    case CompactMove::kKing:
        shift(from, to);
        ((m_board[to] & kColours) == kWhite ? m_whiteKing : m_blackKing) = uint8_t(to);
        break;
    case CompactMove::kWhiteCastleShort:
        // Castling squares are fixed by the kind, so from and to are not used, and the rook moves
        // along with the king.
        shift(Square(0, 4), Square(0, 6));
        shift(Square(0, 7), Square(0, 5));
        m_whiteKing = Square(0, 6);
        break;
    case CompactMove::kBlackCastleShort:
        shift(Square(7, 4), Square(7, 6));
        shift(Square(7, 7), Square(7, 5));
        m_blackKing = Square(7, 6);
        break;
    case CompactMove::kWhiteCastleLong:
        shift(Square(0, 4), Square(0, 2));
        shift(Square(0, 0), Square(0, 3));
        m_whiteKing = Square(0, 2);
        break;
    case CompactMove::kBlackCastleLong:
        shift(Square(7, 4), Square(7, 2));
        shift(Square(7, 0), Square(7, 3));
        m_blackKing = Square(7, 2);
        break;
    case CompactMove::kPromotion:
        m_board[to] = move.promotion;
        m_board[from] = 0;
        break;
    case CompactMove::kWhiteDoubleStep:
        shift(from, to);
        // The square passed over lies behind the pawn: e2 to e4 has to = 52 and gives 36, e3.
        m_enPassant = uint8_t(to - 16);
        break;
    case CompactMove::kBlackDoubleStep:
        shift(from, to);
        m_enPassant = uint8_t(to + 16);
        break;
    case CompactMove::kWhiteEnPassant:
        shift(from, to);
        m_board[to - 16] = 0;
        break;
    case CompactMove::kBlackEnPassant:
        shift(from, to);
        m_board[to + 16] = 0;
        break;
    default: shift(from, to); break;
    }
    m_side ^= kColours;
}

// Takes back the newest move made and must be given that same move, since the captured piece is
// read from it and not from the stack.
void CCompactPosition::UnmakeMove(const CompactMove &move)
{
    const SavedState &saved = m_saved[--m_depth];
    m_whiteKing = saved.whiteKing;
    m_blackKing = saved.blackKing;
    m_enPassant = saved.enPassant;
    m_castling = saved.castling;
    // Flipped before the board is restored, so m_side is the mover again when a promoted piece
    // turns back into that side's pawn.
    m_side ^= kColours;
    const int from = move.from, to = move.to;
    auto shift = [&](int a, int b) {
        m_board[b] = m_board[a];
        m_board[a] = 0;
    };
    switch (move.kind) {
    case CompactMove::kWhiteCastleShort:
        shift(Square(0, 6), Square(0, 4));
        shift(Square(0, 5), Square(0, 7));
        break;
    case CompactMove::kBlackCastleShort:
        shift(Square(7, 6), Square(7, 4));
        shift(Square(7, 5), Square(7, 7));
        break;
    case CompactMove::kWhiteCastleLong:
        shift(Square(0, 2), Square(0, 4));
        shift(Square(0, 3), Square(0, 0));
        break;
    case CompactMove::kBlackCastleLong:
        shift(Square(7, 2), Square(7, 4));
        shift(Square(7, 3), Square(7, 0));
        break;
    case CompactMove::kPromotion:
        m_board[from] = m_side | kPawn;
        m_board[to] = move.captured;
        break;
    case CompactMove::kWhiteEnPassant:
        // The shift leaves the target empty, as it was; the captured pawn returns to its own
        // square behind it.
        shift(to, from);
        m_board[to - 16] = move.captured;
        break;
    case CompactMove::kBlackEnPassant:
        shift(to, from);
        m_board[to + 16] = move.captured;
        break;
    default:
        shift(to, from);
        // Must follow the shift, which clears the target. For a quiet move, a king step or a
        // double step without capture this writes 0.
        m_board[to] = move.captured;
        break;
    }
}

// A move that would leave the mover's king attacked is made and then unmade, so a refusal leaves
// the position as it was.
bool CCompactPosition::PlayMove(CoordMove &move)
{
    const char *t = move.text;
    if (t[0] < 'a' || t[0] > 'h' || t[1] < '1' || t[1] > '8' || t[2] < 'a' || t[2] > 'h' || t[3] < '1' || t[3] > '8')
        return false;
    const int from = Square(t[1] - '1', t[0] - 'a');
    const int to = Square(t[3] - '1', t[2] - 'a');

    CompactMoveList list;
    GenerateMoves(list);
    int found = -1;
    // The first match is enough: only promotions share both squares with other entries, and their
    // queen entry comes first.
    for (int i = 0; i < list.count && found < 0; ++i)
        if (list.moves[i].from == from && list.moves[i].to == to)
            found = i;
    if (found < 0)
        return false;

    if (list.moves[found].kind == CompactMove::kPromotion) {
        // Queen, knight, bishop, rook follow each other in the list.
        int choice = 0;
        switch (t[4]) {
        case 'N':
        case 'n': choice = 1; break;
        case 'B':
        case 'b': choice = 2; break;
        case 'R':
        case 'r': choice = 3; break;
        default: break;
        }
        // A list filled to capacity may have lost some of the four promotions. The test then keeps
        // the queen entry instead of stepping onto another move or past the end. For "a7a8r" the
        // rook is normally three entries further on.
        if (found + choice < list.count && list.moves[found + choice].from == from &&
            list.moves[found + choice].to == to)
            found += choice;
    } else if (t[4]) {
        // Done before the check test below, so the letter is cleared even when the move is then
        // refused.
        move.text[4] = 0;
    }

    const CompactMove chosen = list.moves[found];
    // Mover and pawn test must be taken before MakeMove, which changes the side and empties the
    // from square.
    const uint8_t mover = m_side;
    const bool pawnMove = (m_board[from] & 0x3F) == kPawn;
    MakeMove(chosen);
    // Read after the move, so a king that has just moved is tested on its new square.
    int king = mover == kWhite ? m_whiteKing : m_blackKing;
    if (CountAttackers(king, nullptr, mover ^ kColours)) {
        UnmakeMove(chosen);
        return false;
    }
    // The counters change only after the move is accepted, since UnmakeMove could not restore
    // them. The move number rises after Black's move; a pawn move or capture, en passant included,
    // sets the half-move clock to 0.
    if (mover == kBlack)
        m_fullMoveNumber = Increment(m_fullMoveNumber);
    m_halfMoveClock = pawnMove || chosen.captured ? 0 : Increment(m_halfMoveClock);
    return true;
}

bool CCompactPosition::ReplayMoves(const MoveHistory &history)
{
    ParseFen(kStartText);
    for (const MoveEntry &entry : history.moves) {
        // A copy, because PlayMove may clear the promotion letter and the history must stay as it
        // is.
        CoordMove move = entry.move;
        if (!PlayMove(move))
            return false;
    }
    return true;
}

// The current position is replaced by the replayed one, whatever the result.
bool CCompactPosition::ReplayMatches(const MoveHistory &history, const PositionRecord &record)
{
    if (!ReplayMoves(history))
        return false;
    PositionRecord mine;
    ToRecord(mine);
    // The boards are compared as whole arrays, including the zero behind the 64 letters, while the
    // en-passant text counts only up to its terminator.
    return std::memcmp(mine.board, record.board, sizeof mine.board) == 0 &&
           std::strncmp(mine.enPassant, record.enPassant, sizeof mine.enPassant) == 0 &&
           mine.whiteKingSide == record.whiteKingSide && mine.whiteQueenSide == record.whiteQueenSide &&
           mine.blackKingSide == record.blackKingSide && mine.blackQueenSide == record.blackQueenSide &&
           mine.halfMoveClock == record.halfMoveClock && mine.fullMoveNumber == record.fullMoveNumber;
}

// Comparison ends at the terminator, so bytes behind a shorter move do not matter.
bool CoordMove::operator==(const CoordMove &other) const { return std::strncmp(text, other.text, sizeof text) == 0; }

CoordMove MakeCoordMove(const char *text)
{
    CoordMove move;
    // At most five characters are taken, four for the squares and one for a promotion letter;
    // shorter text is padded with zeros. A null pointer gives the default move.
    if (text)
        std::strncpy(move.text, text, 5);
    return move;
}
