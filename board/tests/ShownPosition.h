#pragma once

// What a flat or perspective board shows, held against the position of the
// model it shows: for the tests that end a drag some other way than by a
// move and want the board to stand as the game has it.

#include "board/BoardControl2d.h"
#include "board/ChessPiece.h"

#include <string>

namespace board_test {

// "" when the board shows its model's position and nothing else: every
// piece of the model stands on its square (a sprite of its kind and colour,
// shown, its foot on the square's centre), no other sprite is shown, and
// no piece is in the hand. Otherwise the first difference, in words
// ("d5: white pawn, the game has black pawn").
inline std::string DifferenceFromModel(const CBoardControl2d &board)
{
    auto name = [](int kind, int colour) {
        static const char *const kinds[7] = {"nothing", "king", "queen", "rook", "bishop", "knight", "pawn"};
        if (kind < 1 || kind > 6)
            return std::string(kinds[0]);
        return std::string(colour == 2 ? "black " : "white ") + kinds[kind];
    };
    auto square = [](int row, int col) { return std::string{char('a' + col), char('8' - row)}; };
    if (CChessPiece *held = board.PickedPiece())
        return "a " + name(held->Kind(), held->Colour()) + " is still in the hand over " +
               square(held->Row(), held->Col());
    for (const CChessPiece *sprite : board.SpareSprites())
        if (sprite->IsVisible())
            return "a spare " + name(sprite->Kind(), sprite->Colour()) + " is shown";
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const int kind = board.PieceKindAt(row, col), colour = board.PieceColourAt(row, col);
            int shown = 0;
            for (const CChessPiece *sprite : board.BoardSprites()) {
                if (sprite->Row() != row || sprite->Col() != col)
                    continue;
                const std::string what = square(row, col) + ": " + name(sprite->Kind(), sprite->Colour());
                if (!kind || sprite->Kind() != kind || sprite->Colour() != colour)
                    return what + ", the game has " + name(kind, colour);
                const GridPoint centre = board.Geometry().SquareCentre(row, col);
                const PanePoint foot = sprite->GetAnchor();
                if (!sprite->IsVisible() || sprite->sliding || foot.x != centre.x || foot.y != centre.y)
                    return what + " is not standing on its square";
                ++shown;
            }
            if (kind && shown != 1)
                return square(row, col) + ": the game's " + name(kind, colour) + " is shown " + std::to_string(shown) +
                       " times";
        }
    return "";
}

} // namespace board_test
