/*
 * Keeps a chess position in two linked views and changes it by placing pieces or by making and
 * unmaking moves. A square's byte holds the kind in its low three bits and the colour above them,
 * its slot number leads to a piece table entry, and that entry names the square again. Code that
 * changes one of the three must change the others, which CheckConsistency can verify. A move
 * carries its own undo record, so moves have to be taken back in reverse order. Castling rights
 * depend on king and rook standing at home, so pieces are placed before rights are set.
 */
#include "chess/ChessBoard.h"

#include "chess/Random.h"
#include "chess/StringUtil.h"

#include <cstdlib>
#include <cstring>

using namespace chess;

namespace {

// Row 0 is rank 8, so Black's home squares have the low indices and White's start at 0x70.
constexpr unsigned char kA1 = 0x70, kE1 = 0x74, kH1 = 0x77;
constexpr unsigned char kA8 = 0x00, kE8 = 0x04, kH8 = 0x07;

// Castle flag indices: 2 * (white) + (queen side).
constexpr int kBlackOO = 0, kBlackOOO = 1, kWhiteOO = 2, kWhiteOOO = 3;

// For 'e' and 4 this gives 69 + 63 - 64 = 68, which is 0x44, row 4 and column 4. Nothing is
// checked here: rank 0 on the a-file gives 0x80, which the callers' OnBoard test turns away.
unsigned char FileRankSquare(char file, int rank)
{
    return static_cast<unsigned char>(StringUtilClass::ToUpper(file) + 63 - 16 * rank);
}

} // namespace

ChessBoardClass::ChessBoardClass()
{
    Init();
    SetChessBoardKind(NormalChessBoard);
}

// The new object is first made a valid empty board, because the assignment deletes extended_ and
// does not copy the offset and value tables that Init fills.
ChessBoardClass::ChessBoardClass(ChessBoardClass const &other)
{
    Init();
    SetChessBoardKind(NormalChessBoard);
    *this = other;
}

ChessBoardClass &ChessBoardClass::operator=(ChessBoardClass const &other)
{
    // Without this test a self-assignment would delete the extended table and then copy from it.
    if (this == &other)
        return *this;
    delete extended_;
    // Each board owns its extended table, so it is cloned; sharing the pointer would have two
    // destructors delete it.
    extended_ = other.extended_ ? new ExtendedPieceTableClass(*other.extended_) : nullptr;
    std::memcpy(board_, other.board_, sizeof board_);
    std::memcpy(squareSlot_, other.squareSlot_, sizeof squareSlot_);
    normal_ = other.normal_;
    std::memcpy(castleFlags_, other.castleFlags_, sizeof castleFlags_);
    colorToMove_ = other.colorToMove_;
    enPassantPawn_ = other.enPassantPawn_;
    boardKind_ = other.boardKind_;
    return *this;
}

ChessBoardClass::~ChessBoardClass() { delete extended_; }

void ChessBoardClass::Init()
{
    // Index 0 is unused. The order must match DirectionBetweenSquares and PieceAttacksAlongRay:
    // straight lines in 1 to 4, diagonals in 5 to 8.
    static int const directions[9] = {0, -16, 1, 16, -1, -15, 17, 15, -17};
    static int const knights[9] = {0, -31, 18, 31, -18, -14, 33, 14, -33};
    static int const values[7] = {0, 9999, 9, 5, 3, 3, 1};
    std::memcpy(directionOffsets_, directions, sizeof directionOffsets_);
    std::memcpy(knightOffsets_, knights, sizeof knightOffsets_);
    std::memcpy(pieceValues_, values, sizeof pieceValues_);
    normal_.Initialize();
    // Set without a delete, since the constructors call this before a table exists; on a live
    // extended board it would leak the table.
    extended_ = nullptr;
}

// Empties the position but keeps the board kind and the allocated extended table. With nobody to
// move, a caller still has to set the side.
void ChessBoardClass::Initialize()
{
    std::memset(board_, 0, sizeof board_);
    std::memset(squareSlot_, kNoSquare, sizeof squareSlot_);
    enPassantPawn_ = kNoSquare;
    colorToMove_ = kNobody;
    std::memset(castleFlags_, 0, sizeof castleFlags_);
    normal_.Initialize();
    if (extended_)
        extended_->Initialize();
}

