/*
 * Generates moves by walking a colour's piece table and handing each candidate to AddMove, which
 * fills the next list slot in place. When legality or marks are wanted, AddMove plays the
 * candidate on the board, tests the kings and takes it back. Mate is found by running a second
 * generator for the replies. Generate stores its arguments in members that the helpers read, so it
 * has to run before them.
 */
#include "chess/MoveGenerator.h"

using namespace chess;

void MoveGeneratorClass::Generate(ChessBoardClass &board, unsigned char colour, MoveListClass &list, int legalOnly,
                                  int markCheck, int markMate, int maximum, int keepRejected)
{
    colour_ = colour;
    isWhite_ = colour == kWhite;
    board_ = &board;
    list_ = &list;
    legalOnly_ = legalOnly;
    markCheck_ = markCheck;
    markMate_ = markMate;
    maximum_ = maximum;
    keepRejected_ = keepRejected;
    // Emptied before the colour test, so an invalid colour yields an empty list instead of the
    // previous moves.
    list.ResetList();
    if (colour != kWhite && colour != kBlack)
        return;

    // Only the first sixteen slots move, also on the extended board.
    for (int slot = 0; slot < PieceTableClass::kSlots; ++slot) {
        unsigned char square = board.GetPieceTableEntry(colour, slot)->square;
        if (square == kNoSquare)
            continue;
        // The kind is read from the board square and not from the slot, so the slot number decides
        // only the order of moves.
        switch (board.GetPiece(square)) {
        // Directions 1 to 4 are the rook's and 5 to 8 the bishop's. A king is a queen with a reach
        // of one square.
        case kKing: GenerateSlidingMoves(square, 1, 8, 1); break;
        case kQueen: GenerateSlidingMoves(square, 1, 8, 7); break;
        case kRook: GenerateSlidingMoves(square, 1, 4, 7); break;
        case kBishop: GenerateSlidingMoves(square, 5, 8, 7); break;
        case kKnight: GenerateKnightMoves(square); break;
        case kPawn: GeneratePawnMoves(square); break;
        default: break;
        }
        if (Full())
            return;
    }
    GenerateEnPassant();
    GenerateCastling();
}

void MoveGeneratorClass::GenerateEnPassant()
{
    unsigned char pawn = board_->GetEnPassantPawn();
    // White is 1 and black 2, so 3 minus a colour is the opponent.
    unsigned char enemy = static_cast<unsigned char>(3 - colour_);
    if (pawn == kNoSquare || !OnBoard(pawn) || board_->GetColor(pawn) != enemy || board_->GetPiece(pawn) != kPawn)
        return;
    // The capturing pawn lands on the square the enemy pawn passed over. For white with the enemy
    // on 0x33 (d5) that is 0x23 (d6), reached from 0x34 (e5) or 0x32 (c5).
    int behind = isWhite_ ? pawn - 16 : pawn + 16;
    if (!OnBoard(behind) || board_->GetPiece(static_cast<unsigned char>(behind)) != kEmpty)
        return;
    for (int side : {1, -1}) {
        // A neighbour past the board edge fails OnBoard: 0x30 - 1 is 0x2F, which has a bit outside
        // 0x77.
        int from = pawn + side;
        if (OnBoard(from) && board_->GetPiece(static_cast<unsigned char>(from)) == kPawn &&
            board_->GetColor(static_cast<unsigned char>(from)) == colour_)
            AddMove(static_cast<unsigned char>(from), static_cast<unsigned char>(behind), 0, 1, 0, 0);
    }
}

void MoveGeneratorClass::GenerateCastling()
{
    int home = isWhite_ ? 0x70 : 0x00;
    auto empty = [&](int col) { return board_->GetPiece(static_cast<unsigned char>(home + col)) == kEmpty; };
    auto safe = [&](int col) { return !board_->SquareIsThreatened(static_cast<unsigned char>(home + col), colour_); };
    // The king may not start on, cross or land on an attacked square, so columns 4, 5 and 6 are
    // tested.
    if (board_->IsCastleMoveOK(colour_, 1) && empty(5) && empty(6) && safe(4) && safe(5) && safe(6))
        AddMove(static_cast<unsigned char>(home + 4), static_cast<unsigned char>(home + 6), 0, 0, 1, 0);
    // Column 1 has to be empty for the rook to pass, but may be attacked because the king never
    // crosses it.
    if (board_->IsCastleMoveOK(colour_, 0) && empty(3) && empty(2) && empty(1) && safe(4) && safe(3) && safe(2))
        AddMove(static_cast<unsigned char>(home + 4), static_cast<unsigned char>(home + 2), 0, 0, 0, 1);
}

void MoveGeneratorClass::GenerateSlidingMoves(unsigned char square, int firstDirection, int lastDirection,
                                              int maxDistance)
{
    for (int direction = firstDirection; direction <= lastDirection; ++direction) {
        int step = board_->DirectionOffset(direction);
        int to = square;
        for (int distance = 1; distance <= maxDistance; ++distance) {
            to += step;
            if (!OnBoard(to))
                break;
            unsigned char target = static_cast<unsigned char>(to);
            unsigned char kind = board_->GetPiece(target);
            // An own piece ends the ray before its square; an enemy piece ends it after the
            // capture has been added.
            if (kind != kEmpty && board_->GetColor(target) == colour_)
                break;
            AddMove(square, target, 0, 0, 0, 0);
            if (Full())
                return;
            if (kind != kEmpty)
                break;
        }
    }
}

