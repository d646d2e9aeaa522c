// The 3D board on the real device under Xvfb: objects made from the set,
// picking every square from the default camera, dragging and dropping,
// markers and the arrow, slides of every length, the camera keys, and one
// board owning the scene at a time.

#include "RealDisplay.h"
#include "board/BoardControl3d.h"
#include "chess/HistoryMove.h"
#include "display/scene/MeshObject.h"
#include "platform/Math3D.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

int Sq(const char *name) { return (8 - (name[1] - '0')) * 8 + (name[0] - 'a'); }

class Board3dTest : public RealDisplayTest {
protected:
    CBoardControl3d *Make(CChessModel *model = nullptr)
    {
        auto *b = Own(new CBoardControl3d(display_.get()));
        b->SetId(CBoardControl::kPaneId);
        b->SetParent(parent_);
        b->SetLayer(1);
        display_->AddPane(b);
        b->SeedTurns(7);
        const std::string set = testsets::Board3d(Res()), pieces = testsets::Pieces3d(Res());
        EXPECT_EQ(b->Create(set.c_str(), pieces.c_str(), model, 0), 1) << Log();
        return b;
    }
    CDX8Vars &Device() { return *display_->Device(); }
    CMeshObject *Object(int index) { return Device().Object(index); }
    // The screen point of a point of the scene.
    DisplayPoint Screen(double x, double y, double z)
    {
        platform::Viewport vp{0, 0, 1024, 768, float(Device().Scene().nearPlane), float(Device().Scene().farPlane)};
        platform::Vec3 p = platform::Vec3Project({float(x), float(y), float(z)}, vp, Device().ProjectionMatrix(),
                                                 Device().BuildViewMatrix(), platform::Matrix{});
        return {int(std::lround(p.x)), int(std::lround(p.y))};
    }
    DisplayPoint OnSquare(int square, double height = 0)
    {
        const CBoardGeometry3d &g = board_->Geometry();
        return Screen(g.SquareX(square), height, g.SquareZ(square));
    }
    // A frame tick for the board alone (no frame is drawn).
    void Tick(uint32_t ms)
    {
        now_ += ms;
        board_->ReceiveEvent(PaneEvent{WM_TIMER, intptr_t(now_), 0});
    }
    int VisibleMarkers()
    {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            n += Object(board_->LightMarker(i))->visible + Object(board_->DarkMarker(i))->visible;
        return n;
    }

    CBoardControl3d *board_ = nullptr, *other_ = nullptr;
};

} // namespace

TEST_F(Board3dTest, CreateStandsEveryPieceOnItsSquareAndTakesTheScene)
{
    board_ = Make();
    EXPECT_TRUE(board_->OwnsScene());
    EXPECT_TRUE(display_->Is3DScene());
    EXPECT_EQ(board_->GetType(), kPaneBoardControl3d);
    EXPECT_TRUE(board_->HitTest(1000, 700)) << "the whole screen";
    int placed = 0;
    for (int i = 0; i < CBoardControl3d::kRecords; ++i) {
        const auto &r = board_->Record(i);
        ASSERT_GE(r.object, 0);
        ASSERT_GE(r.square, 0);
        ++placed;
        CMeshObject *o = Object(r.object);
        EXPECT_TRUE(o->visible);
        EXPECT_FLOAT_EQ(o->position.x, float(board_->Geometry().SquareX(r.square)));
        EXPECT_FLOAT_EQ(o->position.z, float(board_->Geometry().SquareZ(r.square)));
        EXPECT_EQ(r.kind, board_->PieceKindAt(r.square / 8, r.square % 8));
        EXPECT_EQ(r.colour, board_->PieceColourAt(r.square / 8, r.square % 8));
        EXPECT_EQ(display_->GetObjectExtent(r.object), int(testsets::kPieceHeight[r.kind]));
    }
    EXPECT_EQ(placed, 32);
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
    for (int t = 0; t < CBoardControl3d::kTemplates; ++t)
        EXPECT_FALSE(Object(board_->Template(t).object)->visible) << "templates stay hidden";
    EXPECT_TRUE(Object(board_->BoardObject())->visible);
}