void ChessBoardClass::SetChessBoardKind(ChessBoardKindType kind)
{
    boardKind_ = kind;
    if (kind == NormalChessBoard) {
        delete extended_;
        extended_ = nullptr;
    } else if (!extended_) {
        extended_ = new ExtendedPieceTableClass;
    }
    // The slot numbers belong to the previous table, so the position is emptied, even when the
    // kind stays the same.
    Initialize();
}

int ChessBoardClass::ConvertToChessBoardKind(ChessBoardKindType kind)
{
    if (kind == boardKind_)
        return 1;
    // SetChessBoardKind wipes the board, so the pieces are read back from this copy.
    ChessBoardClass old(*this);
    SetChessBoardKind(kind);
    int ok = 1;
    // Going to the smaller table can run out of slots. The loop then stops, the pieces placed so
    // far stay, and the caller gets 0.
    for (int row = 0; row < 8 && ok; ++row)
        for (int col = 0; col < 8 && ok; ++col) {
            unsigned char sq = MakeSquare(row, col);
            if (old.GetPiece(sq))
                ok = AddPiece(sq, old.GetPiece(sq), old.GetColor(sq));
        }
    // Rights come after the pieces because SetCastleFlag refuses one whose king and rook are not
    // yet at home.
    SetCastleFlag(1, 1, old.castleFlags_[kWhiteOO]);
    SetCastleFlag(1, 0, old.castleFlags_[kWhiteOOO]);
    SetCastleFlag(0, 1, old.castleFlags_[kBlackOO]);
    SetCastleFlag(0, 0, old.castleFlags_[kBlackOOO]);
    colorToMove_ = old.colorToMove_;
    enPassantPawn_ = old.enPassantPawn_;
    return ok;
}

// The kind of a free slot says what may enter it: that kind, or anything when it is kEmpty. The
// table size is returned when nothing fits.
int ChessBoardClass::FindPieceTableSlot(unsigned char kind, unsigned char colour) const
{
    PieceTableEntryType const *table = Table(colour);
    int slots = MaxPieceTableEntries();
    for (int i = 0; i < slots; ++i)
        if (table[i].square == kNoSquare && (table[i].kind == kind || table[i].kind == kEmpty))
            return i;
    return slots;
}

int ChessBoardClass::AddPiece(unsigned char square, unsigned char kind, unsigned char colour)
{
    if (!OnBoard(square) || kind < kKing || kind > kPawn || (colour != kWhite && colour != kBlack))
        return 0;
    int slots = MaxPieceTableEntries();
    int slot = FindPieceTableSlot(kind, colour);
    // A piece that finds no slot of its own kind may use a free pawn slot, as a promoted pawn
    // would.
    if (slot == slots)
        slot = FindPieceTableSlot(kPawn, colour);
    if (slot == slots)
        return 0;
    // The square should be empty by now: a piece already there would lose its byte and slot number
    // while its table entry still claimed the square.
    PieceTableEntryType &entry = Table(colour)[slot];
    entry.kind = kind;
    entry.square = square;
    board_[square] = static_cast<unsigned char>(kind | colour << 3);
    squareSlot_[square] = static_cast<unsigned char>(slot);
    return 1;
}

int ChessBoardClass::AddPiece(BoardSquareClass const &square, unsigned char kind, unsigned char colour)
{
    return AddPiece(square.square, kind, colour);
}

int ChessBoardClass::AddPiece(int row, int col, unsigned char kind, unsigned char colour)
{
    if (row < 0 || row > 7 || col < 0 || col > 7)
        return 0;
    return AddPiece(MakeSquare(row, col), kind, colour);
}

int ChessBoardClass::AddPiece(char file, int rank, unsigned char kind, unsigned char colour)
{
    return AddPiece(FileRankSquare(file, rank), kind, colour);
}

