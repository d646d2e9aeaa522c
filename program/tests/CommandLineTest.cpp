// The game's command line: the one table of switches read as its help says,
// and the program answering at a terminal as a Linux program does (--help,
// a wrong switch, a start that cannot open its display) without a window.

#include "platform/process/ChildProcess.h"
#include "platform/tests/WaitingChild.h"
#include "program/AppOptions.h"
#include "ui/testing/ScratchGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Args = std::vector<std::string>;

// A value each switch can use, by what it takes; a few switches check theirs.
std::vector<std::string> SampleValues(const CommandSwitch &s)
{
    static const std::map<std::string, std::string> kChecked = {{"--device-fault", "lost@3"}, {"--board-test", "pers"}};
    const auto checked = kChecked.find(s.name);
    const std::string text = checked != kChecked.end() ? checked->second : "sample";
    switch (s.takes) {
    case SwitchTakes::kNothing: return {};
    case SwitchTakes::kNumber: return {"7"};
    case SwitchTakes::kText:
    case SwitchTakes::kOptionalText: return {text};
    case SwitchTakes::kTwoTexts: return {"first", "second"};
    }
    return {};
}

// The test hooks' environment is the suite's own; the rows here read only
// their arguments.
class Switches : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name :
             {"VORNAL_EXIT_AFTER_FRAMES", "VORNAL_DUMP_FRAME", "VORNAL_MSGBOX_ANSWER", "VORNAL_DEVICE_FAULT",
              "VORNAL_KEEP_ACTIVE", "VORNAL_NO_PACING", "VORNAL_NO_SHADOW_WATCHDOG", "VORNAL_DRAW_EVERY_FRAME",
              "VORNAL_LAUNCH", "VORNAL_MENU"})
            if (const char *value = std::getenv(name)) {
                saved_.emplace_back(name, value);
                unsetenv(name);
            }
    }
    void TearDown() override
    {
        unsetenv("VORNAL_MENU");
        for (const auto &[name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

} // namespace

// Every switch of the table is one the parser reads, takes as many values as
// the table says, and changes what the game is asked to do; `--help` shows
// each once, on a line of its own.
TEST_F(Switches, EverySwitchOfTheTableIsReadAsItsHelpSays)
{
    const AppOptions none = ParseCommandLine(Args{}).options;
    std::set<std::string> names;
    for (const CommandSwitch &s : CommandSwitches()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(names.insert(s.name).second) << "twice in the table";
        EXPECT_EQ(std::string(s.name).rfind("--", 0), 0u);
        EXPECT_NE(std::string(s.help), "");
        EXPECT_EQ(std::string(s.help).find('\n'), std::string::npos);
        EXPECT_EQ(s.value == nullptr, s.takes == SwitchTakes::kNothing) << "the help shows what it takes";
        if (std::string(s.name) == "--help") {
            EXPECT_TRUE(ParseCommandLine(Args{s.name}).help);
            continue;
        }
        Args args = {s.name};
        for (const std::string &v : SampleValues(s))
            args.push_back(v);
        // With its values and a switch after it: read, and it has an effect.
        args.push_back("--no-pacing");
        const CommandLine line = ParseCommandLine(args);
        EXPECT_EQ(line.error, "");
        EXPECT_FALSE(line.help);
        EXPECT_TRUE(line.options.noPacing) << "the next switch was taken as a value";
        if (std::string(s.name) != "--no-pacing") {
            AppOptions without = line.options;
            without.noPacing = false;
            EXPECT_FALSE(without == none) << "the switch changes nothing";
        }
        // A value it needs, missing at the end or before the next switch.
        if (s.takes == SwitchTakes::kText || s.takes == SwitchTakes::kNumber || s.takes == SwitchTakes::kTwoTexts) {
            for (const Args &missing : {Args{s.name}, Args{s.name, "--no-pacing"}}) {
                const std::string error = ParseCommandLine(missing).error;
                EXPECT_NE(error.find(std::string(s.name) + " needs "), std::string::npos) << error;
            }
        }
        if (s.takes == SwitchTakes::kNothing) {
            EXPECT_NE(ParseCommandLine(Args{std::string(s.name) + "=1"}).error.find("takes no value"),
                      std::string::npos);
        }
    }
}

TEST_F(Switches, ValuesReachTheOptionsTheyAreFor)
{
    {
        const AppOptions o =
            ParseCommandLine(Args{"--draw-demo", "--demo-texts", "500", "--demo-pictures", "7"}).options;
        EXPECT_TRUE(o.drawDemo);
        EXPECT_EQ(o.drawDemoOptions.extraTexts, 500);
        EXPECT_EQ(o.drawDemoOptions.extraPictures, 7);
    }
    {
        const AppOptions o = ParseCommandLine(Args{"--launch", "5603", "--menu", "6006", "--menu=6010"}).options;
        EXPECT_EQ(o.launchId, 5603);
        EXPECT_EQ(o.menuCommands, (std::vector<int>{6006, 6010}));
    }
    {
        const AppOptions o = ParseCommandLine(Args{"--adventure-challenge", "Adventure\\Chapter1.txt", "Poachers",
                                                   "--adventure-moves", "d1h5,h5h7", "--adventure-autoplay"})
                                 .options;
        EXPECT_TRUE(o.adventureChallenge);
        EXPECT_EQ(o.challenge.script, "Adventure\\Chapter1.txt");
        EXPECT_EQ(o.challenge.challenge, "Poachers");
        EXPECT_EQ(o.challenge.moves, (std::vector<std::string>{"d1h5", "h5h7"}));
        EXPECT_TRUE(o.challenge.autoplay);
    }
    // An optional value is taken only when a value follows.
    {
        const AppOptions o = ParseCommandLine(Args{"--online-dialogs", "--frames", "5"}).options;
        EXPECT_TRUE(o.onlineDialogs);
        EXPECT_EQ(o.onlineDialogsWhich, "lobby");
        EXPECT_EQ(o.exitAfterFrames, 5);
        EXPECT_EQ(ParseCommandLine(Args{"--online-dialogs", "seeks"}).options.onlineDialogsWhich, "seeks");
        EXPECT_EQ(ParseCommandLine(Args{"--board-test", "3d"}).options.boardTestMode, "3d");
        EXPECT_EQ(ParseCommandLine(Args{"--board-test"}).options.boardTestMode, "2d");
    }
    // The environment's menu list stands until the first --menu replaces it.
    setenv("VORNAL_MENU", "6006,6010", 1);
    EXPECT_EQ(ParseCommandLine(Args{"--launch", "5603"}).options.menuCommands, (std::vector<int>{6006, 6010}));
    EXPECT_EQ(ParseCommandLine(Args{"--menu", "6029"}).options.menuCommands, (std::vector<int>{6029}));
}

TEST_F(Switches, AWrongCommandLineIsNamed)
{
    struct Row {
        Args args;
        std::string error;
    };
    const Row rows[] = {
        {{"--bogus"}, "unknown switch '--bogus'"},
        {{"--frames", "5", "-x"}, "unknown switch '-x'"},
        {{"saved.vcg"}, "unexpected argument 'saved.vcg'"},
        {{"--frames"}, "--frames needs a value (N)"},
        {{"--dump-frame", "--frames", "5"}, "--dump-frame needs a value (FILE)"},
        {{"--frames", "many"}, "--frames takes a number (N), not 'many'"},
        {{"--adventure-challenge", "Adventure\\Chapter1.txt"}, "--adventure-challenge needs two values"},
        {{"--board-test", "4d"}, "--board-test takes 2d, pers or 3d, not '4d'"},
        {{"--device-fault", "lost"}, "--device-fault takes lost@N"},
        {{"--help=all"}, "--help takes no value"},
    };
    for (const Row &r : rows) {
        const CommandLine line = ParseCommandLine(r.args);
        EXPECT_NE(line.error.find(r.error), std::string::npos) << r.args.front() << ": " << line.error;
        EXPECT_FALSE(line.help);
    }
    // --help after good switches wins; a wrong one before it is still wrong.
    EXPECT_TRUE(ParseCommandLine(Args{"--launch", "5603", "-h"}).help);
    EXPECT_EQ(ParseCommandLine(Args{"--launch", "5603", "-h"}).error, "");
    EXPECT_NE(ParseCommandLine(Args{"--bogus", "--help"}).error, "");
}

namespace {

// The built program run as a child in a scratch folder, its standard output
// and error apart.
class CommandLineProgram : public testing::Test {
protected:
    void SetUp() override { dir_ = scratch::MakeGameFolder("cli", "run"); }
    void TearDown() override { fs::remove_all(dir_); }

    struct Result {
        int code = -1;
        std::string out, err;
    };
    using Environment = std::vector<std::pair<std::string, std::string>>;
    // `display`: the child's DISPLAY, none when empty; `more`: further
    // environment.
    Result Run(const Args &args, const std::string &display, const Environment &more = {}) const
    {
        platform::ChildProcess child;
        if (!Start(child, args, display, more))
            return {};
        return Finish(child, 30s);
    }
    // Starts the program; message boxes are answered "no" unless
    // `boxesUp`, where they stay up for a person.
    bool Start(platform::ChildProcess &child, const Args &args, const std::string &display,
               const Environment &more = {}, bool boxesUp = false) const
    {
        platform::ChildOptions options = scratch::GameChildOptions(VC_GAME_PROGRAM, dir_, {}, boxesUp ? "" : "no");
        if (boxesUp)
            options.unsetEnvironment.push_back("VORNAL_MSGBOX_ANSWER");
        // The shell only sends standard error to a file of its own.
        options.program = "/bin/sh";
        options.arguments = {"-c", "exec \"$0\" \"$@\" 2>\"$VC_ERR_FILE\"", VC_GAME_PROGRAM};
        options.arguments.insert(options.arguments.end(), args.begin(), args.end());
        options.redirect = true;
        options.setEnvironment.emplace_back("VC_ERR_FILE", (dir_ / "stderr.txt").string());
        options.unsetEnvironment.insert(options.unsetEnvironment.end(),
                                        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        if (!display.empty())
            options.setEnvironment.emplace_back("DISPLAY", display);
        options.setEnvironment.insert(options.setEnvironment.end(), more.begin(), more.end());
        std::string why;
        if (!child.Start(options, &why)) {
            ADD_FAILURE() << why;
            return false;
        }
        return true;
    }
    // Reads its output to the end and waits up to `limit` for it to end.
    Result Finish(platform::ChildProcess &child, std::chrono::milliseconds limit) const
    {
        Result r;
        char buffer[4096];
        for (long n; child.WaitReadable(int(limit.count())) && (n = child.Read(buffer, sizeof buffer)) > 0;)
            r.out.append(buffer, size_t(n));
        r.code = scratch::WaitForGame(child, limit);
        r.err = scratch::ReadFile(dir_ / "stderr.txt");
        return r;
    }
    // Waits up to 30 s until standard error holds `text`.
    bool WaitForError(const std::string &text) const
    {
        for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(20ms))
            if (scratch::ReadFile(dir_ / "stderr.txt").find(text) != std::string::npos)
                return true;
        return false;
    }
    bool LogMade() const { return fs::exists(dir_ / "log.txt"); }
    bool LockMade() const { return !fs::is_empty(dir_ / "xdg"); }

    fs::path dir_;
};

// A box's process that has shown its box and waits for an answer.
using platform_test::WaitingChildOf;

// A display number no X server of this machine answers.
std::string DeadDisplay()
{
    int number = 9100;
    while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0)
        ++number;
    return ":" + std::to_string(number);
}

} // namespace

// Each row runs without a display: a program that went on to open its
// window would end with status 1 (or not at all) instead.
TEST_F(CommandLineProgram, AnswersAtTheTerminalWithoutAWindow)
{
    struct Row {
        Args args;
        int code;
        std::string err; // in standard error; empty: nothing there
    };
    const Row rows[] = {
        {{"--help"}, 0, ""},
        {{"-h"}, 0, ""},
        {{"--launch", "5603", "--bogus"}, 2, "VornalChess: unknown switch '--bogus'\nTry 'VornalChess --help'"},
        {{"--launch"}, 2, "VornalChess: --launch needs a value (ID)\nTry 'VornalChess --help'"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.args.back());
        const Result got = Run(r.args, "");
        EXPECT_EQ(got.code, r.code) << got.err;
        EXPECT_FALSE(LogMade()) << "the log was opened";
        EXPECT_FALSE(LockMade()) << "the single-instance lock was taken";
        if (r.err.empty()) {
            EXPECT_EQ(got.err, "");
        } else {
            EXPECT_EQ(got.err.rfind(r.err, 0), 0u) << got.err;
            EXPECT_EQ(got.out, "");
            continue;
        }
        // The help: every switch of the table, a line each.
        for (const CommandSwitch &s : CommandSwitches()) {
            const std::string line = "\n  " + std::string(s.name) + (s.value ? " " + std::string(s.value) : "") + " ";
            EXPECT_NE(got.out.find(line), std::string::npos) << s.name << " missing from:\n" << got.out;
        }
    }
}

// A start that cannot open its display says why on standard error, as in
// the log, and ends with status 1.
TEST_F(CommandLineProgram, AStartWithoutADisplaySaysWhy)
{
    const std::string dead = DeadDisplay();
    struct Row {
        std::string display;
        std::string why;
    };
    for (const Row &r : {Row{"", "VornalChess: no X display: DISPLAY is not set"},
                         Row{dead, "VornalChess: cannot open the X display " + dead + ": "}}) {
        SCOPED_TRACE(r.display);
        const Result got = Run({"--frames", "5"}, r.display);
        EXPECT_EQ(got.code, 1);
        EXPECT_EQ(got.err.rfind(r.why, 0), 0u) << got.err;
        EXPECT_NE(got.err.find("(the log: " + (dir_ / "log.txt").string() + ")"), std::string::npos) << got.err;
        const std::string log = scratch::ReadFile(dir_ / "log.txt");
        EXPECT_NE(log.find("Reason = " + r.why.substr(std::string("VornalChess: ").size())), std::string::npos) << log;
    }
}

// Each row fails, at the start or during the run: the program says why on
// standard error, as `VornalChess: ...`, and ends with status 1. A row whose
// failure shows a fatal box leaves it up for a person, as a start under a
// script or a service manager does; SIGTERM to the program, once the box's
// process is there, ends it as it ends the program elsewhere.
TEST_F(CommandLineProgram, EveryFailureEndsNonZeroAndSaysWhy)
{
    const char *display = std::getenv("DISPLAY");
    if (!display)
        GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
    const fs::path unwritable = dir_ / "no such folder" / "frame.png";
    // Had the program gone on after its device failed, it would have written
    // this at frame 60.
    const fs::path frame60 = dir_ / "frame60.png";
    struct Row {
        std::string name;
        Args args;
        Environment environment;
        std::string err; // standard error begins so
        std::string log; // in the log
        bool boxUp;      // the fatal box stays up until SIGTERM
    };
    const Row rows[] = {
        {"a display offering OpenGL 2.0 (Mesa told so)",
         {"--frames", "5"},
         {{"MESA_GL_VERSION_OVERRIDE", "2.0"}},
         "VornalChess: no OpenGL 2.1: the driver offers OpenGL 2.0",
         "Reason = no OpenGL 2.1: the driver offers OpenGL 2.0",
         true},
        {"a frame dump that cannot be written",
         {"--frames", "3", "--dump-frame", unwritable.string()},
         {},
         "VornalChess: cannot write the frame dump " + unwritable.string() + ": No such file or directory",
         "description = could not write the frame dump\r\nFileName = " + unwritable.string() +
             "\r\nReason = No such file or directory",
         false},
        {"the device out of memory at its third frame",
         {"--frames", "60", "--dump-frame", frame60.string(), "--device-fault", "oom@3"},
         {},
         "VornalChess: the graphics device failed (E_OUTOFMEMORY: Ran out of memory)",
         "the graphics device failed; the program closes\r\nHRESULT = -2147024882",
         false},
        {"the device failing as VORNAL_DEVICE_FAULT says",
         {"--frames", "600"},
         {{"VORNAL_DEVICE_FAULT", "invalidcall@3"}},
         "VornalChess: the graphics device failed (D3DERR_INVALIDCALL: Invalid call)",
         "the graphics device failed; the program closes\r\nHRESULT = -2005530516",
         true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove(dir_ / "log.txt");
        fs::remove(dir_ / "stderr.txt");
        platform::ChildProcess child;
        ASSERT_TRUE(Start(child, r.args, display, r.environment, r.boxUp));
        pid_t box = 0;
        if (r.boxUp) {
            // The program said why; then its box is up in a process of its
            // own, waiting for a person.
            ASSERT_TRUE(WaitForError(r.err)) << scratch::ReadFile(dir_ / "stderr.txt");
            for (auto end = std::chrono::steady_clock::now() + 30s;
                 !(box = WaitingChildOf(child.Pid())) && std::chrono::steady_clock::now() < end;)
                std::this_thread::sleep_for(20ms);
            ASSERT_NE(box, 0) << "no box came up (SDL's box needs the X server's core fonts: xfonts-base)";
            EXPECT_EQ(child.Wait(0), -1) << "the program did not wait for the box";
            // To the program only, as `kill PID` sends it.
            ASSERT_EQ(kill(child.Pid(), SIGTERM), 0);
        }
        const Result got = Finish(child, r.boxUp ? 10s : 30s);
        EXPECT_EQ(got.code, 1) << got.err;
        EXPECT_EQ(got.err.rfind(r.err, 0), 0u) << got.err;
        EXPECT_NE(got.err.find(" (the log: " + (dir_ / "log.txt").string() + ")\n"), std::string::npos) << got.err;
        const std::string log = scratch::ReadFile(dir_ / "log.txt");
        EXPECT_NE(log.find(r.log), std::string::npos) << log;
        if (r.boxUp) {
            EXPECT_NE(log.find("closing: asked by signal " + std::to_string(SIGTERM)), std::string::npos) << log;
            EXPECT_NE(kill(box, 0), 0) << "the box outlived the program";
        }
    }
    EXPECT_FALSE(fs::exists(frame60)) << "the program drew on after the device failed";
}