TEST_F(Board3dTest, EverySquareOfTheStartPositionIsPickedFromTheDefaultCamera)
{
    board_ = Make();
    for (int s = 0; s < 64; ++s) {
        const int kind = board_->PieceKindAt(s / 8, s % 8);
        const DisplayPoint p = OnSquare(s);
        Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, p);
        const std::vector<BoardEvent> events = Events();
        ASSERT_EQ(events.size(), 1u) << "square " << s;
        EXPECT_EQ(events[0], BoardEvent::Square(kind ? kBoardPiecePicked : kBoardSquarePressed, s / 8, s % 8))
            << "square " << s;
        Send(WM_LBUTTONUP, 0, p);
        const std::vector<BoardEvent> after = Events();
        if (kind)
            EXPECT_EQ(after,
                      (std::vector<BoardEvent>{BoardEvent::Move(kBoardPieceDropped, s / 8, s % 8, s / 8, s % 8)}))
                << "square " << s;
        else
            EXPECT_TRUE(after.empty()) << "no release events in 3D";
    }
}

TEST_F(Board3dTest, DragAndDropReportTheMoveAndThePieceStandsAsTheModelSays)
{
    board_ = Make();
    const int pawn = board_->RecordOnSquare(Sq("e2"));
    ASSERT_GE(pawn, 0);
    const DisplayPoint from = OnSquare(Sq("e2"), 26);
    Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, from);
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Square(kBoardPiecePicked, 6, 4)}));
    EXPECT_EQ(board_->DragIndex(), pawn);
    // Dragged to e4: the piece's foot goes under the pointer.
    const DisplayPoint to = OnSquare(Sq("e4"));
    Send(WM_MOUSEMOVE, platform::MK_LBUTTON, to);
    CMeshObject *o = Object(board_->Record(pawn).object);
    EXPECT_NEAR(o->position.z, board_->Geometry().SquareZ(Sq("e4")), 2.0);
    EXPECT_TRUE(Object(board_->FrameBar(0))->visible) << "the frame shows the square under the piece";
    EXPECT_NEAR(Object(board_->FrameBar(0))->position.z, board_->Geometry().SquareZ(Sq("e4")), 0.01);
    Send(WM_LBUTTONUP, 0, to);
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Move(kBoardPieceDropped, 6, 4, 4, 4)}));
    EXPECT_FALSE(Object(board_->FrameBar(0))->visible);
    // The model is unchanged: the pawn stands on e2 again.
    const int back = board_->RecordOnSquare(Sq("e2"));
    ASSERT_GE(back, 0);
    EXPECT_FLOAT_EQ(Object(board_->Record(back).object)->position.z, float(board_->Geometry().SquareZ(Sq("e2"))));

    // A drop off the board posts nothing.
    Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, OnSquare(Sq("g1"), 37));
    Events();
    Send(WM_MOUSEMOVE, platform::MK_LBUTTON, {1010, 20});
    Send(WM_LBUTTONUP, 0, {1010, 20});
    EXPECT_TRUE(Events().empty());
    EXPECT_GE(board_->RecordOnSquare(Sq("g1")), 0);
}

