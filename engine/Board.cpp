/*
 * Keeps the search's position on a 0x88 board: SearchBoard maps a square to a piece index,
 * PieceSquare maps the index back, and pawn bitmaps, officer counts and list ends are updated
 * alongside. BuildPieceLists derives this state from GameBoard; MakeMove or MakeMoveMate then
 * changes it incrementally, and UnmakeMove reverses the change from the move in hand and the
 * current ply's frame, so moves must be undone in reverse order. The attack tests read the same
 * arrays through a table of square differences. They look at OtherSide's pieces, and callers swap
 * the two sides briefly to ask about the other colour. CheckPosition recomputes the redundant
 * parts and compares them.
 */
#include "engine/Board.h"

#include "engine/Evaluate.h"
#include "engine/Tactics.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ostrel {

// ---- Constant tables ------------------------------------------------------------

namespace {

constexpr int Sign(int v) { return (v > 0) - (v < 0); }

// Both arrays are indexed by (attacker square - target square + 128) & 255. `bits` tells which
// kinds of piece can attack over that difference; `steps` holds the offset that leads from the
// target towards the attacker, or 0 if the squares are not related.
struct RelationTables {
    std::array<uint8_t, 256> bits{};
    std::array<int8_t, 256> steps{};
};

constexpr RelationTables MakeRelationTables()
{
    RelationTables t{};
    for (int a = 0; a < 128; ++a) {
        if (a & 0x88)
            continue;
        // On a 0x88 board a difference fixes both the row and the file distance, so the many pairs
        // sharing one difference write the same entry. Example: attacker 0x64, target 0x53 gives d
        // = 17, dr = df = 1, so entry 145 gets bits 0x5A and step 17.
        for (int b = 0; b < 128; ++b) {
            if ((b & 0x88) || a == b)
                continue;
            int d = a - b;
            int dr = (a >> 4) - (b >> 4), df = (a & 7) - (b & 7);
            int ar = dr < 0 ? -dr : dr, af = df < 0 ? -df : df;
            uint8_t bits = 0;
            int8_t step = 0;
            // A knight's step is its whole jump, so walking one step from either end already
            // reaches the other and PathEmpty finds nothing in between.
            if ((ar == 1 && af == 2) || (ar == 2 && af == 1)) {
                bits = 0x01;
                step = int8_t(d);
            } else if (ar == 0 || af == 0) {
                // Bit 0x40 is added for neighbouring squares, where a king attacks too; 0x08 and
                // 0x04 serve the queen and rook at any distance along the line.
                bits = (ar + af == 1) ? 0x4C : 0x0C;
                step = int8_t(Sign(dr) * 16 + Sign(df));
            } else if (ar == af) {
                if (ar == 1)
                    bits = dr > 0 ? 0x5A : 0x6A; // attacker below: white pawn
                else
                    bits = 0x0A;
                step = int8_t(Sign(dr) * 16 + Sign(df));
            }
            t.bits[(d + 128) & 255] = bits;
            t.steps[(d + 128) & 255] = step;
        }
    }
    return t;
}

constexpr RelationTables kRelations = MakeRelationTables();

} // namespace

// Filled from a constexpr table, so the values are in place before any dynamic initialiser in the
// program could read them.
const uint8_t AttackBitsTable[256] = {
#define R(i) kRelations.bits[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R
};
// R64 and R8 expand R at the point of use, so redefining R is enough to make the same macros emit
// the steps instead of the bits.
const int8_t StepTableTable[256] = {
#define R(i) kRelations.steps[i]
    R64(0), R64(64), R64(128), R64(192)
#undef R
#undef R8
#undef R64
};

// The direction lists end with 0, which is no valid step, so a loop can run until it meets it.
const int KnightDirections[9] = {-31, -33, -18, -14, 31, 33, 18, 14, 0};
const int BishopDirections[5] = {-17, -15, 17, 15, 0};
const int RookDirections[5] = {-16, -1, 1, 16, 0};
const int QueenDirections[9] = {-17, -15, 17, 15, -16, -1, 1, 16, 0};

// The king shares the queen's eight directions; the caller must limit it to one step. A pawn has
// no list and gives a null pointer, so the result can't be walked unchecked.
const int *DirectionList(int type)
{
    switch (type) {
    case Knight: return KnightDirections;
    case Bishop: return BishopDirections;
    case Rook: return RookDirections;
    case Queen:
    case King: return QueenDirections;
    default: return nullptr;
    }
}

const int ExchangeValue[6] = {26, 91, 91, 140, 254, 280};
// Indexed by piece type, like ExchangeValue. PlayMove writes these values into PieceValue for a
// new piece, whatever row of ValueRows the side otherwise uses.
const int PromotedValue[6] = {26, 78, 78, 130, 234, 494};
// Indexed by the two bits (MoveSpecial >> 4) & 3. PromotionBits must keep the same order, since
// PlayMove reads both with one index.
const int PromotionType[4] = {Queen, Knight, Rook, Bishop};
const int PromotionBits[4] = {BitQueen, BitKnight, BitRook, BitBishop};

namespace {
// A pawn's entry is 0 because its attack bit depends on colour: PieceBits holds the colour itself
// for pawns, matching 0x10 or 0x20 in the relation table.
const int kTypeBits[6] = {0, BitKnight, BitBishop, BitRook, BitQueen, BitKing};
}

// Number of king steps between two squares: the larger of row and file distance. From 0x00 to 0x23
// these are 2 and 3, so the result is 3.
int Distance(int a, int b)
{
    int dr = std::abs((a >> 4) - (b >> 4)), df = std::abs((a & 7) - (b & 7));
    return dr > df ? dr : df;
}

// ---- Piece lists ------------------------------------------------------------------

void TogglePawnBit(engs &e, int sq, int index)
{
    // The index carries its owner's colour in bits 4 and 5. The bit is flipped, not set, so each
    // call must match a real arrival or departure; a repeated call for the same pawn would erase
    // it again.
    int colour = index & 0x30;
    e.PawnRows[PawnRowIndex(colour, sq)] ^= uint8_t(1 << (sq & 7));
}

