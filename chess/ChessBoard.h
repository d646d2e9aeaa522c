#pragma once

// The position: 64 squares in a 0x88 array, a piece table per colour that
// says where each piece stands (16 slots, or 64 on the extended board used
// by the adventure), the four castling rights, the side to move and the
// pawn that has just advanced two squares. A value type: copy it freely.
// Making and unmaking a move allocate nothing.

#include "chess/BoardSquare.h"
#include "chess/ChessMove.h"
#include "chess/ChessTypes.h"
#include "chess/ExtendedPieceTable.h"
#include "chess/PieceTable.h"

class PieceOnSquareListClass;
class RandomClass;

class ChessBoardClass {
public:
    ChessBoardClass();
    ChessBoardClass(ChessBoardClass const &other);
    ChessBoardClass &operator=(ChessBoardClass const &other);
    ~ChessBoardClass();

    void Initialize();
    void SetChessBoardKind(ChessBoardKindType kind);
    ChessBoardKindType GetChessBoardKind() const { return boardKind_; }
    // Re-places every piece in the other kind of table; 0 when one found no slot.
    int ConvertToChessBoardKind(ChessBoardKindType kind);

    // Pieces. AddPiece returns 0 when the colour's table has no room (or the
    // square, kind or colour is not one); it does not look at the square.
    int AddPiece(unsigned char square, unsigned char kind, unsigned char colour);
    int AddPiece(BoardSquareClass const &square, unsigned char kind, unsigned char colour);
    int AddPiece(int row, int col, unsigned char kind, unsigned char colour);
    int AddPiece(char file, int rank, unsigned char kind, unsigned char colour);
    void RemovePiece(unsigned char square);
    void RemovePiece(BoardSquareClass const &square);
    void RemovePiece(int row, int col);
    void RemovePiece(char file, int rank);

    unsigned char GetPiece(unsigned char square) const { return Byte(square) & 7; }
    unsigned char GetPiece(BoardSquareClass const &square) const { return GetPiece(square.square); }
    unsigned char GetPiece(int row, int col) const { return GetPiece(chess::MakeSquare(row, col)); }
    unsigned char GetPiece(char file, int rank) const;
    unsigned char GetColor(unsigned char square) const { return Byte(square) >> 3; }
    unsigned char GetColor(BoardSquareClass const &square) const { return GetColor(square.square); }
    unsigned char GetColor(int row, int col) const { return GetColor(chess::MakeSquare(row, col)); }
    unsigned char GetColor(char file, int rank) const;

    // Null for a slot outside the active table.
    PieceTableEntryType const *GetPieceTableEntry(unsigned char colour, int slot) const
    {
        return (slot < 0 || slot >= MaxPieceTableEntries()) ? nullptr : &Table(colour)[slot];
    }
    int MaxPieceTableEntries() const { return extended_ ? ExtendedPieceTableClass::kSlots : PieceTableClass::kSlots; }
    unsigned char KingSquare(unsigned char colour) const { return Table(colour)[0].square; }

    // Side to move and castling.
    void SetColorToMove(unsigned char colour) { colorToMove_ = colour; }
    unsigned char GetColorToMove() const { return colorToMove_; }
    int IsWhiteTurn() const { return colorToMove_ == chess::kWhite; }
    void ToggleColorToMove() { colorToMove_ = static_cast<unsigned char>(3 - colorToMove_); }
    unsigned char GetEnPassantPawn() const { return enPassantPawn_; }
    int IsCastleMoveOK(unsigned char colour, int kingSide) const
    {
        return castleFlags_[2 * (colour == chess::kWhite) + (kingSide == 0)];
    }
    void SetCastleFlag(int isWhite, int kingSide, int value);
    void InitializeCastleFlags();
    void MaybeClearCastleFlags(unsigned char from, unsigned char to);

    // Moves. MakeMove trusts the move's flags and fills its undo record;
    // UnMakeMove takes it back from that record. A move whose squares are off
    // the board or whose origin (target, for UnMakeMove) is empty changes nothing.
    void MakeMove(ChessMoveClass &move);
    void UnMakeMove(ChessMoveClass const &move);