void MoveGeneratorClass::GenerateKnightMoves(unsigned char square)
{
    for (int i = 1; i <= 8; ++i) {
        int to = square + board_->KnightOffset(i);
        if (!OnBoard(to))
            continue;
        unsigned char target = static_cast<unsigned char>(to);
        if (board_->GetPiece(target) != kEmpty && board_->GetColor(target) == colour_)
            continue;
        AddMove(square, target, 0, 0, 0, 0);
        if (Full())
            return;
    }
}

void MoveGeneratorClass::GeneratePawnMoves(unsigned char square)
{
    int forward = isWhite_ ? -16 : 16;
    int one = square + forward;
    // The double step is nested in the single step's test, so a pawn cannot jump over a piece.
    if (OnBoard(one) && board_->GetPiece(static_cast<unsigned char>(one)) == kEmpty) {
        AddPawnMove(square, static_cast<unsigned char>(one));
        int row = RowOf(square);
        bool homeRanks = isWhite_ ? row >= 6 : row <= 1;
        int two = one + forward;
        if (homeRanks && OnBoard(two) && board_->GetPiece(static_cast<unsigned char>(two)) == kEmpty)
            AddMove(square, static_cast<unsigned char>(two), 0, 0, 0, 0);
    }
    unsigned char enemy = static_cast<unsigned char>(3 - colour_);
    // Captures towards the higher column come first for both colours: white on 0x44 tries 0x35,
    // then 0x33.
    for (int offset : {isWhite_ ? -15 : 17, isWhite_ ? -17 : 15}) {
        int to = square + offset;
        if (OnBoard(to) && board_->GetPiece(static_cast<unsigned char>(to)) != kEmpty &&
            board_->GetColor(static_cast<unsigned char>(to)) == enemy)
            AddPawnMove(square, static_cast<unsigned char>(to));
    }
}

void MoveGeneratorClass::AddPawnMove(unsigned char from, unsigned char to)
{
    // Reaching the last row gives four moves, one per promotion kind, and no unpromoted move.
    if (RowOf(to) == (isWhite_ ? 0 : 7)) {
        for (unsigned char kind : {kQueen, kRook, kBishop, kKnight})
            AddMove(from, to, kind, 0, 0, 0);
    } else {
        AddMove(from, to, 0, 0, 0, 0);
    }
}

// The slot counts as a move only after IncNumMoves at the end, so an early return leaves it to be
// reused by the next candidate. When the list is full, the candidate is dropped.
void MoveGeneratorClass::AddMove(unsigned char from, unsigned char to, unsigned char promotionKind, int enPassant,
                                 int kingSideCastle, int queenSideCastle)
{
    ChessMoveClass *move = list_->GetNextAvailMove();
    if (!move)
        return;
    move->ZeroMoveData();
    move->SetFromSquare(from);
    move->SetToSquare(to);
    move->SetPiece(board_->GetPiece(from));
    if (promotionKind)
        move->SetPiecePromotedTo(promotionKind);
    // The target square of an en passant capture is empty, so the occupancy test below would not
    // mark it as a capture.
    if (enPassant) {
        move->SetEnPassant();
        move->SetCapture();
    }
    if (kingSideCastle)
        move->SetOO();
    if (queenSideCastle)
        move->SetOOO();
    // Has to be read before the trial move, which changes what stands on the target square.
    if (board_->GetPiece(to) != kEmpty && board_->GetColor(to) != colour_)
        move->SetCapture();

    if (legalOnly_ || markCheck_ || markMate_) {
        board_->MakeMove(*move);
        unsigned char enemy = static_cast<unsigned char>(3 - colour_);
        if (legalOnly_ && board_->KingIsThreatened(colour_)) {
            // An illegal move is either wiped and its slot reused, or kept in the list with the
            // rejected mark. Both paths take the move back.
            if (!keepRejected_) {
                board_->UnMakeMove(*move);
                move->ZeroMoveData();
                return;
            }
            move->SetRejected();
        }
        if (markCheck_ && board_->KingIsThreatened(enemy))
            move->SetCheck();
        // The check flag is set just above under markCheck_, so asking for mate marks relies on
        // asking for check marks too.
        if (markMate_ && move->GetCheck()) {
            MoveListClass replies;
            MoveGeneratorClass replyGenerator;
            // One legal reply disproves mate, hence the maximum of 1. With both marks off, the
            // reply generator starts no further generators.
            replyGenerator.Generate(*board_, enemy, replies, 1, 0, 0, 1, 0);
            if (replies.GetNumMoves() == 0)
                move->SetCheckmate();
        }
        board_->UnMakeMove(*move);
    }
    list_->IncNumMoves();
}

int MoveGeneratorClass::IsMate(ChessBoardClass &board, unsigned char colour)
{
    // Without an attack on the king, having no moves is stalemate, which returns 0.
    if (!board.KingIsThreatened(colour))
        return 0;
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, colour, list, 1, 0, 0, 1, 0);
    return list.GetNumMoves() == 0;
}