void ChessBoardClass::RemovePiece(unsigned char square)
{
    if (!OnBoard(square) || board_[square] == 0)
        return;
    // The entry is looked up through the square's byte and slot, so both must still be intact here
    // and are cleared last.
    PieceTableEntryType &entry = Table(board_[square] >> 3)[squareSlot_[square]];
    entry.square = kNoSquare;
    // Giving the slot its starting kind back lets FindPieceTableSlot offer it again; a captured
    // queen that was promoted from a pawn frees a pawn slot.
    entry.kind = entry.startingKind;
    board_[square] = 0;
    squareSlot_[square] = kNoSquare;
}

void ChessBoardClass::RemovePiece(BoardSquareClass const &square) { RemovePiece(square.square); }

void ChessBoardClass::RemovePiece(int row, int col)
{
    if (row >= 0 && row < 8 && col >= 0 && col < 8)
        RemovePiece(MakeSquare(row, col));
}

void ChessBoardClass::RemovePiece(char file, int rank) { RemovePiece(FileRankSquare(file, rank)); }

unsigned char ChessBoardClass::GetPiece(char file, int rank) const { return GetPiece(FileRankSquare(file, rank)); }

unsigned char ChessBoardClass::GetColor(char file, int rank) const { return GetColor(FileRankSquare(file, rank)); }

// Expects a piece on from and a different, empty square in to. A piece on to would be overwritten
// while its table entry stayed in use, so captures are removed beforehand.
void ChessBoardClass::MovePiece(unsigned char from, unsigned char to)
{
    unsigned char slot = squareSlot_[from];
    board_[to] = board_[from];
    squareSlot_[to] = slot;
    Table(board_[from] >> 3)[slot].square = to;
    board_[from] = 0;
    squareSlot_[from] = kNoSquare;
}

// Tests just that king and rook stand on their home squares, not whether castling is possible at
// the moment.
int ChessBoardClass::IllegalCastlingPosition(int isWhite, int kingSide) const
{
    unsigned char colour = isWhite ? kWhite : kBlack;
    unsigned char king = isWhite ? kE1 : kE8;
    unsigned char rook = isWhite ? (kingSide ? kH1 : kA1) : (kingSide ? kH8 : kA8);
    unsigned char wantKing = static_cast<unsigned char>(kKing | colour << 3);
    unsigned char wantRook = static_cast<unsigned char>(kRook | colour << 3);
    return !(board_[king] == wantKing && board_[rook] == wantRook);
}

// Granting is conditional, clearing is not: a request without king and rook at home leaves the
// right off.
void ChessBoardClass::SetCastleFlag(int isWhite, int kingSide, int value)
{
    int &flag = castleFlags_[2 * (isWhite != 0) + (kingSide == 0)];
    flag = 0;
    if (value && !IllegalCastlingPosition(isWhite, kingSide))
        flag = 1;
}

void ChessBoardClass::InitializeCastleFlags()
{
    for (int isWhite = 0; isWhite < 2; ++isWhite)
        for (int kingSide = 0; kingSide < 2; ++kingSide)
            SetCastleFlag(isWhite, kingSide, 1);
}

void ChessBoardClass::MaybeClearCastleFlags(unsigned char from, unsigned char to)
{
    if (!(castleFlags_[0] | castleFlags_[1] | castleFlags_[2] | castleFlags_[3]))
        return;
    // Both ends matter: leaving h1 moves the rook away, and arriving on h1 captures it. Who moves
    // is irrelevant, since a right still held means its rook or king was on that square.
    for (unsigned char sq : {from, to}) {
        switch (sq) {
        case kA1: castleFlags_[kWhiteOOO] = 0; break;
        case kH1: castleFlags_[kWhiteOO] = 0; break;
        case kE1: castleFlags_[kWhiteOO] = castleFlags_[kWhiteOOO] = 0; break;
        case kA8: castleFlags_[kBlackOOO] = 0; break;
        case kH8: castleFlags_[kBlackOO] = 0; break;
        case kE8: castleFlags_[kBlackOO] = castleFlags_[kBlackOOO] = 0; break;
        default: break;
        }
    }
}

