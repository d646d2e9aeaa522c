#pragma once

// A square value; the board reads only its 0x88 index.

struct BoardSquareClass {
    unsigned char square = 255;

    BoardSquareClass() = default;
    explicit BoardSquareClass(unsigned char s) : square(s) {}
};