// Reads SideToMove and OtherSide, so both must be set before the piece lists are built. With
// neither flag set the side to move is taken as the opponent, and the engine's colour is the other
// one.
int EngineColour(const engs &e)
{
    const bool ponder = !(e.GameFlags.load(std::memory_order_relaxed) & GfEngineToMove) &&
                        !(e.ModeFlags.load(std::memory_order_relaxed) & MdAnalyze);
    return ponder ? e.OtherSide : e.SideToMove;
}

// Gives one colour its indices in the order king, queens, rooks, bishops, knights, pawns. With a
// king, two rooks and three pawns, White gets 16 for the king, 17 and 18 for the rooks and 19 to
// 21 for the pawns; LastOfficer is 18 and LastPiece 21. Code that scans officers or stops at the
// first pawn depends on this order.
void AddColourPieces(engs &e, int colour)
{
    int squares[6][16];
    int counts[6] = {};
    for (int sq = 0x77; sq >= 0; --sq) {
        if (sq & 0x88)
            continue;
        int cell = e.GameBoard[sq];
        if ((cell & 0x30) != colour)
            continue;
        int type = cell & 0x0F;
        if (type > King)
            continue;
        // The limit also keeps the count below the 16 entries of `squares`, however odd the board
        // that was set up.
        int limit = type == King ? 1 : 10; // a second king is ignored
        if (counts[type] < limit)
            squares[type][counts[type]++] = sq;
    }
    // Row of values: the colour the engine plays takes the engine's rows.
    int rowBase = colour == EngineColour(e) ? 0 : 6;
    int black = colour == Black ? 6 : 0;
    int index = colour;
    static const int order[6] = {King, Queen, Rook, Bishop, Knight, Pawn};
    e.LastOfficer[Side(colour)] = colour;
    for (int type : order) {
        for (int i = 0; i < counts[type]; ++i) {
            if (index > colour + 15)
                break; // more than 16 pieces: the rest are left out
            if (type == King && index != colour)
                break;
            if (type != King && index == colour)
                ++index; // no king: slot 0 stays empty
            int sq = squares[type][i];
            e.PieceSquare[index] = sq;
            e.SearchBoard[sq] = uint8_t(index);
            e.PieceType[index] = uint8_t(type);
            e.PieceKind[index] = uint8_t(type + black);
            e.PieceBits[index] = uint8_t(type == Pawn ? colour : kTypeBits[type]);
            e.PieceValue[index] = ValueRows[rowBase + type].Units;
            e.MoverOrder[index] = index;
            e.VictimOrder[index] = index;
            ++index;
        }
        // Runs after each officer type, so the value left at the end is the last index before the
        // pawns. With no officers it stays at the king's slot.
        if (type != Pawn && index > colour)
            e.LastOfficer[Side(colour)] = index - 1;
        if (type == King && index == colour) {
            // No king: keep the slot's type data sane.
            e.PieceType[colour] = King;
            e.PieceKind[colour] = uint8_t(King + black);
            e.PieceBits[colour] = BitKing;
            e.PieceValue[colour] = ValueRows[rowBase + King].Units;
            e.MoverOrder[colour] = colour;
            e.VictimOrder[colour] = colour;
            index = colour + 1;
        }
    }
    e.LastPiece[Side(colour)] = index - 1;
    // Give unused slots up to the last piece a consistent order position.
    for (int i = colour; i <= index - 1; ++i) {
        e.MoverOrder[i] = i;
        e.VictimOrder[i] = i;
    }
}

// Rebuilds the lists from scratch, which renumbers the pieces; an index saved earlier may then
// name a different piece.
void BuildPieceLists(engs &e)
{
    for (int i = 0; i < 48; ++i) {
        e.PieceSquare[i] = NotOnBoard;
        e.PieceType[i] = 0;
        e.PieceKind[i] = 0;
        e.PieceBits[i] = 0;
        e.PieceValue[i] = 0;
        e.MoverOrder[i] = i;
        e.VictimOrder[i] = i;
    }
    std::memset(e.SearchBoard, 0, sizeof e.SearchBoard);
    // The sides must be known before AddColourPieces runs, because EngineColour uses them to
    // choose each colour's row of values.
    e.SideToMove = (e.GameFlags.load(std::memory_order_relaxed) & GfBlackToMove) ? Black : White;
    e.OtherSide = Opposite(e.SideToMove);
    AddColourPieces(e, White);
    AddColourPieces(e, Black);
    // The rows have to be zero here, since TogglePawnBit flips bits and would otherwise remove
    // pawns left from an earlier position.
    std::memset(e.PawnRows, 0, sizeof e.PawnRows);
    for (int c : {White, Black}) {
        int officers = 0;
        for (int i = c + 1; i <= e.LastPiece[Side(c)]; ++i) {
            if (e.PieceSquare[i] == NotOnBoard)
                continue;
            if (e.PieceType[i] == Pawn)
                TogglePawnBit(e, e.PieceSquare[i], i);
            else
                ++officers;
        }
        // Stored under the opponent's side: each entry counts the officers that side still faces,
        // king excluded.
        e.EnemyOfficers[Side(Opposite(c))] = officers;
    }
}