void ChessBoardClass::MakeMove(ChessMoveClass &move)
{
    UndoMoveDataType &undo = move.undo_;
    unsigned char from = move.from_, to = move.to_;
    // A rejected move returns before its undo record is touched.
    if (!OnBoard(from) || !OnBoard(to) || from == to || board_[from] == 0)
        return;
    unsigned char colour = board_[from] >> 3;

    unsigned char capturedSquare = kNoSquare, capturedKind = kEmpty, capturedSlot = kNoSquare;
    if (move.flags_ & ChessMoveClass::kCapture) {
        capturedSquare = to;
        // The pawn taken en passant stands beside the origin, not on the target: White capturing
        // on d6 (0x23) removes the pawn on d5 (0x33).
        if (move.flags_ & ChessMoveClass::kEnPassant)
            capturedSquare = static_cast<unsigned char>(colour == kWhite ? to + 16 : to - 16);
        // The captured piece goes first, because MovePiece overwrites the byte and slot number
        // that lead to its table entry.
        if (OnBoard(capturedSquare)) {
            capturedKind = board_[capturedSquare] & 7;
            capturedSlot = squareSlot_[capturedSquare];
            RemovePiece(capturedSquare);
        }
    }
    // Packed as square in bits 0-7, kind in 8-15 and the previous en-passant pawn in 16-23. It is
    // saved, like the castling flags, before the steps below change them.
    undo.capture = capturedSquare | capturedKind << 8 | static_cast<uint32_t>(enPassantPawn_) << 16;
    undo.capturedSlot = capturedSlot;
    for (int i = 0; i < 4; ++i)
        undo.castleFlags[i] = static_cast<uint32_t>(castleFlags_[i]);

    MovePiece(from, to);
    // A promoted pawn keeps its slot and only the kind changes, so unmaking can simply write the
    // pawn back.
    if (unsigned char promoted = move.GetPiecePromotedTo()) {
        board_[to] = static_cast<unsigned char>(colour << 3 | promoted);
        Table(colour)[squareSlot_[to]].kind = promoted;
    }
    // The king is already on its target, and the rook is found relative to it: for g1 (0x76) it
    // goes from 0x77 to 0x75, for c1 (0x72) from 0x70 to 0x73.
    if (move.flags_ & ChessMoveClass::kOO)
        MovePiece(static_cast<unsigned char>(to + 1), static_cast<unsigned char>(to - 1));
    else if (move.flags_ & ChessMoveClass::kOOO)
        MovePiece(static_cast<unsigned char>(to - 2), static_cast<unsigned char>(to + 1));

    // A difference of 32 is two rows, so just a pawn's double step sets this. Any other move
    // clears the previous chance.
    enPassantPawn_ = ((board_[to] & 7) == kPawn && std::abs(to - from) == 32) ? to : kNoSquare;
    MaybeClearCastleFlags(from, to);
    undo.made = 1;
    ToggleColorToMove();
}

// Expects the position exactly as MakeMove left it. An empty target or an occupied origin is
// rejected without any change.
void ChessBoardClass::UnMakeMove(ChessMoveClass const &move)
{
    UndoMoveDataType const &undo = move.undo_;
    unsigned char from = move.from_, to = move.to_;
    if (!OnBoard(from) || !OnBoard(to) || from == to || board_[to] == 0 || board_[from] != 0)
        return;
    ToggleColorToMove();
    unsigned char colour = board_[to] >> 3;
    // The mover leaves first, since a captured piece usually returns to the same square.
    MovePiece(to, from);

    unsigned char capturedSquare = undo.capture & 0xFF;
    unsigned char capturedKind = (undo.capture >> 8) & 0xFF;
    unsigned char capturedSlot = undo.capturedSlot & 0xFF;
    // A capture that found no piece recorded kind 0 and restores nothing.
    if ((move.flags_ & ChessMoveClass::kCapture) && capturedKind && OnBoard(capturedSquare)) {
        unsigned char enemy = static_cast<unsigned char>(3 - colour);
        board_[capturedSquare] = static_cast<unsigned char>(capturedKind | enemy << 3);
        // The piece goes back into its recorded slot instead of through AddPiece, which might
        // choose another. The slot is free as long as moves are undone in reverse order.
        squareSlot_[capturedSquare] = capturedSlot;
        PieceTableEntryType &entry = Table(enemy)[capturedSlot];
        entry.kind = capturedKind;
        entry.square = capturedSquare;
    }
    enPassantPawn_ = (undo.capture >> 16) & 0xFF;
    for (int i = 0; i < 4; ++i)
        castleFlags_[i] = static_cast<int>(undo.castleFlags[i]);

    // The piece is back on its origin by now, so the pawn is written there and not on the target.
    if (move.GetPiecePromotedTo()) {
        board_[from] = static_cast<unsigned char>(colour << 3 | kPawn);
        Table(colour)[squareSlot_[from]].kind = kPawn;
    }
    // The rook's path in reverse: with the king's target g1 it returns from 0x75 to 0x77.
    if (move.flags_ & ChessMoveClass::kOO)
        MovePiece(static_cast<unsigned char>(to - 1), static_cast<unsigned char>(to + 1));
    else if (move.flags_ & ChessMoveClass::kOOO)
        MovePiece(static_cast<unsigned char>(to + 1), static_cast<unsigned char>(to - 2));
}