TEST_F(Board3dTest, APressTakesTheSquaresOwnPieceBeforeATallerMeshOverIt)
{
    // Points on the board plane down the middle of a square, from its near
    // edge to its far one, projected through the default camera.
    auto covered = [&](const char *square, const char *cover, DisplayPoint *out) {
        const CBoardGeometry3d &g = board_->Geometry();
        const int s = Sq(square), c = board_->RecordOnSquare(Sq(cover));
        if (c < 0)
            return false;
        for (int i = 1; i < 50; ++i) {
            const double z = g.SquareZ(s) - g.SquareSize() * (0.5 - i / 50.0);
            const DisplayPoint p = Screen(g.SquareX(s), 0, z);
            if (display_->PickObject(p) == board_->Record(c).object) {
                *out = p;
                return true;
            }
        }
        return false;
    };
    struct Case {
        const char *what;
        std::vector<const char *> moves;
        const char *pressed, *cover;
        BoardEvent expected;
    };
    const Case cases[] = {
        {"e2 holds its pawn: the pawn, not the king in front",
         {},
         "e2",
         "e1",
         BoardEvent::Square(kBoardPiecePicked, 6, 4)},
        {"e2 is empty: the king reaching over it",
         {"e2e4", "e7e5"},
         "e2",
         "e1",
         BoardEvent::Square(kBoardPiecePicked, 7, 4)},
        {"e3 is empty: the pawn reaching over it", {}, "e3", "e2", BoardEvent::Square(kBoardPiecePicked, 6, 4)},
    };
    std::vector<std::unique_ptr<CChessModel>> games; // outlive the boards shown on them
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CChessModel &game = *games.emplace_back(std::make_unique<CChessModel>());
        game.Reset();
        for (const char *text : c.moves) {
            ChessMoveClass move;
            ASSERT_TRUE(game.MakeMoveFromString(LongCoordinateNotation, text, move));
            ASSERT_TRUE(game.AddMove(HistoryMoveClass(move)));
        }
        if (board_) { // the board of the case before, which would be hit first
            Forget(board_);
            delete board_;
        }
        board_ = Make(&game);
        DisplayPoint p;
        ASSERT_TRUE(covered(c.pressed, c.cover, &p)) << c.cover << "'s mesh reaches over " << c.pressed;
        Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, p);
        EXPECT_EQ(Events(), std::vector<BoardEvent>{c.expected});
        Send(WM_LBUTTONUP, 0, p);
        Events();
    }

    // Held high on the pawn and let go just inside e4's near edge: it is
    // dropped on e4, where the pointer is.
    Forget(board_);
    delete board_;
    board_ = Make();
    const double size = board_->Geometry().SquareSize();
    Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, OnSquare(Sq("e2"), testsets::kPieceHeight[6] * 0.9));
    Events();
    const DisplayPoint nearEdge =
        Screen(board_->Geometry().SquareX(Sq("e4")), 0, board_->Geometry().SquareZ(Sq("e4")) - size * 0.4);
    Send(WM_MOUSEMOVE, platform::MK_LBUTTON, nearEdge);
    Send(WM_LBUTTONUP, 0, nearEdge);
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Move(kBoardPieceDropped, 6, 4, 4, 4)}));
}

TEST_F(Board3dTest, MarkersShowAtMostFourSquaresOfEachShadeAndOneArrow)
{
    board_ = Make();
    CBoardOverlay *o = board_->GetOverlay();
    o->Reset();
    // Five light squares (a8, c8, e8, g8, b7) and one dark one (b8).
    for (int s : {0, 2, 4, 6, 9})
        o->SetHighlight(s, 255);
    o->SetGhost(1, 0);
    Tick(16);
    EXPECT_EQ(VisibleMarkers(), 5);
    int lightShown = 0;
    for (int i = 0; i < 4; ++i)
        lightShown += Object(board_->LightMarker(i))->visible;
    EXPECT_EQ(lightShown, 4) << "the fifth light square gets no marker";
    EXPECT_FLOAT_EQ(Object(board_->DarkMarker(0))->position.x, float(board_->Geometry().SquareX(1)));

    o->AddArrow(Sq("e2"), Sq("e4"), 0);
    o->AddArrow(Sq("d7"), Sq("d5"), 0); // d7 has the lower index
    Tick(16);
    EXPECT_EQ(board_->ShownArrowFrom(), Sq("d7"));
    EXPECT_EQ(board_->ShownArrowTo(), Sq("d5"));
    EXPECT_TRUE(Object(board_->ArrowShaft())->visible);
    EXPECT_TRUE(Object(board_->ArrowHead())->visible);
    o->ClearArrows();
    Tick(16);
    EXPECT_FALSE(Object(board_->ArrowShaft())->visible);
    EXPECT_EQ(board_->ShownArrowFrom(), -1);
}

