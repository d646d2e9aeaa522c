#pragma once

// One move as the whole system passes it around: the generator fills it,
// the board makes and unmakes it (keeping its undo record here), the
// notation caches its text in it, and the game model stores it with its
// time and position key.

#include "chess/ChessTypes.h"

#include <cstdint>

// What the board needs to take a move back; filled by ChessBoardClass::MakeMove.
struct UndoMoveDataType {
    uint32_t made;           // 1 once the move was made
    uint32_t capture;        // byte 0 captured square, byte 1 captured kind, byte 2 en-passant pawn before
    uint32_t castleFlags[4]; // the board's castle flags before the move
    uint32_t capturedSlot;   // low byte: piece-table slot of the captured piece
};

class ChessMoveClass {
public:
    static constexpr uint16_t kPromotionMask = 0x0007;
    static constexpr uint16_t kEnPassant = 0x0008;
    static constexpr uint16_t kOOO = 0x0010;
    static constexpr uint16_t kOO = 0x0020;
    static constexpr uint16_t kCheck = 0x0040;
    static constexpr uint16_t kCapture = 0x0080;
    static constexpr uint16_t kRejected = 0x0100;
    static constexpr uint16_t kCheckmate = 0x0200;
    static constexpr int kTextSize = 16;

    ChessMoveClass() { ZeroMoveData(); }

    void ZeroMoveData();
    ChessMoveClass &operator=(ChessMoveClass const &other);
    ChessMoveClass(ChessMoveClass const &other) { *this = other; }

    void SetFromTo(int fromRow, int fromCol, int toRow, int toCol);
    void SetSource(int row, int col) { from_ = chess::MakeSquare(row, col); }
    void SetSource(char file, int rank);
    void SetDestination(int row, int col) { to_ = chess::MakeSquare(row, col); }
    void SetDestination(char file, int rank);
    void SetFromSquare(unsigned char square) { from_ = square; }
    void SetToSquare(unsigned char square) { to_ = square; }

    unsigned char GetFromSquare() const { return from_; }
    unsigned char GetToSquare() const { return to_; }
    int GetSourceRow() const { return from_ >> 4; }
    int GetSourceCol() const { return from_ & 7; }
    int GetDestRow() const { return to_ >> 4; }
    int GetDestCol() const { return to_ & 7; }
    void GetSourceRowCol(int &row, int &col) const;
    void GetDestinationRowCol(int &row, int &col) const;
    void GetSourceFileRank(char &file, int &rank) const;
    void GetDestinationFileRank(char &file, int &rank) const;

    void SetPiece(unsigned char kind) { piece_ = kind; }
    unsigned char GetPiece() const { return piece_; }
    void SetPiecePromotedTo(unsigned char kind)
    {
        flags_ = static_cast<uint16_t>((flags_ & ~kPromotionMask) | (kind & kPromotionMask));
    }
    unsigned char GetPiecePromotedTo() const { return flags_ & kPromotionMask; }

    void SetEnPassant() { flags_ |= kEnPassant; }
    void SetOOO() { flags_ |= kOOO; }
    void SetOO() { flags_ |= kOO; }
    void SetCheck() { flags_ |= kCheck; }
    void SetCapture() { flags_ |= kCapture; }
    void SetRejected() { flags_ |= kRejected; }
    void SetCheckmate() { flags_ |= kCheckmate; }
    int GetEnPassant() const { return flags_ & kEnPassant; }
    int GetOOO() const { return flags_ & kOOO; }
    int GetOO() const { return flags_ & kOO; }
    int GetCheck() const { return flags_ & kCheck; }
    int GetCapture() const { return flags_ & kCapture; }
    int GetRejected() const { return flags_ & kRejected; }
    int GetCheckmate() const { return flags_ & kCheckmate; }
    unsigned short GetMoveFlags() const { return flags_; }

    unsigned char GetCapturedPieceType() const { return (undo_.capture >> 8) & 0xFF; }
    UndoMoveDataType GetUndoData() const { return undo_; }

    void SetMoveTime(int ms) { moveTime_ = ms; }
    int GetMoveTime() const { return moveTime_; }
    void SetSpecificity(MoveSpecificityType s) { specificity_ = s; }
    MoveSpecificityType GetSpecificity() const { return specificity_; }
    void SetBoardSignature(unsigned int signature) { signature_ = signature; }
    unsigned int GetBoardSignature() const { return signature_; }

    NotationType GetNotationType() const { return notationType_; }
    char const *GetNotationString() const { return text_; }
    // Copies the cached text when it is of the asked type and fits dst (dstSize
    // bytes); stripped removes punctuation and a promotion letter. Returns the
    // cached text's length, 0 when nothing was copied.
    int GetMoveString(char *dst, int dstSize, NotationType type, int stripped) const;

    int MoveMatches(ChessMoveClass const &other, int comparePromotion) const;

    static char *StripPunctuation(char *text);
    // Compares two move texts without punctuation; texts over 15 characters never match.
    static int MoveStringMatch(char const *a, char const *b);

private:
    friend class ChessBoardClass;
    friend class ChessNotateClass;

    unsigned char piece_;
    unsigned char from_;
    unsigned char to_;
    uint16_t flags_;
    UndoMoveDataType undo_{};
    int moveTime_;
    MoveSpecificityType specificity_;
    NotationType notationType_;
    char text_[kTextSize];
    uint32_t signature_;
};