// Closes the gap a captured piece left in its colour's list. Does nothing for the king's slot, an
// index past the end or a piece still on the board. Later pieces move down one index, so saved
// indices and frames for moves not yet undone become stale. Example: with last = 20 and victim =
// 18, pieces 19 and 20 become 18 and 19.
void DropFromPieceLists(engs &e, int victim)
{
    const int colour = victim & 0x30, side = Side(colour);
    const int last = e.LastPiece[side];
    if (victim <= colour || victim > last || e.PieceSquare[victim] != NotOnBoard)
        return;
    // Decided before the shift, while LastOfficer still refers to the old numbering.
    const bool officer = victim <= e.LastOfficer[side];
    for (int i = victim; i < last; ++i) {
        e.PieceSquare[i] = e.PieceSquare[i + 1];
        e.PieceType[i] = e.PieceType[i + 1];
        e.PieceKind[i] = e.PieceKind[i + 1];
        e.PieceBits[i] = e.PieceBits[i + 1];
        e.PieceValue[i] = e.PieceValue[i + 1];
        // Slots of other captured pieces can lie in the range; they are shifted too but have no
        // board cell to update.
        if (e.PieceSquare[i] != NotOnBoard)
            e.SearchBoard[e.PieceSquare[i]] = uint8_t(i);
    }
    e.PieceSquare[last] = NotOnBoard;
    e.PieceType[last] = e.PieceKind[last] = e.PieceBits[last] = 0;
    e.PieceValue[last] = 0;
    e.LastPiece[side] = last - 1;
    // A taken officer that was not the last one leaves one officer fewer
    // below it (MakeMove already lowered the count past the last one).
    if (officer)
        --e.LastOfficer[side];
}

// Packs the move in hand. The low three bits of Info are the captured type plus one, so 0 means no
// capture; 8 marks a check and the high nibble comes unchanged from MoveSpecial. The captured type
// can be read even after the move, because a capture clears only the victim's square. Taking a
// rook (type 3) with check sets the low nibble to 8 + 4 = 12.
PvRecord RecordOfMove(const engs &e, bool givesCheck)
{
    PvRecord r;
    r.From = static_cast<std::uint8_t>(e.FromSquare);
    r.To = static_cast<std::uint8_t>(e.ToSquare);
    r.Type = static_cast<std::uint8_t>(e.PieceType[e.MovePiece]);
    int info = (givesCheck ? 8 : 0) | (e.MoveSpecial & 0xF0);
    int nibble = e.MoveSpecial & 0x0F;
    if (nibble && !IsCastle(e.MoveSpecial))
        info |= e.PieceType[e.OtherSide + nibble] + 1;
    r.Info = static_cast<std::uint8_t>(info);
    return r;
}

// ---- Paths and attacks --------------------------------------------------------------

bool PathEmpty(const engs &e, int a, int b, int skip)
{
    // The step leads from a to b. It is 0 for equal or unrelated squares, which therefore count as
    // having no path. Neither end square is tested for a piece, and `skip` is treated as empty so
    // that a moving piece doesn't block its own line before it has left.
    int step = StepTable(b - a);
    if (step == 0)
        return false;
    int s = a + step;
    for (int n = 0; n < 8 && s != b; ++n, s += step) {
        if ((s & 0x88) || (e.SearchBoard[s] && s != skip))
            return false;
    }
    return s == b;
}

// Tests geometry first, the board second. It ignores pins and what stands on the target square, so
// it also answers whether a piece guards its own side's square.
bool PieceAttacksSquare(const engs &e, int sq, int piece)
{
    int from = e.PieceSquare[piece];
    if (!OnBoard(sq) || !OnBoard(from))
        return false;
    // Attacker minus target, in that order: reversing it would exchange the white and black pawn
    // attacks.
    int rel = AttackBits(from - sq);
    if (!(rel & e.PieceBits[piece]))
        return false;
    if (rel & BitsContact)
        return true;
    return PathEmpty(e, from, sq);
}

// Returns the index of an attacking piece of OtherSide, or 0 for none, which can't be confused
// with a piece since indices start at 16. The scan runs from the end of the list, so pawns are met
// before officers and the king last.
int SquareAttacked(const engs &e, int sq)
{
    int o = e.OtherSide;
    for (int i = e.LastPiece[Side(o)]; i >= o; --i) {
        if (e.PieceSquare[i] != NotOnBoard && PieceAttacksSquare(e, sq, i))
            return i;
    }
    return 0;
}

// As built, the list ends its officers with the knights, so the scan tends to meet cheap ones
// first. A promoted piece takes the slot after the existing officers and is therefore tried before
// them, even if it is a queen.
int LowestOfficerAttacker(const engs &e, int sq)
{
    int o = e.OtherSide;
    for (int i = e.LastOfficer[Side(o)]; i >= o; --i) {
        if (e.PieceSquare[i] != NotOnBoard && PieceAttacksSquare(e, sq, i))
            return i;
    }
    return 0;
}

bool IsEnemyPawn(const engs &e, int sq)
{
    if (!OnBoard(sq))
        return false;
    int p = e.SearchBoard[sq];
    return p && (p & 0x30) == e.OtherSide && e.PieceType[p] == Pawn;
}

// The squares from which an enemy pawn attacks `sq` are those a pawn of the side to move would
// capture on from there. The second offset is two files to the left of the first, so s must be the
// right-hand capture.
bool PawnGuardsSquare(const engs &e, int sq)
{
    int s = PawnCapture1(e.SideToMove);
    return IsEnemyPawn(e, sq + s) || IsEnemyPawn(e, sq + s - 2);
}

// Works before and after the move is made. After a promotion the new piece may have another index
// than MovePiece, so the piece found on the target square wins; before the move that square holds
// no own piece and MovePiece is used.
int MoverIndex(const engs &e)
{
    if (OnBoard(e.ToSquare)) {
        int p = e.SearchBoard[e.ToSquare];
        if (p && (p & 0x30) == e.SideToMove)
            return p;
    }
    return e.MovePiece;
}

// Covers check by the moved piece itself, or by the rook when castling; discovered checks are left
// to UncoversLine. For a promotion the answer depends on timing: before the move the mover still
// counts as a pawn, afterwards as the new piece.
bool GivesDirectCheck(const engs &e)
{
    int mover = MoverIndex(e);
    int king = e.PieceSquare[e.OtherSide];
    int to = e.ToSquare;
    if (!OnBoard(king))
        return false;
    switch (e.PieceType[mover]) {
    case Pawn: return to + PawnCapture1(e.SideToMove) == king || to + PawnCapture2(e.SideToMove) == king;
    case King: {
        if (!IsCastle(e.MoveSpecial))
            return false;
        // The rook lands midway between the king's two squares: 0x74 to 0x76 gives 0x75. The
        // king's old square is skipped, as the king no longer blocks the rook there.
        int rookSq = (e.FromSquare + e.ToSquare) / 2;
        return (AttackBits(rookSq - king) & BitRook) && PathEmpty(e, rookSq, king, e.FromSquare);
    }
    default: {
        int rel = AttackBits(to - king);
        if (!(rel & e.PieceBits[mover]))
            return false;
        return (rel & BitsContact) || PathEmpty(e, to, king, e.FromSquare);
    }
    }
}

