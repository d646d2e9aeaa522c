// The board test screen in the running game: VornalChess --board-test with
// the tests' chess sets, its last frame dumped and probed.

#include "TestChessSets.h"
#include "app/IniFile.h"
#include "board/BoardGeometry.h"
#include "board/ChessPiece.h"
#include "platform/PngWriter.h"
#include "ui/testing/ScratchGameFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class BoardTestScreen : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        dir_ = scratch::MakeGameFolder("boardscreen", "run");
        const fs::path res = dir_ / "run" / "res";
        // The fonts of the caption, and the tests' sets in the catalogue.
        const fs::path source = fs::path(VC_SOURCE_DIR) / "res";
        fs::copy_file(source / "Skin.ini", res / "Skin.ini");
        fs::copy(source / "Interface", res / "Interface", fs::copy_options::recursive);
        testsets::Write(res);
        testsets::Write3d(res);
        std::ofstream(res / "VornalChess.ini", std::ios::app)
            << "\n[ChessSet]\ndir_2d=Sets\ndir_pers=Sets\ndir_3d=Sets\nboard_2d=Flat\npieces_2d=Flat\n"
               "board_pers=Pers,Other\npieces_pers=Pers\nboard_3d=Wood3d\npieces_3d=Boxes3d\n";
    }
    void TearDown() override
    {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    std::string Log() const { return scratch::ReadFile(dir_ / "log.txt"); }
    int Run(std::vector<std::string> args) const
    {
        return scratch::RunGame(scratch::GameChildOptions(VC_GAME_PROGRAM, dir_, std::move(args)),
                                std::chrono::seconds(60));
    }

    fs::path dir_;
};

uint32_t Pixel(const std::vector<uint8_t> &rgba, int w, int x, int y)
{
    const uint8_t *p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

} // namespace

TEST_F(BoardTestScreen, ShowsTheGameOnTheFlatAndThePerspectiveSet)
{
    for (const char *mode : {"2d", "pers"}) {
        const bool pers = std::string(mode) == "pers";
        // The grid as the board sees it, from the set's own file.
        CIniFile ini;
        ASSERT_TRUE(ini.Load(nullptr, (dir_ / "run" / "res" / "Sets" / (pers ? "Pers" : "Flat") / "board.ini").c_str(),
                             nullptr, 1));
        CBoardGeometry grid;
        ASSERT_EQ(grid.LoadGeometry(&ini), 1);
        const int *pos = pers ? testsets::kPersPos : testsets::kFlatPos;
        grid.Offset(pos[0], pos[1]);
        // A point on the piece standing on a square: the flat discs are 14
        // above the anchor, the perspective bodies 10.
        auto onPiece = [&](int row, int col) {
            const GridPoint c = grid.SquareCentre(row, col);
            return GridPoint{c.x, c.y - (pers ? 10 : 14)};
        };
        auto piece = [&](int kind, int colour, int row, int col) {
            return pers ? testsets::PerspectivePieceColour(colour, 0, CChessPiece::ImageSetIndex(row, col, 0, 1) + 1)
                        : testsets::FlatPieceColour(kind, colour);
        };
        const fs::path frame = dir_ / (std::string(mode) + ".png");
        ASSERT_EQ(Run({"--board-test", mode, "--frames", "20", "--dump-frame", frame.string()}), 0) << Log();
        EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(platform::ReadPng(frame.string(), rgba, &w, &h));
        auto at = [&](GridPoint p) { return Pixel(rgba, w, p.x, p.y); };

        // After the opening both kings have castled: white's on g1, black's
        // on g8; a black knight stands on f6, e2 is empty.
        EXPECT_EQ(at(onPiece(7, 6)), piece(1, 1, 7, 6) & 0xFFFFFF) << mode << ": white king on g1";
        EXPECT_EQ(at(onPiece(0, 6)), piece(1, 2, 0, 6) & 0xFFFFFF) << mode << ": black king on g8";
        EXPECT_EQ(at(onPiece(2, 5)), piece(5, 2, 2, 5) & 0xFFFFFF) << mode << ": black knight on f6";
        const uint32_t e2 = at(onPiece(6, 4));
        EXPECT_EQ(e2, pers ? testsets::kPersBackground & 0xFFFFFF : testsets::kLightSquare & 0xFFFFFF) << mode;
        // The last move, h7-h6, outlined in red along h6's left edge.
        const GridPoint top = grid.CornerPoint(2, 7), bottom = grid.CornerPoint(3, 7);
        EXPECT_EQ(at({(top.x + bottom.x) / 2, (top.y + bottom.y) / 2}), 0xFF0000u) << mode;
    }
}

