// The move-information window opens where it hides nothing the player
// reads of the board: on the flat board (moved up, or its full-size set
// giving way to its small twin), the perspective board (whose back row
// stands low, so the window docks above it between the player panels) and
// the 3D board (its scene drawn smaller), in a window of the design size and
// in larger ones. The board's footprint is what the board itself reports
// where it draws now: its squares, its frame with the file letters and rank
// numbers, its back row's pieces. No window of the view (the move
// information, the captured pieces, the move list, the player panels) lies
// over it, every square stays on the screen, and closing the window gives
// the board its own place back.

#include "board/BoardControl.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "display/Display.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "ui/RootPane.h"
#include "ui/dialogs/TabbedDialog.h"
#include "ui/testing/GameWindow.h"
#include "views/GameViewWindows.h"
#include "views/PlayerDlg.h"
#include "views/SinglePlayerGameView.h"
#include "views/SinglePlayerMenu.h"
#include "views/dialogs/SetChooserDlg.h"
#include "views/screens/MainScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Corners = std::array<DisplayPoint, 4>;

// Every square's screen corners as the board reports them.
std::vector<Corners> SquaresOf(CBoardControl *board)
{
    std::vector<Corners> squares;
    for (int square = 0; square < 64; ++square) {
        Corners c;
        if (!board->SquareCorners(square / 8, square % 8, c.data()))
            return {};
        squares.push_back(c);
    }
    return squares;
}

bool SameSquares(const std::vector<Corners> &a, const std::vector<Corners> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 4; ++k)
            if (a[i][k].x != b[i][k].x || a[i][k].y != b[i][k].y)
                return false;
    return true;
}

