// The game against the computer on the 3D board, on the real device (under
// Xvfb) and the test's clocks: the d4 pawn held over d5 when the flag
// falls. The Game Over box takes the mouse; in that frame the pawn stands
// on d4 again as the game has it, the pointer moving on without the button
// carries nothing, and the release is no move.

#include "board/BoardControl3d.h"
#include "chess/GameTimer.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "display/scene/MeshObject.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "ui/RootPane.h"
#include "ui/testing/GameWindow.h"
#include "views/SinglePlayerGameView.h"
#include "views/screens/MainScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

uint32_t g_dragEndChessNow = 1000;
uint32_t DragEndChessClock() { return g_dragEndChessNow; }

class DragEnd3dTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        root_ = scratch::MakeTempGameFolder("dragend3d");
        ASSERT_FALSE(root_.empty());
        setenv("STANDIN_MOVES", "d7d5", 1);
        CGameTimer::SetTickSource(DragEndChessClock);
        // Frames as fast as they are made: the test's clock says how much
        // time each one stands for.
        platform::GLDevice::SetPacing(false);
        auto procedure = [this](const platform::WindowMessage &m) -> intptr_t {
            if (display_ && (m.message == platform::UM_ENGINE_DATA || m.message == platform::UM_QUEUE_WAKE)) {
                PaneEvent e{int(m.message), intptr_t(m.wParam), m.lParam};
                display_->ReceiveEvent(&e);
            }
            return 0;
        };
        RootPaneServices services;
        services.tickCount = [this] { return now_; };
        ASSERT_NO_FATAL_FAILURE(scratch::OpenGameWindow(root_,
                                                        "[3dSettings]\nmultisample=0\n32bit_color=1\n"
                                                        "[SinglePlayerGameView]\nViewMode=3d\n"
                                                        "TCType=2\nTCMinsPerGame=1,0,1,0\n",
                                                        "dragend3d", pump_, window_, display_, services, procedure));
        display_->AppIni()->SetValue("App", "Engine", VC_PLAYING_ENGINE);
        screen_ = new CMainScreen(display_.get());
        display_->AddPane(screen_);
        ASSERT_EQ(screen_->Launch(CMainScreen::kLaunchGame), 1);
        view_ = screen_->GameView();
        ASSERT_NE(view_, nullptr);
        board_ = dynamic_cast<CBoardControl3d *>(view_->Board());
        ASSERT_NE(board_, nullptr) << "the 3D board";
    }
    void TearDown() override
    {
        delete screen_;
        scratch::CloseGameWindow(root_, window_, display_);
        CGameTimer::SetTickSource(nullptr);
        platform::GLDevice::SetPacing(true);
        unsetenv("STANDIN_MOVES");
    }

    // One frame ten milliseconds on, on both clocks; the window's messages
    // (the engine's wake-ups) first.
    void Frame()
    {
        now_ += 10;
        g_dragEndChessNow += 10;
        scratch::RunFrames(pump_, *display_, 1);
    }
    // Frames `ms` apart until the condition holds (the engine runs on its
    // own time; a slide needs fewer frames drawn in longer steps).
    template <class F> bool FramesUntil(F condition, uint32_t ms = 10)
    {
        return scratch::RunFramesUntil(
            pump_, *display_,
            [&] {
                now_ += ms;
                g_dragEndChessNow += ms;
                return condition();
            },
            3000);
    }
    void Send(int message, intptr_t wParam, DisplayPoint p)
    {
        PaneEvent e{message, wParam, PackPoint(p.x, p.y)};
        display_->ReceiveEvent(&e);
        display_->Queue().Dispatch();
    }
    // The middle of a square ("d4") on the screen.
    DisplayPoint Centre(const char *square)
    {
        DisplayPoint c[4];
        EXPECT_TRUE(board_->SquareCorners(8 - (square[1] - '0'), square[0] - 'a', c));
        return {(c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4};
    }
    // The piece on `from` pressed and carried over `over`, the button down.
    void Hold(const char *from, const char *over)
    {
        const DisplayPoint a = Centre(from), b = Centre(over);
        Send(WM_MOUSEMOVE, 0, a);
        Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, a);
        for (int i = 1; i <= 6; ++i) {
            Send(WM_MOUSEMOVE, platform::MK_LBUTTON, {a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6});
            Frame();
        }
    }
    // "" when every piece object stands on its square as the game has it,
    // none is in the hand and no other is shown; else the first difference.
    std::string DifferenceFromModel()
    {
        if (board_->DragIndex() >= 0)
            return "a piece is still in the hand";
        int shown = 0, pieces = 0;
        for (int s = 0; s < 64; ++s)
            pieces += board_->PieceKindAt(s / 8, s % 8) != 0;
        for (int i = 0; i < CBoardControl3d::kRecords; ++i) {
            const CBoardControl3d::PieceObject &r = board_->Record(i);
            CMeshObject *o = r.object >= 0 ? display_->Device()->Object(r.object) : nullptr;
            if (!o || !o->visible)
                continue;
            ++shown;
            const std::string where = "the piece of record " + std::to_string(i);
            if (r.square < 0 || r.kind != board_->PieceKindAt(r.square / 8, r.square % 8) ||
                r.colour != board_->PieceColourAt(r.square / 8, r.square % 8))
                return where + " is not the game's piece on its square";
            if (o->position.x != float(board_->Geometry().SquareX(r.square)) || o->position.y != 0 ||
                o->position.z != float(board_->Geometry().SquareZ(r.square)))
                return where + " stands off its square " + std::to_string(r.square);
        }
        return shown == pieces ? "" : std::to_string(shown) + " pieces shown for " + std::to_string(pieces);
    }

    fs::path root_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    CMainScreen *screen_ = nullptr;
    CSinglePlayerGameView *view_ = nullptr;
    CBoardControl3d *board_ = nullptr;
    uint32_t now_ = 1000;
};

} // namespace

TEST_F(DragEnd3dTest, APieceHeldWhenTheFlagFallsStandsAgainWhereTheGameHasIt)
{
    ASSERT_TRUE(FramesUntil([&] { return view_->EngineGame().IsSetUp(); }));
    Hold("d2", "d4");
    Send(WM_LBUTTONUP, 0, Centre("d4"));
    ASSERT_TRUE(FramesUntil([&] { return view_->Model().GetMoveCount() == 2 && !board_->IsAnimating(); }, 100))
        << "1. d4 d5";
    ASSERT_EQ(board_->PieceKindAt(3, 3), chess::kPawn);

    Hold("d4", "d5");
    ASSERT_GE(board_->DragIndex(), 0) << "the pawn is in the hand";
    g_dragEndChessNow += 61000;
    ASSERT_TRUE(FramesUntil([&] { return view_->Root()->MessageBoxPane() != nullptr; })) << "the flag fell";
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusWhiteOutOfTime);
    EXPECT_EQ(DifferenceFromModel(), "") << "in the frame that showed the Game Over box";

    Send(WM_LBUTTONUP, 0, Centre("d5"));
    Send(WM_MOUSEMOVE, 0, Centre("f6"));
    Frame();
    EXPECT_EQ(DifferenceFromModel(), "") << "after the button came up and the pointer moved on";
    EXPECT_EQ(view_->Model().GetMoveCount(), 2) << "no move";
}