// Tells whether leaving FromSquare opens a line from a slider of the side to move to the piece
// `kingIndex`, which may also be a queen. Example: target on 0x04, mover leaving 0x34, own rook on
// 0x74 with nothing else between: the step is 16 and the rook is found.
bool UncoversLine(const engs &e, int kingIndex)
{
    int k = e.PieceSquare[kingIndex];
    int from = e.FromSquare;
    if (!OnBoard(k) || k == from)
        return false;
    int rel = AttackBits(from - k);
    if (!(rel & BitQueen))
        return false;
    int dir = StepTable(from - k); // from the king towards from
    if (OnBoard(e.ToSquare) && e.ToSquare != k && (AttackBits(e.ToSquare - k) & BitQueen) &&
        StepTable(e.ToSquare - k) == dir)
        return false; // the mover stays on the line
    if (!PathEmpty(e, k, from))
        return false;
    int lineBit = (dir == 1 || dir == -1 || dir == 16 || dir == -16) ? BitRook : BitBishop;
    // The first piece beyond the vacated square decides: an own rook or queen on a straight line,
    // an own bishop or queen on a diagonal. Anything else blocks the line.
    for (int s = from + dir; OnBoard(s); s += dir) {
        int p = e.SearchBoard[s];
        if (!p)
            continue;
        return (p & 0x30) == e.SideToMove && (e.PieceBits[p] & (lineBit | BitQueen));
    }
    return false;
}

// Expects the move to be made with the sides not yet swapped. Apart from en passant it looks only
// for discovered check, so GivesDirectCheck is needed beside it; that one also handles the castled
// rook.
bool GivesCheckAfterMove(engs &e)
{
    if (IsCastle(e.MoveSpecial))
        return false;
    if (IsEnPassant(e.MoveSpecial)) {
        // SquareAttacked looks at OtherSide's pieces, so the swap makes it look for attackers of
        // the enemy king. En passant removes two pawns, and a line could open through either
        // square.
        std::swap(e.SideToMove, e.OtherSide);
        bool check = SquareAttacked(e, e.PieceSquare[e.SideToMove]) != 0;
        std::swap(e.SideToMove, e.OtherSide);
        return check;
    }
    return UncoversLine(e, e.OtherSide);
}

// Call after the move is made and before the sides are swapped. If the king stood in check, moved,
// or en passant was played, all attackers are tried; otherwise only a pin on FromSquare can expose
// it, which costs a single line scan.
bool LeavesKingInCheck(engs &e)
{
    int k = e.PieceSquare[e.SideToMove];
    if (!OnBoard(k))
        return false;
    // En passant empties two squares; test it in full like a king move.
    if (e.MovePiece == e.SideToMove || (e.MoveFlags & MfInCheck) || IsEnPassant(e.MoveSpecial))
        return SquareAttacked(e, k) != 0;
    int from = e.FromSquare;
    int rel = AttackBits(from - k);
    // A pinned piece that moved towards its king now stands between the king and `from`, so the
    // path test fails and the move passes.
    if (!(rel & BitQueen) || !PathEmpty(e, k, from))
        return false;
    int dir = StepTable(from - k);
    int lineBit = (dir == 1 || dir == -1 || dir == 16 || dir == -16) ? BitRook : BitBishop;
    // If the mover went away from the king along this line, or took the pinning piece, the scan
    // meets the mover first and reports no check. This is why the board must already show the
    // move.
    for (int s = from + dir; OnBoard(s); s += dir) {
        int p = e.SearchBoard[s];
        if (!p)
            continue;
        return (p & 0x30) == e.OtherSide && (e.PieceBits[p] & (lineBit | BitQueen));
    }
    return false;
}

// A quick geometric filter for moves of pieces other than the king: to interpose, a piece must
// land on a line from the king, and one already on that same ray gains nothing by moving along it.
// It doesn't look where the checking piece stands, so true is no proof that the check is met.
bool CanResolveCheck(const engs &e)
{
    int k = e.PieceSquare[e.SideToMove];
    if (!(AttackBits(e.ToSquare - k) & BitQueen))
        return false;
    return StepTable(e.ToSquare - k) != StepTable(e.FromSquare - k);
}

// Compares squares only, so promotions to different pieces on the same two squares count as the
// same move.
bool IsKillerDuplicate(const engs &e)
{
    const PlyFrame *f = e.Cur;
    int from = e.FromSquare, to = e.ToSquare;
    return (from == f->CounterFrom && to == f->CounterTo) || (from == f->Killer1From && to == f->Killer1To) ||
           (from == f->Killer2From && to == f->Killer2To);
}

// Asks whether another piece of the moving side covers the target square. The mover is taken off
// the board for the test, so it neither counts as its own defender nor hides a slider behind it.
// Sides, board and piece square are put back before returning.
bool ToSquareDefended(engs &e)
{
    int mover = e.MovePiece;
    int sq = e.PieceSquare[mover];
    bool lifted = OnBoard(sq) && e.SearchBoard[sq] == mover;
    if (lifted)
        e.SearchBoard[sq] = 0;
    e.PieceSquare[mover] = NotOnBoard;
    std::swap(e.SideToMove, e.OtherSide);
    bool defended = SquareAttacked(e, e.ToSquare) != 0;
    std::swap(e.SideToMove, e.OtherSide);
    e.PieceSquare[mover] = sq;
    if (lifted)
        e.SearchBoard[sq] = uint8_t(mover);
    return defended;
}

