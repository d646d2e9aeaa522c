#pragma once

// What a board control tells its parent.
//
// Every board (flat, perspective or 3D) reports the player's presses,
// picks and drops and the end of a move animation as one notification:
// UM_COMMAND (1129) with the board's pane id as the first parameter and a
// packed 32-bit value as the second:
//
//   bits  0-15  kind (BoardEventKind)
//   bits 16-19  from row        bits 20-23  from column
//   bits 24-27  to row          bits 28-31  to column
//
// Rows count from rank 8 (row 0) down to rank 1 (row 7), columns from file
// a (0) to file h (7), in the game's orientation whatever the board's. For
// the one-square kinds (pressed, released, picked) the square is in the
// "from" fields and the "to" fields are 0.
//
//   case UM_COMMAND:
//       if (event.wParam == kBoardPaneId) {
//           BoardEvent e = BoardEvent::Unpack(event.lParam);
//           if (e.kind == kBoardPieceDropped) TryMove(e.fromRow, e.fromCol, e.toRow, e.toCol);
//       }

#include <cstdint>

// Picking and dropping, on every board: a press takes the piece standing on
// the square under the pointer, and only where that square is empty the
// piece drawn over the point (a tall piece in front reaching up into it).
// A dragged piece stands with its foot under the pointer, so the square it
// is dropped on is the square under the pointer. It starts to follow only
// once the pointer has moved this many pixels from the press: a click with
// an unsteady hand does not carry the piece into the next square.
constexpr int kBoardDragStartPixels = 4;

enum BoardEventKind : int {
    kBoardSquarePressed = 1,  // left button down on a square without a piece under the pointer
    kBoardSquareReleased = 2, // left button up there (flat boards only)
    kBoardPiecePicked = 3,    // a piece was picked up from its square
    kBoardPieceDropped = 4,   // the picked piece was let go: from its square to the one under the pointer
    kBoardMoveAnimated = 6,   // a slide started by AnimateMove has ended (or was cut short)
};

struct BoardEvent {
    int kind = 0;
    int fromRow = 0, fromCol = 0;
    int toRow = 0, toCol = 0;

    static BoardEvent Square(int kind, int row, int col) { return {kind, row, col, 0, 0}; }
    static BoardEvent Move(int kind, int fromRow, int fromCol, int toRow, int toCol)
    {
        return {kind, fromRow, fromCol, toRow, toCol};
    }

    // The value posted as the notification's second parameter.
    uint32_t Pack() const
    {
        return uint32_t(kind & 0xFFFF) | uint32_t(fromRow & 15) << 16 | uint32_t(fromCol & 15) << 20 |
               uint32_t(toRow & 15) << 24 | uint32_t(toCol & 15) << 28;
    }
    // Reads the low 32 bits of a notification parameter.
    static BoardEvent Unpack(intptr_t value)
    {
        const uint32_t v = uint32_t(uint64_t(value) & 0xFFFFFFFFu);
        return {int(v & 0xFFFF), int(v >> 16 & 15), int(v >> 20 & 15), int(v >> 24 & 15), int(v >> 28 & 15)};
    }
    int FromSquare() const { return fromRow * 8 + fromCol; }
    int ToSquare() const { return toRow * 8 + toCol; }

    bool operator==(const BoardEvent &) const = default;
};
