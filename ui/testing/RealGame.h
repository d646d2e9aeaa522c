#pragma once

// The real game program on an X server of its own, driven by real X input.
//
// RealGame starts a bare Xvfb (no window manager; the server picks a free
// display number itself, so parallel test runs never share one), makes a
// scratch game folder (the game's data linked, the test's User.ini or none
// for a first start, a private XDG_RUNTIME_DIR for the instance lock, the
// log in the folder) and starts the game program there. Input goes in
// through XTest, the way a player's mouse and keyboard reach the window, so
// it passes the window system and the program's translation of positions.
// The screen is read back from the X server: what the player sees.
//
//     scratch::RealGame game;
//     ASSERT_TRUE(game.Start(VC_GAME_PROGRAM));            // first start
//     game.Click(512, 318);                                // design pixels
//     ASSERT_TRUE(game.WaitFor([&] { return game.Log().find("...") != npos; }));
//
// Positions are in the game's design coordinates (1024 x 768), placed on
// the screen as the game places its frame in its window (scaled to fit,
// centred). Waits poll and return as soon as their condition holds; the
// program offers no clock of its own to a child, so these are the only
// real waits and they end early.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ChildProcess;
}

namespace scratch {

class RealGame {
public:
    struct Options {
        // Written as res/User.ini before the start; empty: none, the game
        // makes its first-start file.
        std::string userIni;
        // More arguments for the program.
        std::vector<std::string> arguments;
        // The X screen.
        int screenWidth = 1280, screenHeight = 1024;
        // Message boxes answered without being shown (yes, no, ok); empty:
        // shown, for the test to answer as a player does.
        std::string answerBoxes;
    };

    // Pixels read back from the screen, RGB.
    struct Shot {
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        // 0x00RRGGBB at a screen pixel (0 outside).
        uint32_t At(int x, int y) const;
        // The mean difference of the colour channels over a rectangle of
        // screen pixels (x0,y0 inclusive, x1,y1 exclusive).
        double DifferenceIn(const Shot &other, int x0, int y0, int x1, int y1) const;
    };

    RealGame();
    ~RealGame(); // ends the game and the server, removes the folder
    RealGame(const RealGame &) = delete;
    RealGame &operator=(const RealGame &) = delete;

    // Starts the server and the program and waits until the game's window
    // is on the screen. False (with a test failure naming the reason) when
    // anything fails to start. A missing Xvfb or XTest skips instead:
    // Skipped() then tells.
    bool Start(const std::string &program, const Options &options);
    bool Start(const std::string &program) { return Start(program, Options{}); }
    bool Skipped() const { return skipped_; }

    // Asks the game to close (as the window system's close does) and waits
    // for it: its exit code, -1 when it had to be killed.
    int Stop();
    bool Running() const;

    // The scratch folder (the game runs in Folder()/run) and its log.
    const std::filesystem::path &Folder() const { return dir_; }
    std::string Log() const;
    // The display name of the server (":N").
    const std::string &DisplayName() const { return displayName_; }

    // The game's window on the screen, in screen pixels (its real geometry,
    // read anew on every call); false when it is not mapped.
    bool WindowRect(int *x, int *y, int *width, int *height) const;
    // The screen pixel where the game draws a design position.
    bool ToScreen(int designX, int designY, int *screenX, int *screenY) const;
    // How much two shots differ in a rectangle given in design pixels (as
    // Shot::DifferenceIn); 0 when the window cannot be found.
    double DesignDifference(const Shot &a, const Shot &b, int designX0, int designY0, int designX1, int designY1) const;

    // Real input, at design positions. Each call waits until the X server
    // has taken the event.
    void MoveTo(int designX, int designY);
    void Press(int button = 1);
    void Release(int button = 1);
    void Click(int designX, int designY, int button = 1);
    // The left button pressed at the first point and let go at the second,
    // the pointer carried there in eight steps as a hand drags a piece.
    void Drag(int designX0, int designY0, int designX1, int designY1);
    // The pointer at a screen pixel, whatever the window.
    void MoveToScreen(int screenX, int screenY);
    // A key by its X name ("Escape", "Return", "a", "F1"); keys held
    // together joined by '+' ("Control_L+a").
    void Key(const std::string &keyName);

    // The whole screen as the X server shows it.
    Shot Screen() const;
    // The screen pixel of a design position (0 when off the screen).
    uint32_t DesignPixel(const Shot &shot, int designX, int designY) const;

    // Polls `done` every 20 ms until it holds; false after `limit`.
    static bool WaitFor(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Waits until the screen stays the same for `calm` while the game runs
    // (the game drew what the last input asked for); the last screen. A
    // change of at most `tolerance` (as Shot::DifferenceIn over the game's
    // frame: a blinking caret) does not count. A still screen counts only
    // once the game has had the processor for a while: on a loaded machine
    // a game held still would otherwise pass for a game at rest, and a
    // half-drawn fade for the screen it leads to.
    // The tolerance for a screen at rest in a game view or dialog: a caret
    // blinking in an edit field, or a player panel's clock counting its
    // seconds, changes about 0.003 to 0.03 of it; a menu, a move or a board
    // switch changes far more.
    static constexpr double kBlinkTolerance = 0.05;
    Shot SettledScreen(std::chrono::milliseconds calm = std::chrono::milliseconds(300),
                       std::chrono::milliseconds limit = std::chrono::seconds(20), double tolerance = 0) const;
    // The processor time the game has used so far (user and system).
    std::chrono::milliseconds GameProcessorTime() const;

private:
    struct X;
    bool StartServer(const Options &options);
    void StopServer();

    std::filesystem::path dir_;
    std::string displayName_;
    std::unique_ptr<platform::ChildProcess> server_;
    std::unique_ptr<platform::ChildProcess> game_;
    std::unique_ptr<X> x_;
    bool skipped_ = false;
};

} // namespace scratch
