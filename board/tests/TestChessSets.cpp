/*
 * Writes small made-up chess sets to disk for the board tests: a flat one, a perspective one and a
 * 3D one, with their INI files, pictures and meshes. Write makes the first two and Write3d the
 * third, so a test calls the one it needs before loading; the path functions just build names and
 * create nothing. Sprite sheets go through WriteSheet, which lays out the images and records their
 * rectangles, while the textures of the 3D set are single pictures. Piece colours are computed
 * from the kind, colour, variant or block, so a test can work out the pixel it should find.
 */
#include "TestChessSets.h"

#include "platform/Image.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>

namespace testsets {

namespace {

namespace fs = std::filesystem;

// Index 0 is a blank so that kinds 1 to 6 index the table directly.
const char *const kKinds[7] = {"", "king", "queen", "rook", "bishop", "knight", "pawn"};

struct Image {
    std::string name;
    int w, h;
    // Called with coordinates inside the image, not the sheet; WriteSheet adds the offset of the
    // cell.
    std::function<uint32_t(int x, int y)> pixel;
    std::string extra; // more keys of its section
};

void WriteText(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    // Binary mode keeps the line ends as written. The unnamed stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << text;
}

// A sheet INI and its PNG, images side by side in rows of `perRow`.
void WriteSheet(const fs::path &folder, const std::string &ini, const std::string &png,
                const std::vector<Image> &images, int perRow = 16)
{
    // A cell is one pixel larger than the largest image each way, which leaves a transparent gap
    // between neighbours. The flat pieces, 40 by 48, get cells of 41 by 49.
    int cellW = 0, cellH = 0;
    for (const Image &i : images)
        cellW = std::max(cellW, i.w + 1), cellH = std::max(cellH, i.h + 1);
    // Rounds up, so a partly filled last row still gets its space: 12 images at 6 a row give (12 +
    // 5) / 6 = 2 rows.
    const int rows = (int(images.size()) + perRow - 1) / perRow;
    platform::Image sheet(cellW * std::min<int>(perRow, int(images.size())), cellH * rows, 0);
    std::string text = "[Description]\nfilename=" + png + "\n";
    for (size_t n = 0; n < images.size(); ++n) {
        const Image &i = images[n];
        // Image 7 at 6 a row falls in column 1 of row 1, so with cells of 41 by 49 it starts at
        // 41, 49.
        const int x0 = int(n % perRow) * cellW, y0 = int(n / perRow) * cellH;
        for (int y = 0; y < i.h; ++y)
            for (int x = 0; x < i.w; ++x)
                sheet.At(x0 + x, y0 + y) = i.pixel(x, y);
        // The right and bottom edges are inclusive, hence the - 1: an image 40 wide starting at 41
        // ends at 80. The extra keys go last and must bring their own newline, or the next section
        // header would run into them.
        text += "[" + i.name + "]\nl=" + std::to_string(x0) + "\nt=" + std::to_string(y0) +
                "\nr=" + std::to_string(x0 + i.w - 1) + "\nb=" + std::to_string(y0 + i.h - 1) + "\n" + i.extra;
    }
    fs::create_directories(folder);
    if (!platform::SavePng(sheet, (folder / png).string()))
        throw std::runtime_error("cannot write " + png);
    // Written after the picture, so a failed save throws before an INI that names it exists.
    WriteText(folder / ini, text);
}

std::string Path(const fs::path &res, const char *set, const char *file)
{
    // The parts after res are joined with backslashes, unlike the paths the writers build with the
    // / operator.
    return res.string() + "\\Sets\\" + set + "\\" + file;
}

void WriteFlat(const fs::path &res)
{
    const fs::path folder = res / "Sets" / "Flat";
    auto board = [](uint32_t border) {
        // The border is captured by value because the returned function outlives this call.
        return [border](int x, int y) {
            if (x < 20 || y < 20 || x >= 420 || y >= 420)
                return border;
            // Squares are 50 wide from 20 on, so the area ends at 20 + 8 * 50 = 420, as the
            // geometry in the INI says. The top left square has sum 0 and is light; the next one,
            // from x 70, has sum 1 and is dark.
            return ((x - 20) / 50 + (y - 20) / 50) % 2 ? kDarkSquare : kLightSquare;
        };
    };
    // The two boards differ in the border colour alone, which lets a test tell which one is drawn.
    WriteSheet(folder, "Board.txt", "Board.png",
               {{"Board", 440, 440, board(kFlatBorder), ""}, {"BoardR", 440, 440, board(kFlatBorderR), ""}}, 2);
    WriteText(folder / "board.ini", "[Description]\npos=100,50\nPerspective=0\n"
                                    "[board]\nimages=Board.txt,Board\n[board_r]\nimages=Board.txt,BoardR\n"
                                    "[Board_Geometry]\ntopLeft=20,20\ntopRight=420,20\nbottomLeft=20,420\n"
                                    "bottomRight=420,420\nrowHeights=20,70,120,170,220,270,320,370,420\n");
    std::vector<Image> pieces;
    for (int colour = 1; colour <= 2; ++colour)
        for (int kind = 1; kind <= 6; ++kind) {
            const uint32_t fill = FlatPieceColour(kind, colour);
            pieces.push_back({std::string("2d") + (colour == 1 ? "Wht" : "Blk") + kKinds[kind], 40, 48,
                              [fill](int x, int y) -> uint32_t {
                                  // Two probes of the hit threshold in the top row.
                                  if (y == 0 && x == 0)
                                      return 0xAB000000 | (fill & 0xFFFFFF); // alpha 171
                                  if (y == 0 && x == 1)
                                      return 0xAC000000 | (fill & 0xFFFFFF); // alpha 172
                                  // A disc of radius 18 around 20, 26 covers x 2 to 38 and y 8 to
                                  // 44, so it stays inside the image and clear of the two probe
                                  // pixels.
                                  const int dx = x - 20, dy = y - 26;
                                  return dx * dx + dy * dy <= 18 * 18 ? fill : 0;
                              },
                              "off=20,40\n"});
        }
    // Six a row puts the white pieces in the first row and the black ones in the second.
    WriteSheet(folder, "Pieces.txt", "Pieces.png", pieces, 6);
    WriteText(folder / "pieces.ini", "[Description]\nfilename=Pieces.txt\nfileCount=1\n");
}

void WritePerspective(const fs::path &res)
{
    const fs::path folder = res / "Sets" / "Pers";
    // The picture is one plain colour without squares; where they lie comes from the geometry
    // below. Both views use this same image.
    WriteSheet(folder, "Board.txt", "Board.png", {{"Board", 600, 480, [](int, int) { return kPersBackground; }, ""}},
               1);
    // The area is 360 wide at the top and 520 at the bottom, and the rows grow from 82 - 40 = 42
    // to 440 - 378 = 62 high, so squares differ in size from row to row.
    WriteText(folder / "board.ini", "[Description]\npos=200,100\nPerspective=1\n"
                                    "[board]\nimages=Board.txt,Board\n[board_r]\nimages=Board.txt,Board\n"
                                    "[Board_Geometry]\ntopLeft=120,40\ntopRight=480,40\nbottomLeft=40,440\n"
                                    "bottomRight=560,440\nrowHeights=40,82,126,172,220,270,322,378,440\n");
    // The order must match the variant number that PerspectivePieceColour takes.
    const char *const variants[3] = {"_normal_", "_glow_", "_no_shadow_"};
    for (int colour = 1; colour <= 2; ++colour) {
        // A new list for each colour, as each gets its own sheet: 6 kinds * 16 blocks * 3 variants
        // = 288 images, 12 rows of 24.
        std::vector<Image> images;
        for (int kind = 1; kind <= 6; ++kind)
            for (int block = 1; block <= 16; ++block)
                for (int variant = 0; variant < 3; ++variant) {
                    // The kind plays no part in the colour, so two kinds of the same block,
                    // variant and side look alike.
                    const uint32_t fill = PerspectivePieceColour(colour, variant, block);
                    // The filled part is 16 by 24 with a clear margin of 4. The normal variant
                    // alone gets an off key, whose second number changes with the block: 25 for
                    // block 1, 27 for block 3, 24 for block 4.
                    images.push_back(
                        {std::string(colour == 1 ? "white_" : "black_") + kKinds[kind] + variants[variant] +
                             std::to_string(block),
                         24, 32,
                         [fill](int x, int y) -> uint32_t { return x >= 4 && x < 20 && y >= 4 && y < 28 ? fill : 0; },
                         variant == 0 ? "off=12," + std::to_string(24 + block % 4) + "\n" : ""});
                }
        const std::string n = std::to_string(colour);
        WriteSheet(folder, "Pieces_" + n + ".txt", "Pieces_" + n + ".png", images, 24);
    }
    WriteText(folder / "pieces.ini", "[Description]\nfilename=Pieces\nfileCount=2\n");
}

// A box in the ".x" text form: x and z from -w/2 to w/2, y from y0 to y1,
// one material of the colour, with a texture when one is named.
std::string Box(float w, float y0, float y1, float d, float r, float g, float b, const char *texture = nullptr)
{
    const float x = w / 2, z = d / 2;
    const std::string map = texture ? std::string(" TextureFilename { \"") + texture + "\"; }" : "";
    // The mesh text has a fixed shape and fits easily; snprintf would cut off the end if a very
    // long texture name were passed.
    char text[2048];
    // Corners 0 to 3 go round the side at -z and 4 to 7 round the one at z in the same order. The
    // 12 triangles index them, two to a side of the box, so the order of the arguments must not
    // change.
    std::snprintf(text, sizeof text,
                  "xof 0303txt 0032\nMesh {\n8;\n%g;%g;%g;,%g;%g;%g;,%g;%g;%g;,%g;%g;%g;,"
                  "%g;%g;%g;,%g;%g;%g;,%g;%g;%g;,%g;%g;%g;;\n"
                  "12;\n3;0,3,2;,3;0,2,1;,3;4,5,6;,3;4,6,7;,3;0,1,5;,3;0,5,4;,"
                  "3;3,7,6;,3;3,6,2;,3;0,4,7;,3;0,7,3;,3;1,2,6;,3;1,6,5;;\n"
                  "MeshMaterialList { 1; 12; 0,0,0,0,0,0,0,0,0,0,0,0;;\n"
                  " Material { %g;%g;%g;1;; 10; 0.3;0.3;0.3;; 0;0;0;;%s } }\n}\n",
                  -x, y0, -z, x, y0, -z, x, y1, -z, -x, y1, -z, -x, y0, z, x, y0, z, x, y1, z, -x, y1, z, r, g, b,
                  map.c_str());
    return text;
}

void WritePng(const fs::path &path, int w, int h, const std::function<uint32_t(int, int)> &pixel)
{
    platform::Image image(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = pixel(x, y);
    fs::create_directories(path.parent_path());
    if (!platform::SavePng(image, path.string()))
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

void Write3d(const fs::path &res)
{
    const fs::path board = res / "Sets" / "Wood3d", pieces = res / "Sets" / "Boxes3d";
    WriteText(board / "board.ini", "[hilite]\nwhite=hilite_light.png\nblack=hilite_dark.png\nalpha=0.8\n"
                                   "[board]\nsquaresize=50\nboardsize=400\nreflection=0.4\nxoffs=0\nzoffs=0\n"
                                   "model=frame.x\n"
                                   "[BoardTexture]\nnormal=squares.png\nflipped=squares_r.png\n");
    // The board model: a block under the playing area, a little larger.
    WriteText(board / "frame.x", Box(440, -20, -1, 440, 0.35f, 0.2f, 0.1f));
    auto squares = [](bool flipped) {
        return [flipped](int x, int y) -> uint32_t {
            const bool light = (x / 32 + y / 32) % 2 == 0;
            return light != flipped ? kLightSquare : kDarkSquare;
        };
    };
    WritePng(board / "squares.png", 256, 256, squares(false));
    // A half turn of the board leaves light and dark squares where they were, so the flipped
    // texture has the same pattern.
    WritePng(board / "squares_r.png", 256, 256, squares(false));
    WritePng(board / "hilite_light.png", 16, 16, [](int, int) { return 0xFFFFE060u; });
    WritePng(board / "hilite_dark.png", 16, 16, [](int, int) { return 0xFFC0A020u; });

    std::string ini = "[Pieces]\nLightSet=1\nPower=20\nSpecularMultiplier=0.5\n"
                      "ScaleW=1,1,1,1,1,1\nScaleB=1,1,1,1,1,1\n";
    // Capitalised for the INI keys, while the file names use kKinds, as in HiKingW=king.x.
    const char *const names[7] = {"", "King", "Queen", "Rook", "Bishop", "Knight", "Pawn"};
    // One mesh a kind for both colours; the colour picks the texture from
    // White\ or Black\.
    for (int kind = 1; kind <= 6; ++kind) {
        const std::string file = std::string(kKinds[kind]) + ".x";
        // The material is plain white, so the mesh itself carries no side's colour, and only the
        // height differs between kinds.
        WriteText(pieces / file, Box(30, 0, kPieceHeight[kind], 30, 1, 1, 1, "box.png"));
        for (const char *letter : {"W", "B"})
            ini += "Hi" + std::string(names[kind]) + letter + "=" + file + "\n";
    }
    WritePng(pieces / "White" / "box.png", 8, 8, [](int, int) { return 0xFFF0E8D8u; });
    WritePng(pieces / "Black" / "box.png", 8, 8, [](int, int) { return 0xFF302820u; });
    // Written last because the loop above adds the mesh names to the text.
    WriteText(pieces / "pieces.ini", ini);
}

std::string Board3d(const fs::path &res) { return Path(res, "Wood3d", "board.ini"); }
std::string Pieces3d(const fs::path &res) { return Path(res, "Boxes3d", "pieces.ini"); }

uint32_t FlatPieceColour(int kind, int colour)
{
    // Red and blue tell the side and green the kind, so the twelve pieces all differ: the white
    // queen, kind 2, is 0xFFE03CD0, with 2 * 30 = 0x3C as its green.
    return 0xFF000000 | uint32_t(colour == 1 ? 0xE0 : 0x30) << 16 | uint32_t(kind * 30) << 8 |
           uint32_t(colour == 1 ? 0xD0 : 0x20);
}

uint32_t PerspectivePieceColour(int colour, int variant, int block)
{
    // The largest values still fit a byte: block 16 gives red 240 and variant 2 gives green 200,
    // so colour 1 is then 0xFFF0C8DC.
    return 0xFF000000 | uint32_t(block * 15) << 16 | uint32_t(40 + variant * 80) << 8 |
           uint32_t(colour == 1 ? 220 : 30);
}

void Write(const fs::path &res)
{
    // The 3D set is not included; a test that wants it calls Write3d as well.
    WriteFlat(res);
    WritePerspective(res);
}

std::string FlatBoard(const fs::path &res) { return Path(res, "Flat", "board.ini"); }
std::string FlatPieces(const fs::path &res) { return Path(res, "Flat", "pieces.ini"); }
std::string PersBoard(const fs::path &res) { return Path(res, "Pers", "board.ini"); }
std::string PersPieces(const fs::path &res) { return Path(res, "Pers", "pieces.ini"); }

} // namespace testsets
