// The game against the computer drawn by the real device (under Xvfb), on
// the game's own data, against the playing stand-in engine: a move made
// with the mouse shows on the board, the players' panels turn into their
// edit form, the promotion choice appears over the board. Frames are
// dumped as PNG (kept in $VC_KEEP_DUMPS when set) and probed.

#include "app/AppLog.h"
#include "board/BoardControl2d.h"
#include "board/CapturedPieces.h"
#include "board/ChessPiece.h"
#include "board/MoveList.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "enginelink/EngineControl.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/Image.h"
#include "platform/MessagePump.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "ui/RootPane.h"
#include "ui/testing/GameWindow.h"
#include "views/PlayerDlg.h"
#include "views/SinglePlayerGameView.h"
#include "views/SinglePlayerMenu.h"
#include "views/screens/MainScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Drives a whole game through the window: SetUp launches it, Drag and Send feed it mouse events,
// Frames and FramesUntil let it and the engine move on, and Dump turns the result into an image
// whose brightness Luma and Difference measure. Rows count from Black's back rank and columns from
// the a-file, so (6, 4) is e2.
class GameViewPixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip ends SetUp here but TearDown still runs, with screen_ null.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        root_ = scratch::MakeTempGameFolder("gameview");
        ASSERT_FALSE(root_.empty());
        // Both variables are set before the game is launched, since an engine process inherits the
        // environment as it stands when it starts.
        setenv("STANDIN_LOG", (root_ / "engine.txt").c_str(), 1);
        // One reply for each of White's five moves before the promotion: e4, b4, b5, b6 and bxc7.
        // None of them blocks the b-pawn or touches c7 or b8, so changing White's moves means
        // checking this list too.
        setenv("STANDIN_MOVES", "a7a5,a5a4,a4a3,h7h6,g7g6", 1);

        auto procedure = [this](const platform::WindowMessage &m) -> intptr_t {
            if (m.message == platform::UM_ENGINE_DATA)
                ++wakeUps_;
            // display_ is filled by the same OpenGameWindow call that is handed this procedure, so
            // a message arriving earlier is counted at most.
            if (display_ && (m.message == platform::UM_ENGINE_DATA || m.message == platform::UM_QUEUE_WAKE)) {
                PaneEvent e{int(m.message), intptr_t(m.wParam), m.lParam};
                display_->ReceiveEvent(&e);
            }
            return 0;
        };
        // A fatal failure inside the helper returns only from the helper; the wrapper makes SetUp
        // stop as well. ViewMode=2d matters because Drag and Centre cast the board to
        // CBoardControl2d.
        ASSERT_NO_FATAL_FAILURE(scratch::OpenGameWindow(
            root_, "[3dSettings]\nmultisample=0\n32bit_color=1\n[SinglePlayerGameView]\nViewMode=2d\n", "gameview",
            pump_, window_, display_, {}, procedure));
        display_->AppIni()->SetValue("App", "Engine", VC_PLAYING_ENGINE);
        screen_ = new CMainScreen(display_.get());
        display_->AddPane(screen_);
        ASSERT_EQ(screen_->Launch(CMainScreen::kLaunchGame), 1);
        view_ = screen_->GameView();
        ASSERT_NE(view_, nullptr);
    }
    void TearDown() override
    {
        // The screen was built on display_, so it goes before the display is closed.
        delete screen_;
        scratch::CloseGameWindow(root_, window_, display_);
        // The environment belongs to the whole test process; left set, it would reach later tests.
        unsetenv("STANDIN_LOG");
        unsetenv("STANDIN_MOVES");
    }

    // Frames, with the window's messages (the engine's wake-ups) first.
    void Frames(int n) { scratch::RunFrames(pump_, *display_, n); }
    template <class F> bool FramesUntil(F condition, int maxFrames = 600)
    {
        return scratch::RunFramesUntil(pump_, *display_, condition, maxFrames);
    }
    void Send(int message, intptr_t wParam, intptr_t lParam)
    {
        PaneEvent e{message, wParam, lParam};
        display_->ReceiveEvent(&e);
        // Dispatching here lets events queued by the message take effect before the next one is
        // sent.
        display_->Queue().Dispatch();
    }
    void Drag(int fromRow, int fromCol, int toRow, int toCol)
    {
        auto *board = dynamic_cast<CBoardControl2d *>(view_->Board());
        // A failed assertion leaves only Drag, not the test; the caller notices when the move
        // count it waits for does not come.
        ASSERT_NE(board, nullptr);
        CChessPiece *piece = board->SpriteAt(fromRow, fromCol);
        ASSERT_NE(piece, nullptr);
        const PanePoint a = piece->GetAnchor();
        const GridPoint t = board->Geometry().SquareCentre(toRow, toCol);
        // The piece is gripped 8 pixels above its anchor, but the distance is measured from the
        // anchor. The pointer therefore ends 8 pixels above the square's centre, and the anchor
        // itself lands on it.
        const int x0 = a.x, y0 = a.y - 8, dx = t.x - a.x, dy = t.y - a.y;
        Send(WM_MOUSEMOVE, 0, PackPoint(x0, y0));
        Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, PackPoint(x0, y0));
        // Multiplying before dividing keeps the steps even and the last one exact: a dy of -100
        // gives -16, -33, -50, -66, -83, -100.
        for (int i = 1; i <= 6; ++i) {
            Send(WM_MOUSEMOVE, platform::MK_LBUTTON, PackPoint(x0 + dx * i / 6, y0 + dy * i / 6));
            Frames(1);
        }
        Send(WM_LBUTTONUP, 0, PackPoint(x0 + dx, y0 + dy));
    }
    // The last frame (the pointer out of the way), dumped and read back.
    platform::Image Dump(const std::string &name)
    {
        // A pointer left over the board could change how it is drawn and so spoil the comparison.
        Send(WM_MOUSEMOVE, 0, PackPoint(1000, 740));
        Frames(2);
        const fs::path file = root_ / (name + ".png");
        EXPECT_TRUE(display_->Device()->DumpBackBuffer(file.string()));
        // The folder named must already exist, as copy_file does not create it.
        if (const char *keep = std::getenv("VC_KEEP_DUMPS"))
            fs::copy_file(file, fs::path(keep) / file.filename(), fs::copy_options::overwrite_existing);
        platform::Image image;
        EXPECT_TRUE(platform::LoadImageFile(file.string(), image)) << file;
        return image;
    }
    static int Luma(const platform::Image &image, int x, int y)
    {
        const uint32_t p = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
        // Red, green and blue weigh 3, 6 and 1 tenths, giving 0 to 255: 0xFF8040 is (765 + 768 +
        // 64) / 10 = 159.
        return int((p >> 16 & 255) * 3 + (p >> 8 & 255) * 6 + (p & 255)) / 10;
    }
    // How much a square's middle differs between two frames (mean of the
    // absolute differences of brightness over a 30 x 40 box).
    static int Difference(const platform::Image &a, const platform::Image &b, GridPoint centre)
    {
        long total = 0, n = 0;
        // The box reaches 30 pixels above the centre but only 10 below, as a piece rises from its
        // anchor. Both images must be the same size and contain the whole box.
        for (int y = centre.y - 30; y < centre.y + 10; ++y)
            for (int x = centre.x - 15; x < centre.x + 15; ++x, ++n)
                total += std::abs(Luma(a, x, y) - Luma(b, x, y));
        // The mean over 1200 pixels is cut to a whole number, so "greater than 8" needs at least 9
        // and "less than 2" passes up to 1.99.
        return int(total / n);
    }
    GridPoint Centre(int row, int col)
    {
        return dynamic_cast<CBoardControl2d *>(view_->Board())->Geometry().SquareCentre(row, col);
    }

    fs::path root_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    CMainScreen *screen_ = nullptr;
    CSinglePlayerGameView *view_ = nullptr;
    int wakeUps_ = 0;
};

} // namespace