bool ChecksAndHitsQueen(const engs &e)
{
    int type = e.PieceType[MoverIndex(e)];
    if (type != Knight && type != Bishop)
        return false;
    // The queen is looked for just after the king, where the list order puts it. A promoted queen
    // in a later slot is not seen.
    int q = e.OtherSide + 1;
    if (e.PieceSquare[q] == NotOnBoard || e.PieceType[q] != Queen)
        return false;
    return UncoversLine(e, q);
}

// An estimate of whether the opponent can profitably take the checking piece: by a pawn, by an
// officer worth no more than it, or by any officer if nothing defends it. Pins on the capturing
// piece are not considered.
bool CheckerCapturable(engs &e)
{
    if (PawnGuardsSquare(e, e.ToSquare))
        return true;
    int a = LowestOfficerAttacker(e, e.ToSquare);
    if (!a)
        return false;
    return e.PieceValue[a] <= e.PieceValue[MoverIndex(e)] || !ToSquareDefended(e);
}

namespace {
bool ShareEdge(int a, int b)
{
    return (Row(a) == 0 && Row(b) == 0) || (Row(a) == 7 && Row(b) == 7) || (File(a) == 0 && File(b) == 0) ||
           (File(a) == 7 && File(b) == 7);
}
bool IsCorner(int sq) { return sq == 0x00 || sq == 0x07 || sq == 0x70 || sq == 0x77; }
} // namespace

bool QueenCheckForks(engs &e)
{
    int to = e.ToSquare;
    int o = e.OtherSide;
    // Officers precede pawns in the list, so the first pawn ends the scan; at most seven slots
    // after the king are examined.
    for (int i = o + 1; i <= o + 7 && i <= e.LastPiece[Side(o)]; ++i) {
        if (e.PieceType[i] == Pawn)
            break;
        int sq = e.PieceSquare[i];
        if (sq == NotOnBoard)
            continue;
        // Neighbouring squares need no path test. For the rest the queen's old square is skipped,
        // so the test also works while she still stands there.
        bool hit = Distance(sq, to) == 1 || ((AttackBits(sq - to) & BitQueen) && PathEmpty(e, to, sq, e.FromSquare));
        if (!hit)
            continue;
        std::swap(e.SideToMove, e.OtherSide);
        bool defended = SquareAttacked(e, sq) != 0;
        std::swap(e.SideToMove, e.OtherSide);
        if (!defended)
            return true;
    }
    return false;
}

bool IsDangerousCheck(engs &e)
{
    // The opponent's previous move was already an answer to check, so a further check continues a
    // series and counts as dangerous whatever piece gives it.
    if ((e.Cur - 1)->Flags & MfInCheck)
        return true;
    int king = e.PieceSquare[e.OtherSide];
    int to = e.ToSquare;
    int mover = MoverIndex(e);
    switch (e.PieceType[mover]) {
    case Knight:
        if (IsCorner(king))
            return true;
        [[fallthrough]];
    case Bishop: return ThreatTest(e, mover, to) != 0;
    case Rook: return ShareEdge(king, to) || Distance(king, to) == 1;
    case Queen: {
        int d = Distance(king, to);
        if (ShareEdge(king, to) || d == 1)
            return true;
        if (d == 2 && (Row(king) == 0 || File(king) == 0))
            return true;
        return QueenCheckForks(e);
    }
    default: return false;
    }
}

// ---- Validating a stored move ----------------------------------------------------------

namespace {

// Checks a castling move from the king's squares alone. The king's target square is not tested for
// attack here; LeavesKingInCheck does that once the move is made.
bool CastleAllowed(engs &e, int from, int to)
{
    int c = e.SideToMove;
    if (from != KingHome(c) || e.SearchBoard[from] != c)
        return false;
    bool shortSide = to == from + 2;
    if (!shortSide && to != from - 2)
        return false;
    int corner = shortSide ? from + 3 : from - 4;
    if (shortSide) {
        if (e.SearchBoard[from + 1] || e.SearchBoard[from + 2])
            return false;
    } else if (e.SearchBoard[from - 1] || e.SearchBoard[from - 2] || e.SearchBoard[from - 3]) {
        return false;
    }
    int rook = e.SearchBoard[corner];
    if (!rook || (rook & 0x30) != c || e.PieceType[rook] != Rook)
        return false;
    // The short right is the colour value and the long right four times that: 0x10 and 0x40 for
    // White.
    if (!(e.CastleRights & (shortSide ? c : c * 4)))
        return false;
    if (e.MoveFlags & MfInCheck)
        return false;
    if (SquareAttacked(e, shortSide ? from + 1 : from - 1))
        return false;
    // No move of this side on the search path ended on the king's or the
    // rook's square.
    for (PlyFrame *f = e.Cur - 2; f->Ply >= 0; f -= 2) {
        if (f->To == from || f->To == corner)
            return false;
    }
    return true;
}

} // namespace