void ChessBoardClass::SetupInitialPosition()
{
    static unsigned char const backRank[8] = {kRook, kKnight, kBishop, kQueen, kKing, kBishop, kKnight, kRook};
    Initialize();
    for (int col = 0; col < 8; ++col)
        AddPiece(7, col, backRank[col], kWhite);
    for (int col = 0; col < 8; ++col)
        AddPiece(0, col, backRank[col], kBlack);
    for (int col = 0; col < 8; ++col) {
        AddPiece(6, col, kPawn, kWhite);
        AddPiece(1, col, kPawn, kBlack);
    }
    // Set directly, as the kings and rooks have just been placed at home.
    for (int &flag : castleFlags_)
        flag = 1;
    colorToMove_ = kWhite;
}

// Puts one piece of each colour on the same randomly chosen file and returns that file, or -1 with
// nothing placed when the rule leaves no candidate. Rule 0 takes any free file.
int ChessBoardClass::FindFisherSquare(RandomClass *random, int *used, int kind, int rule, int reference)
{
    int candidates[8];
    int count = 0;
    switch (rule) {
    case 0:
        for (int f = 0; f < 8; ++f)
            if (!used[f])
                candidates[count++] = f;
        break;
    case 1:
        // Opposite parity on the same row means the other square colour, which keeps the two
        // bishops apart.
        for (int f = 0; f < 8; ++f)
            if (!used[f] && (f & 1) != (reference & 1))
                candidates[count++] = f;
        break;
    case 2:
        // At least one file must remain between the rooks for the king: with the first on 3, the
        // second may take 0, 1, 5, 6 or 7.
        for (int f = 0; f < 8; ++f)
            if (!used[f] && (f <= reference - 2 || f >= reference + 2))
                candidates[count++] = f;
        break;
    case 3:
        // Collects the free files right of the reference up to the first used one, here the second
        // rook.
        for (int f = reference + 1; f < 8 && !used[f]; ++f)
            candidates[count++] = f;
        break;
    default: break;
    }
    if (count == 0)
        return -1;
    // Relies on Random returning an index from 0 to count - 1.
    int file = candidates[random->Random(count)];
    AddPiece(0, file, static_cast<unsigned char>(kind), kBlack);
    AddPiece(7, file, static_cast<unsigned char>(kind), kWhite);
    used[file] = 1;
    return file;
}