TEST_F(Board3dTest, SlidesOfEveryLengthArriveAtAnyFrameRate)
{
    board_ = Make();
    struct Case {
        const char *from, *to;
    } cases[] = {{"e2", "e2"}, {"e2", "e3"}, {"g1", "f3"}, {"a2", "a4"}, {"a1", "h8"}, {"h1", "a8"}, {"d1", "d8"}};
    for (double fps : {2000.0, 60.0, 5.0})
        for (const Case &c : cases) {
            CChessModel game;
            game.Reset();
            board_->SetModel(&game);
            Events();
            const int from = Sq(c.from), to = Sq(c.to);
            const int record = board_->RecordOnSquare(from);
            ASSERT_GE(record, 0);
            board_->AnimateMove(from / 8, from % 8, to / 8, to % 8);
            std::vector<BoardEvent> events = Events();
            double clock = now_;
            for (int frame = 0; frame < 100000 && events.empty(); ++frame) {
                clock += 1000.0 / fps;
                Tick(uint32_t(clock) - now_);
                EXPECT_FALSE(std::isnan(board_->LiftHeight()));
                events = Events();
            }
            ASSERT_EQ(events, (std::vector<BoardEvent>{
                                  BoardEvent::Move(kBoardMoveAnimated, from / 8, from % 8, to / 8, to % 8)}))
                << c.from << "-" << c.to << " at " << fps;
            EXPECT_EQ(board_->IsAnimating(), 0);
            CMeshObject *o = Object(board_->Record(record).object);
            EXPECT_FLOAT_EQ(o->position.x, float(board_->Geometry().SquareX(to)));
            EXPECT_FLOAT_EQ(o->position.y, 0);
            EXPECT_FLOAT_EQ(o->position.z, float(board_->Geometry().SquareZ(to)));
            board_->SetModel(nullptr);
        }
}

TEST_F(Board3dTest, CaptureLiftsToTheCapturedPieceAndItDisappears)
{
    CChessModel game;
    game.Reset();
    for (const char *text : {"e2e4", "d7d5"}) {
        ChessMoveClass m;
        ASSERT_TRUE(game.MakeMoveFromString(LongCoordinateNotation, text, m));
        ASSERT_TRUE(game.AddMove(HistoryMoveClass(m)));
    }
    board_ = Make(&game);
    const int pawn = board_->RecordOnSquare(Sq("e4")), victim = board_->RecordOnSquare(Sq("d5"));
    board_->AnimateMove(4, 4, 3, 3);
    float highest = 0;
    for (int i = 0; i < 500 && board_->IsAnimating(); ++i) {
        Tick(10);
        highest = std::max(highest, board_->LiftHeight());
    }
    EXPECT_FLOAT_EQ(highest, testsets::kPieceHeight[6]) << "lifted to the captured pawn's height";
    EXPECT_FALSE(Object(board_->Record(victim).object)->visible);
    EXPECT_TRUE(Object(board_->Record(pawn).object)->visible);
    // Refresh during a slide ends it at once.
    board_->AnimateMove(7, 6, 5, 5);
    Tick(10);
    Tick(10);
    EXPECT_EQ(board_->IsAnimating(), 1);
    Events();
    board_->Refresh();
    EXPECT_EQ(board_->IsAnimating(), 0);
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Move(kBoardMoveAnimated, 7, 6, 5, 5)}));
}

