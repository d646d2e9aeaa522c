#pragma once

// Where every piece of each colour stands: 16 slots per colour, black's
// first. Slots are made for king, queen, rook, rook, bishop, bishop, knight,
// knight and eight pawns; a promoted pawn keeps its slot (starting kind 6).

struct PieceTableEntryType {
    unsigned char kind;         // present kind; 0 in an extended slot never used
    unsigned char square;       // 0x88 square, 255 when off the board
    unsigned char startingKind; // the kind the slot was made for
};

// The sixteen kinds of a full army in slot order.
extern unsigned char const kPieceTableSlotKinds[16];

class PieceTableClass {
public:
    static constexpr int kSlots = 16;

    PieceTableClass() { Initialize(); }
    void Initialize();

    // colour 1 white, 2 black.
    PieceTableEntryType *Entries(unsigned char colour) { return entries_[colour == 1 ? 1 : 0]; }
    PieceTableEntryType const *Entries(unsigned char colour) const { return entries_[colour == 1 ? 1 : 0]; }

private:
    PieceTableEntryType entries_[2][kSlots];
};