void ChessBoardClass::SetupFisherRandomPosition()
{
    RandomClass random;
    random.SeedFromTime();
    int used[8] = {};
    Initialize();
    // Rooks and king come first, while the files between the rooks are still free. Rooks on 1 and
    // 4, for example, leave 2 and 3 for the king.
    int rook1 = FindFisherSquare(&random, used, kRook, 0, 0);
    int rook2 = FindFisherSquare(&random, used, kRook, 2, rook1);
    FindFisherSquare(&random, used, kKing, 3, rook1 < rook2 ? rook1 : rook2);
    int bishop = FindFisherSquare(&random, used, kBishop, 0, 0);
    // A file is sure to be left: each parity has four files, and the rooks and king fill at most
    // three of them.
    FindFisherSquare(&random, used, kBishop, 1, bishop);
    FindFisherSquare(&random, used, kQueen, 0, 0);
    FindFisherSquare(&random, used, kKnight, 0, 0);
    FindFisherSquare(&random, used, kKnight, 0, 0);
    for (int col = 0; col < 8; ++col) {
        AddPiece(6, col, kPawn, kWhite);
        AddPiece(1, col, kPawn, kBlack);
    }
    // No rights are given, as the castling code knows just the e-file king and the corner rooks.
    for (int &flag : castleFlags_)
        flag = 0;
    colorToMove_ = kWhite;
}

// Checks squares against tables and then tables against squares; the first pass alone would miss
// an entry claiming a square that belongs to another slot. It stops at the first mismatch, and why
// may be null.
int ChessBoardClass::CheckConsistency(char *why, int whySize) const
{
    auto fail = [&](char const *text) {
        if (why && whySize > 0)
            StringUtilClass::StrCpy(why, text, whySize - 1);
        return 0;
    };
    int slots = MaxPieceTableEntries();
    for (int sq = 0; sq < 128; ++sq) {
        if (!OnBoard(sq)) {
            if (board_[sq] != 0)
                return fail("piece off the board");
            continue;
        }
        unsigned char byte = board_[sq];
        if (byte == 0) {
            if (squareSlot_[sq] != kNoSquare)
                return fail("empty square with a slot");
            continue;
        }
        unsigned char kind = byte & 7, colour = byte >> 3;
        if (kind < kKing || kind > kPawn || (colour != kWhite && colour != kBlack))
            return fail("bad square byte");
        // Tested before the slot is used as an index, so a bad number cannot read outside the
        // table.
        if (squareSlot_[sq] >= slots)
            return fail("occupied square without a slot");
        PieceTableEntryType const &entry = Table(colour)[squareSlot_[sq]];
        if (entry.square != sq || entry.kind != kind)
            return fail("square and piece table disagree");
    }
    for (unsigned char colour : {kWhite, kBlack}) {
        PieceTableEntryType const *table = Table(colour);
        for (int i = 0; i < slots; ++i) {
            if (table[i].square == kNoSquare)
                continue;
            unsigned char sq = table[i].square;
            if (!OnBoard(sq) || board_[sq] != (table[i].kind | colour << 3) || squareSlot_[sq] != i)
                return fail("piece table entry not on its square");
            // KingSquare reads slot 0 without looking at the kind, so no other piece may live
            // there.
            if (i == 0 && table[i].kind != kKing)
                return fail("slot 0 holds no king");
        }
    }
    for (int isWhite = 0; isWhite < 2; ++isWhite)
        for (int kingSide = 0; kingSide < 2; ++kingSide)
            if (castleFlags_[2 * isWhite + !kingSide] && IllegalCastlingPosition(isWhite, kingSide))
                return fail("castling right without king and rook at home");
    if (enPassantPawn_ != kNoSquare && !OnBoard(enPassantPawn_))
        return fail("en-passant pawn off the board");
    // kNobody is accepted because a freshly cleared board has no side to move.
    if (colorToMove_ < kWhite || colorToMove_ > kNobody)
        return fail("bad side to move");
    return 1;
}

// Compares kinds and colours alone; slots, castling rights, en-passant pawn and side to move may
// differ.
int BoardPiecesMatch(ChessBoardClass const &a, ChessBoardClass const &b)
{
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            unsigned char sq = MakeSquare(row, col);
            if (a.GetPiece(sq) != b.GetPiece(sq) || a.GetColor(sq) != b.GetColor(sq))
                return 0;
        }
    return 1;
}

// For e2 (0x64) this gives (7 - 6) * 16 + 4 = 0x14, which is e7; applying it twice returns the
// original square.
unsigned char MirrorSquare(unsigned char square)
{
    return static_cast<unsigned char>((7 - RowOf(square)) * 16 + ColOf(square));
}