// Checks that the From and To squares fit the current position, and fills in MovePiece,
// MoveSpecial and, for a pawn's two-square advance, MfDoublePush. MovePiece may be overwritten
// even when the result is false. Whether the own king is left in check is not tested, so the
// caller still needs LeavesKingInCheck.
bool ValidateMove(engs &e)
{
    int from = e.FromSquare, to = e.ToSquare;
    if (from < 0 || to < 0 || from > 0x77 || to > 0x77 || !OnBoard(from) || !OnBoard(to) || from == to)
        return false;
    int piece = e.SearchBoard[from];
    int c = e.SideToMove;
    if (!piece || (piece & 0x30) != c)
        return false;
    int target = e.SearchBoard[to];
    if (target && ((target & 0x30) == c || (target & 0x0F) == 0))
        return false; // own piece or a king
    e.MovePiece = piece;
    int type = e.PieceType[piece];
    if (type == Pawn) {
        int push = PawnPush(c);
        int special = 0;
        if (!target) {
            if (to == from + push) {
            } else if (to == from + 2 * push && !e.SearchBoard[from + push] && Row(from) == Row(DoublePushRow(c))) {
                e.MoveFlags |= MfDoublePush;
            } else {
                const PlyFrame *parent = e.Cur - 1;
                int pt = parent->To;
                // The square midway between the previous move's two squares equals `to` only if
                // that move jumped over it: 0x14 to 0x34 gives 0x24, while a single step from 0x14
                // to 0x24 gives 0x1C, which is off the board.
                if (!OnBoard(pt) || !OnBoard(parent->From) || to != (parent->From + parent->To) / 2)
                    return false;
                int victim = e.SearchBoard[pt];
                if (!victim || (victim & 0x30) != e.OtherSide || e.PieceType[victim] != Pawn)
                    return false;
                if (to - from != PawnCapture1(c) && to - from != PawnCapture2(c))
                    return false;
                e.MoveSpecial = victim | 0x80;
                return true;
            }
        } else {
            if (to - from != PawnCapture1(c) && to - from != PawnCapture2(c))
                return false;
            special = target;
        }
        // A stored From and To don't say which piece was chosen, so the base promotion code is
        // used, with the victim's slot kept in the low nibble.
        if (Row(from) == Row(SeventhRow(c)))
            special = SpecialPromotion + (special & 0x0F);
        e.MoveSpecial = special;
        return true;
    }
    int rel = AttackBits(from - to);
    if (rel & e.PieceBits[piece]) {
        if (!(rel & BitsContact) && !PathEmpty(e, from, to))
            return false;
        e.MoveSpecial = target;
        return true;
    }
    if (type == King && !target && CastleAllowed(e, from, to)) {
        e.MoveSpecial = SpecialCastle;
        return true;
    }
    return false;
}

// ---- Making and taking back ------------------------------------------------------------

namespace {

// Takes relRank counted from 1. The index must agree with the layout TogglePawnBit uses: eight
// rows for each colour, one bit per file.
bool EnemyPawnOn(const engs &e, int colour, int file, int relRank)
{
    return e.PawnRows[(colour == White ? 8 : 0) + relRank - 1] & (1 << file);
}

// Saves what castling changes of the king-safety masks, so that UnmakeMove
// restores them whether or not the move was evaluated.
void SaveCastleMasks(engs &e)
{
    PlyFrame *f = e.Cur;
    f->SavedShelter = uint8_t(e.ShelterFiles[Side(e.SideToMove)]);
    f->SavedStormWhite = uint8_t(e.StormFiles[0]);
    f->SavedStormBlack = uint8_t(e.StormFiles[1]);
}

// Castling outside the endgame: king-safety masks and the castling bonus.
int CastleEvaluation(engs &e, int kingTo)
{
    int m = e.SideToMove, o = e.OtherSide;
    PlyFrame *f = e.Cur;
    // Saved before the early return, because UnmakeMove restores the masks for every castling
    // move.
    SaveCastleMasks(e);
    if (e.EvalPhase & 0x80)
        return 0;
    e.ShelterFiles[Side(m)] = 0;
    e.StormFiles[0] = e.StormFiles[1] = 0;
    int q = o + 1;
    int enemyKing = e.PieceSquare[o];
    if (e.PieceSquare[q] != NotOnBoard && e.PieceType[q] == Queen) {
        e.ShelterFiles[Side(m)] = ShelterMask[File(kingTo)];
        int rooks = 0;
        for (int i = o + 1; i <= e.LastOfficer[Side(o)]; ++i)
            rooks += e.PieceSquare[i] != NotOnBoard && e.PieceType[i] == Rook;
        // Storm masks are set only with the kings on opposite wings and the enemy still owning a
        // queen and at least two rooks.
        if (rooks > 1 && OnBoard(enemyKing) && (File(kingTo) < 4) != (File(enemyKing) < 4)) {
            e.StormFiles[Side(m)] = StormMask[File(kingTo)];
            e.StormFiles[Side(o)] = StormMask[File(enemyKing)];
        }
    }
    int base = f->Ply == 0 ? 5 : 4;
    bool castledShort = File(kingTo) == 6;
    if (!OnBoard(enemyKing) || enemyKing == KingHome(o))
        return base;
    auto pawnOn = [&](int file, int lo, int hi) {
        for (int r = lo; r <= hi; ++r)
            if (EnemyPawnOn(e, o, file, r))
                return true;
        return false;
    };
    if (File(enemyKing) <= 3) {
        if (!castledShort)
            return base + 4;
        // Files 6 and 7 are the ones before a king castled short. With no enemy pawn there on
        // relative ranks 2 to 3 the bonus turns into a penalty: at ply 0 it is 5 - 6 = -1,
        // otherwise 5 + 2 = 7.
        return (!pawnOn(6, 2, 3) && !pawnOn(7, 2, 3)) ? base - 6 : base + 2;
    }
    if (castledShort)
        return base + 2;
    if (!pawnOn(0, 2, 3) && !pawnOn(1, 2, 3))
        return base - 2;
    if (!pawnOn(2, 2, 4))
        return base - 2;
    if (!pawnOn(0, 2, 3))
        return base;
    return base + 2;
}

// MakeMove, with the evaluation's delta and castling masks when `Evaluate`.
template <bool Evaluate> int PlayMove(engs &e)
{
    int m = e.SideToMove, o = e.OtherSide;
    int mover = e.MovePiece;
    int from = e.FromSquare, to = e.ToSquare;
    int special = e.MoveSpecial;
    PlyFrame *f = e.Cur;

    int delta = Evaluate ? -RawSquareValue(e, mover, from) : 0;
    e.CaptureValue = 0;

    // Capture (also en passant and capture-promotion).
    int nibble = special & 0x0F;
    // The low nibble is the victim's slot within its colour. Slot 0 is the king, so 0 can stand
    // for no capture.
    if (nibble && !IsCastle(special)) {
        int victim = o + nibble;
        // Read from the list rather than taken as `to`, which lets en passant share this code.
        int vsq = e.PieceSquare[victim];
        if constexpr (Evaluate)
            delta += PieceSquareValue(e, victim, vsq);
        if (e.PieceType[victim] == Pawn) {
            TogglePawnBit(e, vsq, victim);
            e.CaptureValue = PawnUnits;
            e.MoveFlags |= MfPawnChange;
        } else {
            --e.EnemyOfficers[Side(m)];
            e.CaptureValue = e.PieceValue[victim];
            if (e.PieceType[mover] == Pawn)
                e.MoveFlags |= MfPawnChange;
            if (victim == e.LastOfficer[Side(o)]) {
                int last = victim - 1;
                // Officers captured earlier leave empty slots, so the search runs down past them;
                // LastOfficer must name a piece on the board or the king's slot.
                while (last > o && e.PieceSquare[last] == NotOnBoard)
                    --last;
                e.LastOfficer[Side(o)] = last;
            }
        }
        // Only the square is cleared. Type, value and bits stay in the slot so that UnmakeMove can
        // bring the piece back.
        e.PieceSquare[victim] = NotOnBoard;
        if (vsq != to && OnBoard(vsq))
            e.SearchBoard[vsq] = 0; // en passant
    }

    // Move the piece.
    e.SearchBoard[from] = 0;
    e.SearchBoard[to] = uint8_t(mover);
    e.PieceSquare[mover] = to;
    if (e.PieceType[mover] == Pawn) {
        TogglePawnBit(e, from, mover);
        if (!IsPromotion(special))
            TogglePawnBit(e, to, mover);
    }

    if (IsCastle(special)) {
        // Derives the rook's corner from the king's target: 0x76 has bit 4 set and gives 0x77,
        // 0x72 gives 0x70.
        int corner = (to & 4) ? (to | 7) : (to & 0x70);
        int rookTo = (from + to) / 2;
        int rook = e.SearchBoard[corner];
        if constexpr (Evaluate)
            delta += RawSquareValue(e, rook, rookTo) - RawSquareValue(e, rook, corner);
        e.SearchBoard[corner] = 0;
        e.SearchBoard[rookTo] = uint8_t(rook);
        e.PieceSquare[rook] = rookTo;
        if constexpr (Evaluate)
            delta += CastleEvaluation(e, to);
        else
            SaveCastleMasks(e);
    } else if (IsPromotion(special)) {
        int p = (special >> 4) & 3;
        e.MoveFlags |= MfPawnChange;
        ++e.EnemyOfficers[Side(o)];
        f->PromotedPawn = uint8_t(mover);
        // UnmakeMove needs the old value, since pawn values come from ValueRows and can differ
        // between the two colours.
        f->SavedPawnValue = e.PieceValue[mover];
        int slot = ++e.LastOfficer[Side(m)];
        if (slot != mover) {
            // Keep the officers contiguous: the promoted piece takes the
            // first slot after them, that slot's occupant the pawn's index.
            int sq = e.PieceSquare[slot];
            // The slot may belong to a pawn or to an officer captured earlier, which has no
            // square. Either way its data moves to the pawn's index, and UnmakeMove moves it back.
            e.PieceSquare[mover] = sq;
            e.PieceType[mover] = e.PieceType[slot];
            e.PieceKind[mover] = e.PieceKind[slot];
            e.PieceBits[mover] = e.PieceBits[slot];
            e.PieceValue[mover] = e.PieceValue[slot];
            if (sq != NotOnBoard)
                e.SearchBoard[sq] = uint8_t(mover);
            e.PieceSquare[slot] = to;
            e.SearchBoard[to] = uint8_t(slot);
        }
        int type = PromotionType[p];
        e.PieceType[slot] = uint8_t(type);
        e.PieceKind[slot] = uint8_t(type + (m == Black ? 6 : 0));
        e.PieceBits[slot] = uint8_t(PromotionBits[p]);
        e.PieceValue[slot] = PromotedValue[type];
        // Counts the gain in material on top of any capture: a plain promotion to a queen adds 234
        // less the pawn's own units.
        e.CaptureValue += PromotedValue[type] - PawnUnits;
        delta += f->Depth;
    }
    return delta;
}

} // namespace