TEST_F(Board3dTest, RandomTurnsStayWithinAQuarterTurnOfTheirBase)
{
    board_ = Make();
    for (int round = 0; round < 20; ++round) {
        board_->ClearPieces();
        ASSERT_EQ(board_->LoadPieces(), 1);
        board_->Refresh();
        for (int i = 0; i < CBoardControl3d::kRecords; ++i) {
            const auto &r = board_->Record(i);
            const double base = r.kind == 4 || r.kind == 5 ? 7.85375 : 3.1415;
            EXPECT_GE(r.yaw, base - 0.3925 - 1e-5);
            EXPECT_LE(r.yaw, base + 0.3925 + 1e-5);
            EXPECT_FLOAT_EQ(Object(r.object)->rotation.y, r.yaw);
        }
    }
    EXPECT_DOUBLE_EQ(CBoardControl3d::PieceYaw(1, 0), 3.1415 - 0.3925);
    EXPECT_DOUBLE_EQ(CBoardControl3d::PieceYaw(5, 1), 7.85375 + 0.3925);
}

// The camera turned with the right button when its hold is taken the same
// ways - a box opens and takes the mouse (the game's end is told so),
// another pane takes it - stops following the pointer by the next frame
// and keeps the turn it had: the pointer moving on with the button up
// turns nothing, nor does the release that reaches the board late.
TEST_F(Board3dTest, ACameraTurnWhoseHoldIsTakenStopsWhereItWas)
{
    board_ = Make();
    const float *values = Device().Scene().cameraValues;
    auto camera = [&] { return std::vector<float>(values, values + 4); };
    struct Case {
        const char *what;
        std::function<void()> takeHold;
    };
    const Case cases[] = {
        {"a box opens and takes the mouse", [&] { display_->ReleaseCapture(); }},
        {"another pane takes the mouse", [&] { display_->SetCapture(parent_); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DisplayPoint press{512, 500};
        const std::vector<float> before = camera();
        const platform::Vec3 eye = Device().Eye();
        Send(WM_RBUTTONDOWN, platform::MK_RBUTTON, press);
        Send(WM_MOUSEMOVE, platform::MK_RBUTTON, {press.x, press.y + 60});
        ASSERT_TRUE(Device().CameraDragging());
        ASSERT_FALSE(Device().Eye() == eye) << "the drag turns the camera";
        const platform::Vec3 turned = Device().Eye();

        c.takeHold();
        Tick(10);
        EXPECT_FALSE(Device().CameraDragging()) << "the turn ended by the next frame";
        EXPECT_NE(camera(), before) << "and was kept";
        EXPECT_NE(display_->GetCapturePane(), board_);
        const std::vector<float> kept = camera();

        Send(WM_MOUSEMOVE, 0, {press.x, press.y + 150});
        EXPECT_TRUE(Device().Eye() == turned) << "the pointer moved on with the button up";
        Send(WM_RBUTTONUP, 0, {press.x, press.y + 150});
        Tick(10);
        EXPECT_EQ(camera(), kept) << "the release came late";
        EXPECT_TRUE(Device().Eye() == turned);
        display_->ReleaseCapture();

        // A right click without a drag turns nothing either.
        Send(WM_RBUTTONDOWN, platform::MK_RBUTTON, press);
        Send(WM_RBUTTONUP, 0, press);
        EXPECT_EQ(camera(), kept) << "a right click";
    }
}

// A camera turn is kept once, when its drag ends, whatever comes during it.
// The pointer back on its pressed pixel turns nothing: a drag that comes
// back, and a click whose pointer moves within its pixel of the frame (full
// screen scales the frame by 1.25, so a jitter of one screen pixel often
// does), which added the last drag's turn again. A zoom, a move or the other
// side during the drag keep its turn. Each row ends as its plain sequence
// does: the camera values, the eye and the view, and the next drag's first
// step, where a turn added twice made the board jump.
TEST_F(Board3dTest, ACameraTurnIsKeptOnceWhateverComesDuringIt)
{
    board_ = Make();
    CSceneSettings &scene = Device().Scene();
    const std::vector<float> startValues(scene.cameraValues, scene.cameraValues + 4);
    const double startDistance = scene.cameraDistance;
    struct Camera {
        std::vector<float> values;
        double distance = 0;
        platform::Vec3 eye, nextEye;
        platform::Matrix view, nextView;
    };
    const DisplayPoint press{512, 500}, turned{512, 560}, next{700, 400};
    auto down = [&](DisplayPoint p) { Send(WM_RBUTTONDOWN, platform::MK_RBUTTON, p); };
    auto to = [&](DisplayPoint p) { Send(WM_MOUSEMOVE, platform::MK_RBUTTON, p); };
    auto up = [&](DisplayPoint p) { Send(WM_RBUTTONUP, 0, p); };
    auto turn = [&] {
        down(press);
        to(turned);
        up(turned);
    };
    auto wheel = [&] { Send(WM_MOUSEWHEEL, intptr_t(uint32_t(uint16_t(-platform::WHEEL_DELTA)) << 16), turned); };
    auto key = [&] {
        board_->ReceiveEvent(PaneEvent{WM_KEYDOWN, platform::VK_UP, 0});
        board_->ReceiveEvent(PaneEvent{WM_KEYUP, platform::VK_UP, 0});
    };
    auto start = [&] {
        std::copy(startValues.begin(), startValues.end(), scene.cameraValues);
        scene.cameraDistance = startDistance;
        board_->SetWhiteOnTop(0);
    };
    auto take = [&] {
        Camera c;
        c.values.assign(scene.cameraValues, scene.cameraValues + 4);
        c.distance = scene.cameraDistance;
        c.eye = Device().Eye();
        c.view = Device().BuildViewMatrix();
        down(next);
        to({next.x + 4, next.y + 3});
        c.nextEye = Device().Eye();
        c.nextView = Device().BuildViewMatrix();
        up({next.x + 4, next.y + 3});
        return c;
    };
    auto near = [](const char *what, double got, double want) {
        EXPECT_NEAR(got, want, 1e-5 * std::max(1.0, std::abs(want))) << what;
    };
    auto same = [&](const platform::Vec3 &got, const platform::Vec3 &want, const char *what) {
        near(what, got.x, want.x);
        near(what, got.y, want.y);
        near(what, got.z, want.z);
    };
    auto sameView = [&](const platform::Matrix &got, const platform::Matrix &want, const char *what) {
        for (int i = 0; i < 16; ++i)
            near(what, got.m[i], want.m[i]);
    };
    struct Row {
        const char *what;
        std::function<void()> events, plain;
    };
    const Row rows[] = {
        {"a click whose pointer moves within its pixel, after a turn",
         [&] {
             turn();
             down(press);
             to(press);
             up(press);
         },
         turn},
        {"a drag that comes back to its pressed pixel",
         [&] {
             down(press);
             to(turned);
             to(press);
             up(press);
         },
         [] {}},
        {"the wheel during a turn",
         [&] {
             down(press);
             to(turned);
             wheel();
             up(turned);
         },
         [&] {
             turn();
             wheel();
         }},
        {"an arrow key during a turn",
         [&] {
             down(press);
             to(turned);
             key();
             up(turned);
         },
         [&] {
             turn();
             key();
         }},
        {"the board turned to black's side during a turn",
         [&] {
             down(press);
             to(turned);
             board_->SetWhiteOnTop(1);
             up(turned);
         },
         [&] {
             turn();
             board_->SetWhiteOnTop(1);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        start();
        row.plain();
        const Camera want = take();
        start();
        row.events();
        ASSERT_FALSE(Device().CameraDragging());
        const Camera got = take();
        for (int i = 0; i < 4; ++i)
            near("camera value", got.values[i], want.values[i]);
        near("distance", got.distance, want.distance);
        same(got.eye, want.eye, "the eye after the release");
        sameView(got.view, want.view, "the view after the release");
        same(got.nextEye, want.nextEye, "the eye at the next drag's first step");
        sameView(got.nextView, want.nextView, "the view at the next drag's first step");
    }
}

TEST_F(Board3dTest, KeysMoveTurnAndZoomTheCamera)
{
    board_ = Make();
    CSceneSettings &scene = Device().Scene();
    struct Case {
        bool shift, ctrl;
        double distance, offsetY;
        const char *what;
    } cases[] = {{true, false, -15 * 0.333, 0, "Shift+Up zooms in"},
                 {false, true, 0, 5, "Ctrl+Up turns the camera"},
                 {true, true, 0, 0, "Shift+Ctrl+Up does nothing"}};
    for (const Case &c : cases) {
        const double distance = scene.cameraDistance, offset = scene.viewOffset[1];
        if (c.shift)
            board_->ReceiveEvent(PaneEvent{WM_KEYDOWN, platform::VK_SHIFT, 0});
        if (c.ctrl)
            board_->ReceiveEvent(PaneEvent{WM_KEYDOWN, platform::VK_CONTROL, 0});
        board_->ReceiveEvent(PaneEvent{WM_KEYDOWN, platform::VK_UP, 0});
        EXPECT_NEAR(scene.cameraDistance - distance, c.distance, 1e-6) << c.what;
        EXPECT_NEAR(scene.viewOffset[1] - offset, c.offsetY, 1e-6) << c.what;
        board_->ReceiveEvent(PaneEvent{WM_KEYUP, platform::VK_UP, 0});
    }
}

TEST_F(Board3dTest, ASecondBoardTakesTheSceneAndTheFirstLetsItsObjectsAlone)
{
    board_ = Make();
    other_ = Make();
    EXPECT_TRUE(other_->OwnsScene());
    EXPECT_FALSE(board_->OwnsScene());
    // The first board's slots may hold the second's objects now: it keeps
    // away from them.
    std::vector<float> before;
    for (int i = 0; i < CBoardControl3d::kRecords; ++i)
        before.push_back(Object(other_->Record(i).object)->position.x);
    board_->Refresh();
    board_->AnimateMove(6, 4, 4, 4);
    EXPECT_EQ(Events().size(), 1u) << "nothing to slide";
    for (int i = 0; i < CBoardControl3d::kRecords; ++i)
        EXPECT_FLOAT_EQ(Object(other_->Record(i).object)->position.x, before[size_t(i)]);
    EXPECT_EQ(board_->Record(0).object, -1);
    Forget(board_);
    delete board_;
    board_ = nullptr;
    EXPECT_TRUE(other_->OwnsScene()) << "deleting the first board leaves the scene alone";
    EXPECT_TRUE(display_->Is3DScene());
    Forget(other_);
    delete other_;
    other_ = nullptr;
    EXPECT_FALSE(display_->Is3DScene());
}

TEST_F(Board3dTest, TheFrameForBlacksSideIsShownWhileTheCameraIsThere)
{
    // The twin frame of the set: here the queen's box, so it can be told
    // from the frame by its height.
    namespace fs = std::filesystem;
    const fs::path set = Res() / "Sets" / "Wood3d";
    fs::copy_file(Res() / "Sets" / "Boxes3d" / "queen.x", set / "frame_r.x");
    std::string ini;
    {
        std::ifstream in(set / "board.ini");
        ini.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t model = ini.find("model=frame.x\n");
    ASSERT_NE(model, std::string::npos);
    ini.insert(model, "flippedmodel=frame_r.x\n");
    std::ofstream(set / "board.ini", std::ios::trunc) << ini;
    board_ = Make();
    const float frame = display_->GetObjectExtent(board_->BoardObject());
    EXPECT_EQ(frame, 19.0f);
    board_->SetWhiteOnTop(1);
    EXPECT_EQ(display_->GetObjectExtent(board_->BoardObject()), testsets::kPieceHeight[2]);
    board_->SetWhiteOnTop(0);
    EXPECT_EQ(display_->GetObjectExtent(board_->BoardObject()), frame);
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();

    // A twin that cannot be loaded: black's side keeps the frame, and says so.
    fs::remove(set / "frame_r.x");
    other_ = Make();
    other_->SetWhiteOnTop(1);
    EXPECT_EQ(display_->GetObjectExtent(other_->BoardObject()), frame);
    EXPECT_TRUE(Object(other_->BoardObject())->visible);
    EXPECT_NE(Log().find("frame_r.x"), std::string::npos) << Log();
}

// A piece held over another square while the hand loses its hold - a box or
// dialog opens and takes the mouse (the game's end is told that way),
// another pane takes it, or the view calls the drag off - stands again
// where the model has it by the next frame, no longer lit as the piece
// under the pointer, and nothing is dropped: the
// pointer moving on without the button, and the release that reaches the
// board late, move and report nothing.
TEST_F(Board3dTest, APieceHeldWhenItsHoldIsTakenStandsAgainWhereTheGameHasIt)
{
    CChessModel game;
    game.Reset();
    for (const char *text : {"d2d4", "d7d5"}) {
        ChessMoveClass m;
        ASSERT_TRUE(game.MakeMoveFromString(LongCoordinateNotation, text, m));
        ASSERT_TRUE(game.AddMove(HistoryMoveClass(m)));
    }
    board_ = Make(&game);
    // "" when every piece object stands on its square as the game has it
    // and no other is shown; else the first difference.
    auto difference = [&]() -> std::string {
        if (board_->DragIndex() >= 0)
            return "a piece is still in the hand";
        int shown = 0;
        for (int i = 0; i < CBoardControl3d::kRecords; ++i) {
            const auto &r = board_->Record(i);
            CMeshObject *o = r.object >= 0 ? Object(r.object) : nullptr;
            if (!o || !o->visible)
                continue;
            ++shown;
            const std::string where = "record " + std::to_string(i) + " on square " + std::to_string(r.square);
            if (r.square < 0 || r.kind != board_->PieceKindAt(r.square / 8, r.square % 8) ||
                r.colour != board_->PieceColourAt(r.square / 8, r.square % 8))
                return where + " is not the game's piece there";
            if (o->position.x != float(board_->Geometry().SquareX(r.square)) || o->position.y != 0 ||
                o->position.z != float(board_->Geometry().SquareZ(r.square)))
                return where + " stands off its square";
        }
        return shown == 32 ? "" : std::to_string(shown) + " pieces shown";
    };
    struct Case {
        const char *what;
        std::function<void()> takeHold;
    };
    const Case cases[] = {
        {"a dialog opens and takes the mouse", [&] { display_->ReleaseCapture(); }},
        {"another pane takes the mouse", [&] { display_->SetCapture(parent_); }},
        {"the drag is called off", [&] { board_->CancelDrag(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int pawn = board_->RecordOnSquare(Sq("d4"));
        ASSERT_GE(pawn, 0);
        auto glow = [&] { return Object(board_->Record(pawn).object)->stages[0].material.emissive.r; };
        Send(WM_MOUSEMOVE, 0, OnSquare(Sq("d4"), 20));
        ASSERT_GT(glow(), 0) << "lit under the pointer";
        Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, OnSquare(Sq("d4"), 20));
        const DisplayPoint over = OnSquare(Sq("d5"));
        Send(WM_MOUSEMOVE, platform::MK_LBUTTON, over);
        ASSERT_EQ(board_->DragIndex(), pawn);
        ASSERT_NEAR(Object(board_->Record(pawn).object)->position.z, board_->Geometry().SquareZ(Sq("d5")), 2.0);
        ASSERT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Square(kBoardPiecePicked, 4, 3)}));

        c.takeHold();
        Tick(10);
        EXPECT_EQ(difference(), "") << "the frame after the hold was lost";
        EXPECT_FALSE(Object(board_->FrameBar(0))->visible) << "no square is framed";
        EXPECT_NE(display_->GetCapturePane(), board_) << "the board let go of the mouse";
        EXPECT_EQ(glow(), 0) << "its light went with the drag";

        Send(WM_MOUSEMOVE, 0, OnSquare(Sq("f6")));
        Send(WM_LBUTTONUP, 0, OnSquare(Sq("f6")));
        Tick(10);
        EXPECT_EQ(difference(), "") << "after the pointer moved on and the button came up";
        EXPECT_TRUE(Events().empty()) << "nothing dropped";
        display_->ReleaseCapture();
    }
}