TEST_F(GameViewPixelTest, AMoveTheEditFormAndThePromotionChoiceShow)
{
    // The result is kept rather than asserted at once, so that both logs can be printed before the
    // test stops.
    const bool setUp = FramesUntil([&] { return view_->EngineGame().IsSetUp(); });
    if (!setUp) {
        std::ifstream log(root_ / "log.txt"), engine(root_ / "engine.txt");
        std::cerr << "control " << view_->EngineControl() << " wake-ups " << wakeUps_ << "\n"
                  << log.rdbuf() << "\nengine:\n"
                  << engine.rdbuf();
    }
    ASSERT_TRUE(setUp);
    platform::Image opening = Dump("opening");
    // At this width the board's coordinates can be used directly as image pixels.
    ASSERT_EQ(opening.width, 1024);
    const GridPoint e2 = Centre(6, 4), e4 = Centre(4, 4), d4 = Centre(4, 3);

    Drag(6, 4, 4, 4);
    // The count is in single moves: e4 and the reply a7a5 make 2.
    ASSERT_TRUE(FramesUntil([&] { return view_->Model().GetMoveCount() == 2; })) << "the engine answered";
    platform::Image moved = Dump("moved");
    EXPECT_GT(Difference(opening, moved, e4), 8) << "the pawn stands on e4";
    EXPECT_GT(Difference(opening, moved, e2), 8) << "e2 is empty";
    // A square no move touched shows that the differences above come from the pawn and not from
    // the whole picture changing.
    EXPECT_LT(Difference(opening, moved, d4), 2) << "d4 as it was";

    // The players' panels as forms: the first is taller while edited.
    CPlayerDlg *panel = view_->PlayerPanel1();
    ASSERT_NE(panel, nullptr);
    const int normalHeight = panel->Height();
    view_->OnMenuCommand(CSinglePlayerMenu::kPlayers);
    Frames(30);
    EXPECT_TRUE(panel->IsEditing());
    EXPECT_GT(panel->Height(), normalHeight);
    Dump("edit");
    // No frames run before the checks below, so ending the edit has to restore the height at once.
    view_->OnPlayerPanelCommand(panel, CPlayerDlg::kEndEdit);
    EXPECT_FALSE(panel->IsEditing());
    EXPECT_EQ(panel->Height(), normalHeight);

    // b4, b5, b6, bxc7 and cxb8, promoting.
    const int moves[][4] = {{6, 1, 4, 1}, {4, 1, 3, 1}, {3, 1, 2, 1}, {2, 1, 1, 2}};
    for (const auto &m : moves) {
        // Each pass waits for White's move and the reply, since the next drag needs the pawn on
        // its new square and White to move.
        const int before = view_->Model().GetMoveCount();
        Drag(m[0], m[1], m[2], m[3]);
        ASSERT_TRUE(FramesUntil([&] { return view_->Model().GetMoveCount() == before + 2; }));
    }
    Drag(1, 2, 0, 1); // cxb8
    // Frames are run instead of waiting on the move count, because the piece has still to be
    // chosen.
    Frames(30);
    ASSERT_NE(view_->PromotionDialog(), nullptr);
    platform::Image promotion = Dump("promotion");
    CPane *dialog = view_->PromotionDialog();
    const int centreX = dialog->X() + dialog->Width() / 2, centreY = dialog->Y() + dialog->Height() / 2;
    // The earlier frame was taken with no dialog open, so it serves as the picture without the
    // choice.
    EXPECT_NE(Luma(promotion, centreX, centreY), Luma(moved, centreX, centreY)) << "the choice is drawn over the board";
}