    void SetupInitialPosition();
    void SetupFisherRandomPosition();

    // Attacks.
    int MakeListOfSquaresThatThreatenSquare(PieceOnSquareListClass &list, unsigned char square, unsigned char colour,
                                            int max) const;
    int SquareIsThreatened(unsigned char square, unsigned char colour) const;
    int PieceIsThreatened(unsigned char square) const;
    int KingIsThreatened(unsigned char colour) const;
    int SquareThreatenedCount(unsigned char square, unsigned char colour) const;
    int PieceAtSquareInfluencesSquare(unsigned char kind, unsigned char colour, unsigned char origin,
                                      unsigned char target, int throughEnemies) const;
    int SquareInfluencesSquare(unsigned char origin, unsigned char target, int throughEnemies) const;
    int SquarePestersSquare(unsigned char origin, unsigned char target, int throughEnemies) const;
    int PieceThreatCount(unsigned char square) const;

    // Counting and material.
    int GetPieceCount(int isWhite) const;
    int CountPiecesOfColor(unsigned char colour) const;
    int GetPieceCount(int isWhite, unsigned char kind) const;
    int CountSpecificPieceKind(unsigned char kind, unsigned char colour) const;
    int GetPieceCount(unsigned char kind) const;
    int TotalMaterialValue(unsigned char colour) const;
    unsigned char GetBishopSquareColor(int isWhite) const;
    int NoSameSquareColorBishops(unsigned char colour) const;
    int NoPiecesFromPromotion(unsigned char colour) const;
    int IsLegalChessPosition() const;
    unsigned char CalcEndGameStatus() const;

    // Debug aid for tests: 1 when squares, square slots, piece tables, castling
    // rights and en-passant pawn agree; otherwise 0 with the reason in why.
    int CheckConsistency(char *why, int whySize) const;

    int DirectionOffset(int direction) const { return directionOffsets_[direction]; }
    int KnightOffset(int index) const { return knightOffsets_[index]; }
    int PieceValue(unsigned char kind) const { return kind <= chess::kPawn ? pieceValues_[kind] : 0; }

protected:
    int FindPieceTableSlot(unsigned char kind, unsigned char colour) const;
    void MovePiece(unsigned char from, unsigned char to);
    PieceTableEntryType *GetModPieceTableEntry(unsigned char colour, int slot)
    {
        return (slot < 0 || slot >= MaxPieceTableEntries()) ? nullptr : &Table(colour)[slot];
    }
    int IllegalCastlingPosition(int isWhite, int kingSide) const;
    int FindFisherSquare(RandomClass *random, int *used, int kind, int rule, int reference);

private:
    friend class ChessNotateClass;

    void Init();
    unsigned char Byte(unsigned char square) const { return chess::OnBoard(square) ? board_[square] : 0; }
    PieceTableEntryType *Table(unsigned char colour)
    {
        return extended_ ? extended_->Entries(colour) : normal_.Entries(colour);
    }
    PieceTableEntryType const *Table(unsigned char colour) const
    {
        return extended_ ? extended_->Entries(colour) : normal_.Entries(colour);
    }
    void SetEnPassantPawn(unsigned char square) { enPassantPawn_ = square; }
    bool RayReaches(unsigned char origin, unsigned char target, int direction, unsigned char colour,
                    int throughEnemies) const;

    unsigned char board_[128];
    unsigned char squareSlot_[128];
    PieceTableClass normal_;
    ExtendedPieceTableClass *extended_ = nullptr;
    int castleFlags_[4];
    unsigned char colorToMove_;
    unsigned char enPassantPawn_;
    ChessBoardKindType boardKind_;
    int directionOffsets_[9];
    int knightOffsets_[9];
    int pieceValues_[7];
};

// 1 when both boards hold the same piece on every square.
int BoardPiecesMatch(ChessBoardClass const &a, ChessBoardClass const &b);
// The square on the same file with the rank mirrored.
unsigned char MirrorSquare(unsigned char square);