TEST_F(BoardTestScreen, ShowsThe3dBoardInPlaceOfTheMainMenu)
{
    // The 3D scene is drawn beneath every pane: a main menu left in sight
    // (its backdrop is in Interface) would cover the board. The set's board
    // texture is drawn unlit, so its two square colours show as they are.
    for (const bool windowed : {false, true}) {
        const char *const mode = windowed ? "windowed" : "full screen";
        if (windowed)
            std::ofstream(dir_ / "run" / "res" / "User.ini", std::ios::binary) << "[App]\r\nWindowed=1\r\n";
        const fs::path frame = dir_ / (windowed ? "3d-windowed.png" : "3d.png");
        ASSERT_EQ(Run({"--board-test", "3d", "--frames", "20", "--dump-frame", frame.string()}), 0) << Log();
        EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
        EXPECT_EQ(Log().find("Windowed = 1\r\n") != std::string::npos, windowed) << mode;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(platform::ReadPng(frame.string(), rgba, &w, &h));
        auto near = [](uint32_t a, uint32_t b) {
            for (int shift : {0, 8, 16})
                if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 4)
                    return false;
            return true;
        };
        int light = 0, dark = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = Pixel(rgba, w, x, y);
                light += near(c, testsets::kLightSquare & 0xFFFFFF);
                dark += near(c, testsets::kDarkSquare & 0xFFFFFF);
            }
        // The board fills about half the screen, its squares half each.
        EXPECT_GT(light, w * h / 20) << mode << ": light squares";
        EXPECT_GT(dark, w * h / 20) << mode << ": dark squares";
    }
}

// ---- the screen in this process, switching its kind of board

#include "RealDisplay.h"
#include "board/BoardControl2d.h"
#include "board/BoardControl3d.h"
#include "board/BoardTestScreen.h"

namespace {

class TestScreenModes : public RealDisplayTest {};

} // namespace

TEST_F(TestScreenModes, SwitchingTheKindOfBoardKeepsTheGame)
{
    std::unique_ptr<CBoardTestScreen> screen = CBoardTestScreen::Start(display_.get(), CBoardTestScreen::kFlat);
    ASSERT_NE(screen, nullptr) << Log();
    const int plies = screen->Model().GetMoveCount();
    ASSERT_EQ(plies, 18) << "the opening was played";
    // d3-d4 by hand on the flat board (squares of 50 from (120, 70); the
    // disc's middle 14 above the square's centre).
    Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, {295, 331});
    display_->Queue().Dispatch();
    Send(WM_MOUSEMOVE, platform::MK_LBUTTON, {295, 281});
    Send(WM_LBUTTONUP, 0, {295, 281});
    while (display_->Queue().Size())
        display_->Queue().Dispatch();
    ASSERT_EQ(screen->Model().GetMoveCount(), plies + 1);

    struct Step {
        int type;
        bool scene;
    } steps[] = {{kPaneBoardControl2d, false}, {kPaneBoardControl3d, true}, {kPaneBoardControl2d, false}};
    for (const Step &step : steps) {
        Send(WM_KEYDOWN, 'S', {});
        CBoardControl *board = screen->Board();
        ASSERT_NE(board, nullptr) << Log();
        EXPECT_EQ(board->GetType(), step.type);
        EXPECT_EQ(display_->Is3DScene(), step.scene);
        EXPECT_EQ(board->ShownModel(), &screen->Model());
        EXPECT_EQ(screen->Model().GetMoveCount(), plies + 1) << "the game stays";
        EXPECT_EQ(board->PieceKindAt(4, 3), 6) << "the pawn on d4";
        if (auto *b3 = dynamic_cast<CBoardControl3d *>(board)) {
            const int record = b3->RecordOnSquare(4 * 8 + 3);
            ASSERT_GE(record, 0);
            EXPECT_EQ(b3->Record(record).kind, 6);
        } else if (auto *b2 = dynamic_cast<CBoardControl2d *>(board)) {
            ASSERT_NE(b2->SpriteAt(4, 3), nullptr);
            EXPECT_EQ(b2->SpriteAt(4, 3)->Kind(), 6);
        }
    }
    EXPECT_EQ(screen->GetMode(), CBoardTestScreen::kFlat) << "round the three kinds and back";
    Send(WM_KEYDOWN, 'F', {});
    EXPECT_EQ(screen->Board()->IsWhiteOnTop(), 1);
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
    screen.reset();
}