int MakeMove(engs &e) { return PlayMove<true>(e); }

void MakeMoveMate(engs &e) { PlayMove<false>(e); }

// Requires the same move in hand, sides and e.Cur as when the move was made, with later moves
// already undone. CaptureValue and MoveFlags are not restored.
void UnmakeMove(engs &e)
{
    int m = e.SideToMove, o = e.OtherSide;
    int mover = e.MovePiece;
    int from = e.FromSquare, to = e.ToSquare;
    int special = e.MoveSpecial;
    PlyFrame *f = e.Cur;

    if (IsCastle(special)) {
        int corner = (to & 4) ? (to | 7) : (to & 0x70);
        int rookTo = (from + to) / 2;
        int rook = e.SearchBoard[rookTo];
        e.SearchBoard[rookTo] = 0;
        e.SearchBoard[corner] = uint8_t(rook);
        e.PieceSquare[rook] = corner;
        e.ShelterFiles[Side(m)] = f->SavedShelter;
        e.StormFiles[0] = f->SavedStormWhite;
        e.StormFiles[1] = f->SavedStormBlack;
    } else if (IsPromotion(special)) {
        // Later moves are already undone, so LastOfficer again names the promoted piece. The
        // exchange of slots is reversed first, then the pawn is rebuilt on `to` so that the common
        // code below can move it back.
        int slot = e.LastOfficer[Side(m)]--;
        mover = f->PromotedPawn;
        --e.EnemyOfficers[Side(o)];
        if (slot != mover) {
            int sq = e.PieceSquare[mover];
            e.PieceSquare[slot] = sq;
            e.PieceType[slot] = e.PieceType[mover];
            e.PieceKind[slot] = e.PieceKind[mover];
            e.PieceBits[slot] = e.PieceBits[mover];
            e.PieceValue[slot] = e.PieceValue[mover];
            if (sq != NotOnBoard)
                e.SearchBoard[sq] = uint8_t(slot);
        }
        e.PieceType[mover] = Pawn;
        e.PieceKind[mover] = uint8_t(m == Black ? 6 : 0);
        e.PieceBits[mover] = uint8_t(m);
        e.PieceValue[mover] = f->SavedPawnValue;
        e.PieceSquare[mover] = to;
        e.SearchBoard[to] = uint8_t(mover);
        TogglePawnBit(e, to, mover); // the pawn stood on `to` after the move
    }

    // Move the piece back.
    if (e.PieceType[mover] == Pawn) {
        TogglePawnBit(e, to, mover);
        TogglePawnBit(e, from, mover);
    }
    // The target square is cleared before the victim is put back; in the other order an ordinary
    // capture would lose its victim from the board.
    e.SearchBoard[to] = 0;
    e.SearchBoard[from] = uint8_t(mover);
    e.PieceSquare[mover] = from;

    int nibble = special & 0x0F;
    if (nibble && !IsCastle(special)) {
        int victim = o + nibble;
        int vsq = IsEnPassant(special) ? to - PawnPush(m) : to;
        e.PieceSquare[victim] = vsq;
        e.SearchBoard[vsq] = uint8_t(victim);
        if (e.PieceType[victim] == Pawn) {
            TogglePawnBit(e, vsq, victim);
        } else {
            ++e.EnemyOfficers[Side(m)];
            // The victim's index is above LastOfficer only if the capture had lowered it, so this
            // restores the earlier value exactly.
            if (victim > e.LastOfficer[Side(o)])
                e.LastOfficer[Side(o)] = victim;
        }
    }
}

