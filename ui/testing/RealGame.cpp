#include "ui/testing/RealGame.h"

#include "platform/process/ChildProcess.h"
#include "ui/testing/ScratchGameFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace scratch {

namespace {

constexpr int kDesignWidth = 1024, kDesignHeight = 768;

// The game built with AddressSanitizer runs several times slower than the
// optimised one: the limits of every wait (never reached when all is well)
// stretch with it. The calm that tells a settled screen does not: a clock
// on screen changes every second however fast the game runs.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif
constexpr const char *kWindowTitle = "Vornal Chess Demo";

// The full path of a program on PATH; empty when there is none.
std::string ProgramOnPath(const char *name)
{
    const char *path = std::getenv("PATH");
    std::string rest = path ? path : "";
    size_t at = 0;
    while (at <= rest.size()) {
        size_t end = rest.find(':', at);
        if (end == std::string::npos)
            end = rest.size();
        const std::string candidate = rest.substr(at, end - at) + "/" + name;
        if (end > at && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return {};
}

} // namespace

// The test's own connection to the server.
struct RealGame::X {
    Display *display = nullptr;
    ~X()
    {
        if (display)
            XCloseDisplay(display);
    }

    // The game's top-level window: mapped and titled as the game titles it.
    ::Window GameWindow() const
    {
        ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, found = 0;
        unsigned count = 0;
        if (!XQueryTree(display, root, &root, &parent, &children, &count))
            return 0;
        for (unsigned i = count; i-- > 0 && !found;) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable)
                continue;
            char *name = nullptr;
            if (XFetchName(display, children[i], &name) && name) {
                if (std::string(name) == kWindowTitle)
                    found = children[i];
                XFree(name);
            }
        }
        if (children)
            XFree(children);
        return found;
    }
};

uint32_t RealGame::Shot::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const uint8_t *p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

double RealGame::Shot::DifferenceIn(const Shot &other, int x0, int y0, int x1, int y1) const
{
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min({y1, height, other.height}); y += 2)
        for (int x = std::max(0, x0); x < std::min({x1, width, other.width}); x += 2) {
            const uint32_t a = At(x, y), b = other.At(x, y);
            for (int shift : {16, 8, 0})
                sum += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
            n += 3;
        }
    return n ? sum / n : 0;
}

RealGame::RealGame() = default;

RealGame::~RealGame()
{
    if (game_ && Running())
        Stop();
    game_.reset();
    x_.reset();
    StopServer();
    if (!dir_.empty()) {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
}

bool RealGame::StartServer(const Options &options)
{
    // The server chooses a free display number and writes it on the pipe:
    // no two runs can take the same one.
    platform::ChildOptions server;
    server.program = ProgramOnPath("Xvfb");
    server.arguments = {"-displayfd",
                        "1",
                        "-screen",
                        "0",
                        std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) + "x24",
                        "-nolisten",
                        "tcp",
                        "-noreset"};
    server.joinStandardError = false;
    server_ = std::make_unique<platform::ChildProcess>();
    std::string why;
    if (!server_->Start(server, &why)) {
        ADD_FAILURE() << "cannot start Xvfb: " << why;
        return false;
    }
    std::string number;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        if (!server_->WaitReadable(200))
            continue;
        char buffer[32];
        const long n = server_->Read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, size_t(n));
    }
    if (number.find('\n') == std::string::npos) {
        ADD_FAILURE() << "Xvfb named no display";
        return false;
    }
    displayName_ = ":" + number.substr(0, number.find('\n'));
    x_ = std::make_unique<X>();
    x_->display = XOpenDisplay(displayName_.c_str());
    // A window that goes while it is being looked at is no reason to end
    // the test program (Xlib's default handler would).
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    if (!x_->display) {
        ADD_FAILURE() << "cannot open " << displayName_;
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x_->display, &event, &error, &major, &minor)) {
        skipped_ = true;
        return false;
    }
    return true;
}

void RealGame::StopServer()
{
    if (!server_)
        return;
    server_->Kill(SIGTERM);
    if (server_->Wait(5000) < 0) {
        server_->Kill(SIGKILL);
        server_->Wait(-1);
    }
    server_.reset();
}

