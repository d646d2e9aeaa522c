#pragma once

// Two small chess sets written by the tests into a scratch "res" folder,
// a flat one and a perspective one, with pictures whose colours tell the
// tests which image is shown.
//
//   Sets\Flat\board.ini    board at (100, 50), 440 x 440 picture, squares
//                          of 50 from (20, 20) in the picture
//   Sets\Flat\pieces.ini   one sheet; pieces 40 x 48, a disc with
//                          transparent corners, anchored at (20, 40)
//   Sets\Pers\board.ini    board at (200, 100), a slanted grid
//   Sets\Pers\pieces.ini   two sheets (white, black), sixteen blocks of
//                          normal / glow / no-shadow pictures, 24 x 32, each
//                          anchored at (12, 24 + block % 4)

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsets {

// Colours of the pictures (ARGB).
constexpr uint32_t kFlatBorder = 0xFF402010;  // the flat board's frame, white at the bottom
constexpr uint32_t kFlatBorderR = 0xFF102040; // the frame of the board seen from black
constexpr uint32_t kLightSquare = 0xFFE0C890;
constexpr uint32_t kDarkSquare = 0xFF806040;
constexpr uint32_t kPersBackground = 0xFF204030;
uint32_t FlatPieceColour(int kind, int colour);
// variant 0 normal, 1 glow, 2 no shadow; block 1-16.
uint32_t PerspectivePieceColour(int colour, int variant, int block);

constexpr int kFlatPos[2] = {100, 50};
constexpr int kPersPos[2] = {200, 100};

// Writes both sets below `res`; board and pieces paths as the game passes
// them (backslashes).
void Write(const std::filesystem::path &res);

// A 3D set: Sets\Wood3d\board.ini (square size 50, marker and board
// textures, a frame around the board) and Sets\Boxes3d\pieces.ini, pieces
// that are boxes 30 wide of these heights by kind (light for white, dark
// for black).
void Write3d(const std::filesystem::path &res);
std::string Board3d(const std::filesystem::path &res);
std::string Pieces3d(const std::filesystem::path &res);
constexpr float kPieceHeight[7] = {0, 80, 70, 45, 60, 50, 35};
std::string FlatBoard(const std::filesystem::path &res);
std::string FlatPieces(const std::filesystem::path &res);
std::string PersBoard(const std::filesystem::path &res);
std::string PersPieces(const std::filesystem::path &res);

} // namespace testsets