bool Overlap(const DisplayRect &a, const DisplayRect &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

DisplayRect RectOf(const CPane *pane)
{
    return {pane->X(), pane->Y(), pane->X() + pane->Width(), pane->Y() + pane->Height()};
}

std::string Describe(const DisplayRect &r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

std::string SquareName(int square) { return {char('a' + square % 8), char('8' - square / 8)}; }

struct WindowSize {
    int width, height;
};

struct BoardKind {
    const char *what;
    int command; // the set chooser's board-kind command
};

const BoardKind kBoards[] = {
    {"flat", CSetChooserDlg::kMode2d},
    {"perspective", CSetChooserDlg::kModePerspective},
    {"3D", CSetChooserDlg::kMode3d},
};

// The perspective board's coordinates and back row, in design pixels at its
// own place, as the backdrop shows them: the rank numbers reach x 124 and
// 901, the file letters y 722, the king's cross y 147.
constexpr DisplayRect kPerspectiveReadable{124, 147, 901, 722};

} // namespace

TEST(MoveInfoRoom, NoWindowCoversTheBoardOrItsCoordinatesOnAnyBoardInWindowsOfEverySize)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
    for (const WindowSize size : {WindowSize{1024, 768}, WindowSize{1280, 1024}, WindowSize{1600, 900}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const auto root = scratch::MakeTempGameFolder("moveinfo");
        platform::MessagePump pump;
        std::unique_ptr<platform::Window> window;
        std::unique_ptr<CDisplay> display;
        ASSERT_NO_FATAL_FAILURE(scratch::OpenGameWindow(root,
                                                        "[3dSettings]\nmultisample=0\n32bit_color=1\n"
                                                        "[SinglePlayerGameView]\nViewMode=pers\n",
                                                        "moveinfo", pump, window, display, {}, {}, size.width,
                                                        size.height));
        display->AppIni()->SetValue("App", "Engine", "");
        auto *screen = new CMainScreen(display.get());
        display->AddPane(screen);
        ASSERT_EQ(screen->Launch(CMainScreen::kLaunchGame), 1);
        CSinglePlayerGameView *view = screen->GameView();
        ASSERT_NE(view, nullptr);
        const int screenWidth = display->Width(), screenHeight = display->Height();

        for (const BoardKind &kind : kBoards) {
            SCOPED_TRACE(kind.what);
            view->OnSetChooserCommand(kind.command);
            scratch::RunFrames(pump, *display, 2);
            ASSERT_NE(view->Board(), nullptr);
            const std::vector<Corners> own = SquaresOf(view->Board());
            ASSERT_EQ(own.size(), 64u);
            const DisplayRect ownFootprint = view->Board()->FootprintBounds();
            if (kind.command == CSetChooserDlg::kModePerspective) {
                EXPECT_TRUE(ownFootprint.left <= kPerspectiveReadable.left &&
                            ownFootprint.top <= kPerspectiveReadable.top &&
                            ownFootprint.right >= kPerspectiveReadable.right &&
                            ownFootprint.bottom >= kPerspectiveReadable.bottom)
                    << "the footprint " << Describe(ownFootprint) << " holds the coordinates and the back row";
            }
            // The side windows as a fresh game shows them.
            for (int id : {CGameViewWindows::kCapturedId, CGameViewWindows::kMoveListId})
                view->Windows().Bring(id);

            // Opened as the player opens it: the Info menu's command.
            static_cast<CTacticalView *>(view)->OnMenuCommand(CSinglePlayerMenu::kMoveInformation);
            scratch::RunFrames(pump, *display, 2);
            CTabbedDialog *info = view->MoveInfo();
            ASSERT_NE(info, nullptr);
            ASSERT_TRUE(info->IsVisible());
            const DisplayRect box{info->X(), info->Y(), info->X() + info->Width(), info->Y() + info->Height()};
            EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= screenWidth && box.bottom <= screenHeight)
                << "the window lies on the screen";
            const std::vector<Corners> shown = SquaresOf(view->Board());
            ASSERT_EQ(shown.size(), 64u);
            const std::vector<DisplayRect> footprint = view->Board()->Footprint();
            ASSERT_FALSE(footprint.empty());
            const std::pair<const char *, const CPane *> windows[] = {
                {"Move Info", info},
                {"Captured", view->CapturedView()},
                {"Moves", view->MoveList()},
                {"player panel 1", view->PlayerPanel1()},
                {"player panel 2", view->PlayerPanel2()},
            };
            for (const auto &[name, pane] : windows) {
                ASSERT_NE(pane, nullptr) << name;
                EXPECT_TRUE(pane->IsVisible()) << name;
                for (const DisplayRect &part : footprint)
                    EXPECT_FALSE(Overlap(RectOf(pane), part))
                        << name << " " << Describe(RectOf(pane)) << " covers " << Describe(part) << " of the board";
            }
            const DisplayRect bounds = view->Board()->FootprintBounds();
            EXPECT_TRUE(bounds.top >= 0 && bounds.bottom <= screenHeight)
                << "the footprint " << Describe(bounds) << " is on the screen";
            for (int square = 0; square < 64; ++square) {
                DisplayRect r{screenWidth, screenHeight, 0, 0};
                for (const DisplayPoint &p : shown[size_t(square)]) {
                    r.left = std::min(r.left, p.x), r.right = std::max(r.right, p.x);
                    r.top = std::min(r.top, p.y), r.bottom = std::max(r.bottom, p.y);
                }
                EXPECT_TRUE(r.right <= box.left || r.left >= box.right || r.bottom <= box.top || r.top >= box.bottom)
                    << SquareName(square) << " (" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom
                    << ") lies under the window";
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= screenWidth && r.bottom <= screenHeight)
                    << SquareName(square) << " is off the screen";
            }

            // Closed with its close button: the board is where it was.
            PaneEvent closed{UM_DIALOG_CLOSED, CTacticalView::kMoveInfoId, 1};
            view->ReceiveEvent(closed);
            scratch::RunFrames(pump, *display, 2);
            EXPECT_FALSE(info->IsVisible());
            EXPECT_TRUE(SameSquares(SquaresOf(view->Board()), own)) << "the board is back at its own place";
        }
        delete screen;
        scratch::CloseGameWindow(root, window, display);
    }
}