bool RealGame::Start(const std::string &program, const Options &options)
{
    if (ProgramOnPath("Xvfb").empty()) {
        skipped_ = true;
        return false;
    }
    if (!StartServer(options))
        return false;

    // The whole of the game's data, the engine beside the program.
    // A folder of its own, also when started before any test runs
    // (SetUpTestSuite).
    std::string pattern = testing::TempDir() + "/realgameXXXXXX";
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make " << pattern;
        return false;
    }
    dir_ = pattern;
    FillGameFolder(dir_, "run");
    LinkAllGameData(dir_ / "run" / "res");
    const fs::path engine = fs::path(program).parent_path() / "engine";
    if (fs::exists(engine))
        fs::create_directory_symlink(engine, dir_ / "run" / "engine");
    if (!options.userIni.empty())
        std::ofstream(dir_ / "run" / "res" / "User.ini", std::ios::binary) << options.userIni;

    platform::ChildOptions child = GameChildOptions(program, dir_, options.arguments, options.answerBoxes);
    child.setEnvironment.emplace_back("DISPLAY", displayName_);
    // The window is the only one on its server: focus stays with it, and a
    // real loss of focus should count.
    child.unsetEnvironment.push_back("VORNAL_KEEP_ACTIVE");
    child.setEnvironment.erase(std::remove_if(child.setEnvironment.begin(), child.setEnvironment.end(),
                                              [](const auto &kv) { return kv.first == "VORNAL_KEEP_ACTIVE"; }),
                               child.setEnvironment.end());
    if (options.answerBoxes.empty())
        child.unsetEnvironment.push_back("VORNAL_MSGBOX_ANSWER");
    game_ = std::make_unique<platform::ChildProcess>();
    std::string why;
    if (!game_->Start(child, &why)) {
        ADD_FAILURE() << "cannot start the game: " << why;
        return false;
    }
    // Up when its window is on the screen and its first frame is drawn: the
    // window stays black while the game loads (busy, so no calm on a black
    // screen may pass for its first screen).
    int x, y, w, h;
    auto drawn = [&] {
        int x0, y0, x1, y1;
        if (!ToScreen(0, 0, &x0, &y0) || !ToScreen(kDesignWidth, kDesignHeight, &x1, &y1))
            return false;
        const Shot shot = Screen();
        for (int sy = y0; sy < y1; sy += 8)
            for (int sx = x0; sx < x1; sx += 8)
                if (shot.At(sx, sy) != 0)
                    return true;
        return false;
    };
    const bool up = WaitFor([&] {
        return !Running() ||
               (WindowRect(&x, &y, &w, &h) && Log().find("[Perspective Transform]") != std::string::npos && drawn());
    });
    if (!up) {
        ADD_FAILURE() << "the game's window did not appear\nlog:\n" << Log();
        return false;
    }
    if (!Running()) {
        ADD_FAILURE() << "the game ended at its start\nlog:\n" << Log();
        return false;
    }
    return true;
}

bool RealGame::Running() const { return game_ && game_->Started() && !game_->Exited() && game_->Wait(0) < 0; }

int RealGame::Stop()
{
    if (!game_)
        return -1;
    game_->Kill(SIGTERM);
    const int code = WaitForGame(*game_, 30s * kSlowdown);
    game_.reset();
    return code;
}

std::string RealGame::Log() const { return dir_.empty() ? std::string() : ReadFile(dir_ / "log.txt"); }

bool RealGame::WindowRect(int *x, int *y, int *width, int *height) const
{
    if (!x_ || !x_->display)
        return false;
    const ::Window window = x_->GameWindow();
    XWindowAttributes a;
    ::Window child = 0;
    if (!window || !XGetWindowAttributes(x_->display, window, &a) ||
        !XTranslateCoordinates(x_->display, window, a.root, 0, 0, x, y, &child))
        return false;
    *width = a.width;
    *height = a.height;
    return true;
}

bool RealGame::ToScreen(int designX, int designY, int *screenX, int *screenY) const
{
    int wx, wy, ww, wh;
    if (!WindowRect(&wx, &wy, &ww, &wh))
        return false;
    // The frame fills the window as far as its shape allows, centred.
    const double scale = std::min(double(ww) / kDesignWidth, double(wh) / kDesignHeight);
    const int dw = int(kDesignWidth * scale + 0.5), dh = int(kDesignHeight * scale + 0.5);
    *screenX = wx + (ww - dw) / 2 + int((designX + 0.5) * scale);
    *screenY = wy + (wh - dh) / 2 + int((designY + 0.5) * scale);
    return true;
}

void RealGame::MoveToScreen(int screenX, int screenY)
{
    if (!x_ || !x_->display)
        return;
    XTestFakeMotionEvent(x_->display, -1, screenX, screenY, CurrentTime);
    XSync(x_->display, False);
}

void RealGame::MoveTo(int designX, int designY)
{
    int sx, sy;
    if (ToScreen(designX, designY, &sx, &sy))
        MoveToScreen(sx, sy);
    else
        ADD_FAILURE() << "no game window to point into";
}

void RealGame::Press(int button)
{
    if (!x_ || !x_->display)
        return;
    XTestFakeButtonEvent(x_->display, unsigned(button), True, CurrentTime);
    XSync(x_->display, False);
}

void RealGame::Release(int button)
{
    if (!x_ || !x_->display)
        return;
    XTestFakeButtonEvent(x_->display, unsigned(button), False, CurrentTime);
    XSync(x_->display, False);
}

void RealGame::Click(int designX, int designY, int button)
{
    MoveTo(designX, designY);
    // A press right after the move could reach the game before the move
    // was drawn under the pointer; a player's hand is never that fast.
    std::this_thread::sleep_for(50ms);
    Press(button);
    std::this_thread::sleep_for(30ms);
    Release(button);
}