void SaveMoveInHand(const engs &e, PlyFrame *p)
{
    p->From = e.FromSquare;
    p->To = e.ToSquare;
    p->Piece = e.MovePiece;
    p->Special = e.MoveSpecial;
    p->Code = e.GenCode;
    p->Flags = e.MoveFlags;
}

void RestoreMoveInHand(engs &e, const PlyFrame *p)
{
    e.FromSquare = p->From;
    e.ToSquare = p->To;
    e.MovePiece = p->Piece;
    e.MoveSpecial = p->Special;
    e.GenCode = p->Code;
    e.MoveFlags = p->Flags;
}

// Takes back moves from the current ply up to the root. `moveMade` says whether the move in hand
// at the current ply is already on the board; the moves of the plies above it are taken as made.
void UnwindToRoot(engs &e, bool moveMade)
{
    PlyFrame *root = RootFrame(e);
    if (moveMade && e.Cur != root)
        UnmakeMove(e);
    while (e.Cur != root) {
        PlyFrame *p = e.Cur - 1;
        e.Cur = p;
        // The frame, the sides and the move in hand must all belong to the parent ply before
        // UnmakeMove runs, as it reads all three. The root frame's move is restored to the hand
        // but stays on the board.
        std::swap(e.SideToMove, e.OtherSide);
        RestoreMoveInHand(e, p);
        if (p != root)
            UnmakeMove(e);
    }
    e.HashMovePending = 0;
}

// ---- Consistency check ---------------------------------------------------------------

bool CheckPosition(const engs &e, const char **why)
{
    auto fail = [&](const char *text) {
        if (why)
            *why = text;
        return false;
    };
    int seen[48] = {};
    for (int sq = 0; sq < 128; ++sq) {
        int p = e.SearchBoard[sq];
        if (!p)
            continue;
        if (sq & 0x88)
            return fail("piece on an off-board cell");
        // The range test comes first so that PieceSquare, with its 48 entries, is not read out of
        // bounds.
        if (p < 16 || p > 47 || e.PieceSquare[p] != sq)
            return fail("board and piece squares disagree");
        ++seen[p];
    }
    uint8_t rows[16] = {};
    for (int c : {White, Black}) {
        int s = Side(c);
        if (e.LastPiece[s] < c || e.LastPiece[s] > c + 15)
            return fail("last piece out of range");
        if (e.LastOfficer[s] < c || e.LastOfficer[s] > e.LastPiece[s])
            return fail("last officer out of range");
        int officers = 0;
        for (int i = c; i < c + 16; ++i) {
            int sq = e.PieceSquare[i];
            // Empty slots are allowed up to LastPiece, because captures during the search leave
            // gaps until DropFromPieceLists closes them.
            if (sq == NotOnBoard)
                continue;
            if (i > e.LastPiece[s])
                return fail("piece beyond the last piece");
            if (!OnBoard(sq) || e.SearchBoard[sq] != i || seen[i] != 1)
                return fail("piece square not on the board");
            int type = e.PieceType[i];
            if (e.PieceKind[i] != type + (c == Black ? 6 : 0))
                return fail("piece kind disagrees with type");
            if (i == c && type != King)
                return fail("slot 0 is not the king");
            if (i != c && type == King)
                return fail("king outside slot 0");
            if (type == Pawn) {
                if (e.PieceBits[i] != c)
                    return fail("pawn bits");
                if (i <= e.LastOfficer[s] && i != c)
                    return fail("pawn among the officers");
                // The rows are rebuilt from the listed pawns and compared at the end, which
                // exposes a missing or doubled TogglePawnBit.
                rows[PawnRowIndex(c, sq)] |= uint8_t(1 << (sq & 7));
            } else {
                if (e.PieceBits[i] != kTypeBits[type])
                    return fail("officer bits");
                if (i > e.LastOfficer[s])
                    return fail("officer beyond the last officer");
                if (i != c)
                    ++officers;
            }
        }
        int last = e.LastOfficer[s];
        if (last != c && e.PieceSquare[last] == NotOnBoard)
            return fail("last officer is off the board");
        if (e.EnemyOfficers[Side(Opposite(c))] != officers)
            return fail("enemy officer count");
    }
    if (std::memcmp(rows, e.PawnRows, 16) != 0)
        return fail("pawn rows disagree with the pawns");
    if (e.OtherSide != Opposite(e.SideToMove))
        return fail("sides");
    return true;
}

} // namespace ostrel