void RealGame::Drag(int designX0, int designY0, int designX1, int designY1)
{
    MoveTo(designX0, designY0);
    Press();
    for (int i = 1; i <= 8; ++i)
        MoveTo(designX0 + (designX1 - designX0) * i / 8, designY0 + (designY1 - designY0) * i / 8);
    Release();
}

void RealGame::Key(const std::string &keyName)
{
    if (!x_ || !x_->display)
        return;
    // "Control_L+a": the keys pressed in order and released the other way.
    std::vector<KeyCode> codes;
    for (size_t from = 0; from <= keyName.size();) {
        size_t plus = keyName.find('+', from + 1);
        if (plus == std::string::npos)
            plus = keyName.size();
        const std::string name = keyName.substr(from, plus - from);
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(x_->display, sym);
        if (!code) {
            ADD_FAILURE() << "no key " << name;
            return;
        }
        codes.push_back(code);
        from = plus + 1;
    }
    for (KeyCode code : codes) {
        XTestFakeKeyEvent(x_->display, code, True, CurrentTime);
        XSync(x_->display, False);
    }
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
        XTestFakeKeyEvent(x_->display, *it, False, CurrentTime);
        XSync(x_->display, False);
    }
}

RealGame::Shot RealGame::Screen() const
{
    Shot shot;
    if (!x_ || !x_->display)
        return shot;
    Display *d = x_->display;
    const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
    XImage *image = XGetImage(d, DefaultRootWindow(d), 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image)
        return shot;
    shot.width = w;
    shot.height = h;
    shot.rgb.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t *out = &shot.rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            out[0] = uint8_t((p & image->red_mask) >> 16);
            out[1] = uint8_t((p & image->green_mask) >> 8);
            out[2] = uint8_t(p & image->blue_mask);
        }
    XDestroyImage(image);
    return shot;
}

uint32_t RealGame::DesignPixel(const Shot &shot, int designX, int designY) const
{
    int sx, sy;
    return ToScreen(designX, designY, &sx, &sy) ? shot.At(sx, sy) : 0;
}

double RealGame::DesignDifference(const Shot &a, const Shot &b, int designX0, int designY0, int designX1,
                                  int designY1) const
{
    int x0, y0, x1, y1;
    if (!ToScreen(designX0, designY0, &x0, &y0) || !ToScreen(designX1, designY1, &x1, &y1))
        return 0;
    return a.DifferenceIn(b, x0, y0, x1, y1);
}

bool RealGame::WaitFor(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit * kSlowdown;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

RealGame::Shot RealGame::SettledScreen(std::chrono::milliseconds calm, std::chrono::milliseconds limit,
                                       double tolerance) const
{
    // The game renders every frame (about a tenth of a processor at rest,
    // unloaded): a calm that holds for this much of its processor time is
    // the screen it draws, not a pause the machine gave it.
    constexpr auto kRunning = 30ms;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const bool framed = ToScreen(0, 0, &x0, &y0) && ToScreen(kDesignWidth, kDesignHeight, &x1, &y1);
    auto changed = [&](const Shot &a, const Shot &b) {
        if (tolerance <= 0 || !framed || a.width != b.width || a.height != b.height)
            return a.rgb != b.rgb;
        return a.DifferenceIn(b, x0, y0, x1, y1) > tolerance;
    };
    const auto end = std::chrono::steady_clock::now() + limit * kSlowdown;
    // `changedAt` is the screen of the last change that counted; the calm is
    // measured from it, but the screen returned is the newest one. A small
    // change that follows a large one a frame later (a scroll bar's thumb
    // after the rows it follows) is still on it.
    Shot changedAt = Screen(), now = changedAt;
    auto since = std::chrono::steady_clock::now();
    auto ranSince = GameProcessorTime();
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
        now = Screen();
        if (changed(now, changedAt)) {
            changedAt = now;
            since = std::chrono::steady_clock::now();
            ranSince = GameProcessorTime();
        } else if (std::chrono::steady_clock::now() - since >= calm &&
                   (!Running() || GameProcessorTime() - ranSince >= kRunning)) {
            break;
        }
    }
    return now;
}

std::chrono::milliseconds RealGame::GameProcessorTime() const
{
    if (!game_ || !game_->Started())
        return 0ms;
    // /proc/PID/stat: utime and stime are the 14th and 15th fields; the
    // second (the program's name, in brackets) may hold blanks.
    std::ifstream in("/proc/" + std::to_string(game_->Pid()) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    const size_t name = stat.rfind(')');
    if (name == std::string::npos)
        return 0ms;
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::atoll(field.c_str());
    static const long perSecond = sysconf(_SC_CLK_TCK);
    return std::chrono::milliseconds(ticks * 1000 / (perSecond > 0 ? perSecond : 100));
}

} // namespace scratch
