// The engine link against a stand-in engine (tests/standin), which writes
// back every line it reads and misbehaves on request.

#include "enginelink/tests/EngineLinkTestSupport.h"

#include "chess/ChessBoard.h"
#include "chess/ChessMove.h"
#include "chess/HistoryMove.h"
#include "chess/PlayerSetup.h"
#include "enginelink/ChildProcess.h"
#include "enginelink/Personality.h"
#include "platform/MessagePump.h"
#include "platform/Messages.h"

#include <atomic>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace enginelink_test;

const std::string kStandIn = VC_STANDIN_ENGINE;

class EngineLinkTest : public ::testing::Test {
protected:
    void SetUp() override { CAppLog::SetLogFileName(dir / "test_log.txt"); }
    // Runs before `dir` is destroyed, so the log no longer points into the test's folder by then.
    void TearDown() override { CAppLog::SetLogFileName(""); }

    // Starts the stand-in behind `link` with `arguments` (none: plain).
    bool StartStandIn(CWinboard &link, WakeUps &wake, CPane *parent = nullptr, int id = 8000)
    {
        // Set before Start, so the wake-up for the engine's very first output already reaches
        // `wake`. Arguments, if a test wants them, must likewise be set on the link before this
        // call.
        link.SetNotify(wake.Notify());
        return link.Start(nullptr, parent, id, kStandIn.c_str()) == 1;
    }
    // The lines the engine saw (it writes each back) up to a marker.
    std::vector<std::string> LinesBeforeMark(CWinboard &link, WakeUps &wake)
    {
        link.SendRaw("mark\n");
        std::vector<std::string> lines;
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // so do not compile in a function that returns one.
        EXPECT_TRUE(LinesUntil(link, wake, "^mark$", lines));
        // The last line is the mark itself. The check matters after a time-out with no lines at
        // all, when pop_back would be undefined.
        if (!lines.empty())
            lines.pop_back();
        return lines;
    }
    std::string Log() { return ReadFile(dir / "test_log.txt"); }

    TempFolder dir;
};

// What the values mean depends on the kind, as the table below shows: kind 1 with 30 and 40 gives
// "level 40 30 0" (minutes, then moves), kind 3 with 5 and 2 gives "level 0 5 2" (minutes, then
// increment), while kinds 4 and 5 take seconds. Fields not set here keep the defaults of
// PlayerSetup.
PlayerSetup Level(int kind, int value1, int value2 = 0)
{
    PlayerSetup s;
    s.timeControlKind = kind;
    s.timeValue1 = value1;
    s.timeValue2 = value2;
    return s;
}

// Takes squares in lower case, as the engine writes them, and turns them into the board's
// upper-case file and numeric rank: "e2" becomes 'E' and 2. A promotion of 0 means none; in the
// table below 5 is written as "n" and 2 as "q".
ChessMoveClass Move(const char *from, const char *to, int promotion = 0)
{
    ChessMoveClass m;
    m.SetSource(static_cast<char>(from[0] - 'a' + 'A'), from[1] - '0');
    m.SetDestination(static_cast<char>(to[0] - 'a' + 'A'), to[1] - '0');
    m.SetPiecePromotedTo(static_cast<unsigned char>(promotion));
    return m;
}

TEST_F(EngineLinkTest, EveryCommandBuilderWritesItsLines)
{
    CWinboard link;
    WakeUps wake;
    ASSERT_TRUE(StartStandIn(link, wake));
    CPersonality personality;
    // A value that can be recognised in the expected line, where it appears as EL=40.
    personality.strength = 40;
    ChessBoardClass start;
    start.SetupInitialPosition();

    using Lines = std::vector<std::string>;
    // One command and the exact lines it must put on the wire. Each call has to yield more than 0,
    // so rows that expect another result compare it inside the lambda: SetBoard(nullptr) == 0
    // turns into 1. Empty `lines` means that nothing may be written. Seconds are not padded: 61
    // becomes "1:1" and 65 becomes "1:5", but a whole 120 becomes just "2".
    struct Case {
        const char *what;
        std::function<int(CWinboard &)> call;
        Lines lines;
    } cases[] = {
        {"protover",
         [](CWinboard &w) { return w.ProtocolVersion(); },
         {"protover 2", "feature done=1", "QUORLIX SK=12345 VE=standin EL=1"}},
        {"new", [](CWinboard &w) { return w.NewGame(); }, {"new"}},
        {"raw", [](CWinboard &w) { return w.SendRaw("tdelay=1\n"); }, {"tdelay=1"}},
        {"time delay", [](CWinboard &w) { return w.SetTimeDelay(); }, {"tdelay=1"}},
        {"personality",
         [&](CWinboard &w) { return w.SetPersonality(&personality, 0); },
         {"QUORLIX OP= 1 OQ= 9 ON= 3 OB= 3 OR= 5 CP= 1 CQ= 9 CN= 3 CB= 3 CR= 5 EL=40 KS=100 PW=100 FD=0 MP=0 CD=0"}},
        {"no personality", [](CWinboard &w) { return w.SetPersonality(nullptr, 12345) == 1; }, {}},
        {"moves in minutes", [](CWinboard &w) { return w.SetLevel(Level(1, 30, 40)); }, {"level 40 30 0"}},
        {"minutes per game", [](CWinboard &w) { return w.SetLevel(Level(2, 10)); }, {"level 0 10 0"}},
        {"Fischer", [](CWinboard &w) { return w.SetLevel(Level(3, 5, 2)); }, {"level 0 5 2"}},
        {"hourglass 300", [](CWinboard &w) { return w.SetLevel(Level(4, 300)); }, {"level 0 5 0"}},
        {"hourglass 61", [](CWinboard &w) { return w.SetLevel(Level(4, 61)); }, {"level 0 1:1 0"}},
        {"per move 120", [](CWinboard &w) { return w.SetLevel(Level(5, 120)); }, {"level 1 2 0"}},
        {"per move 30", [](CWinboard &w) { return w.SetLevel(Level(5, 30)); }, {"level 1 0:30 0"}},
        {"per move 65", [](CWinboard &w) { return w.SetLevel(Level(5, 65)); }, {"level 1 1:5 0"}},
        {"no time control", [](CWinboard &w) { return w.SetLevel(Level(0, 99)); }, {"level 1 0:01 0"}},
        {"negative value", [](CWinboard &w) { return w.SetLevel(Level(2, -5)); }, {"level 0 0 0"}},
        {"ponder", [](CWinboard &w) { return w.SetPonder(1); }, {"allpvs", "hard"}},
        {"no ponder", [](CWinboard &w) { return w.SetPonder(0); }, {"easy"}},
        {"learn on", [](CWinboard &w) { return w.SetLearning(1); }, {"learnon"}},
        {"learn off", [](CWinboard &w) { return w.SetLearning(0); }, {"learnoff"}},
        {"post", [](CWinboard &w) { return w.SetPost(1); }, {"post"}},
        {"no post", [](CWinboard &w) { return w.SetPost(0); }, {"nopost"}},
        {"setboard",
         [&](CWinboard &w) { return w.SetBoard(&start); },
         {"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"}},
        {"no board", [](CWinboard &w) { return w.SetBoard(nullptr) == 0; }, {}},
        {"force", [](CWinboard &w) { return w.Force(); }, {"force"}},
        {"go", [](CWinboard &w) { return w.Go(); }, {"go"}},
        {"playother", [](CWinboard &w) { return w.PlayOther(); }, {"playother"}},
        {"move", [](CWinboard &w) { return w.SendMove(Move("e2", "e4")); }, {"e2e4"}},
        {"knight promotion", [](CWinboard &w) { return w.SendMove(Move("a7", "a8", 5)); }, {"a7a8n"}},
        {"queen promotion", [](CWinboard &w) { return w.SendMove(Move("h2", "h1", 2)); }, {"h2h1q"}},
        {"no such promotion", [](CWinboard &w) { return w.SendMove(Move("b7", "b8", 6)); }, {"b7b8"}},
        {"time", [](CWinboard &w) { return w.SetTime(0, 12345); }, {"time 12345"}},
        {"otim", [](CWinboard &w) { return w.SetTime(1, 12345); }, {"otim 12345"}},
        {"one centisecond", [](CWinboard &w) { return w.SetTime(0, 1); }, {"time 1"}},
        {"move now", [](CWinboard &w) { return w.MoveNow(); }, {"?"}},
        {"draw", [](CWinboard &w) { return w.OfferDraw(); }, {"draw"}},
        {"undo", [](CWinboard &w) { return w.Undo(); }, {"undo"}},
        {"update before analysing", [](CWinboard &w) { return w.AnalyzeUpdate() == 0; }, {}},
        {"analyze", [](CWinboard &w) { return w.Analyze(); }, {"analyze"}},
        {"analyze again", [](CWinboard &w) { return w.Analyze() == 0; }, {}},
        {"update", [](CWinboard &w) { return w.AnalyzeUpdate(); }, {"."}},
        {"exit", [](CWinboard &w) { return w.ExitAnalyze(); }, {"exit"}},
        {"default start",
         [](CWinboard &w) { return w.StartDefault(); },
         {"force", "QUORLIX DE", "level 1 0:01 0", "go"}},
    };
    // The rows share one link and run in order, which the analysis rows depend on: an update is
    // refused before "analyze", a second "analyze" is refused while the first is running, and only
    // then does the update write its ".".
    for (const Case &c : cases) {
        EXPECT_GT(c.call(link), 0) << c.what;
        // Collected even when the call failed, so the lines of one row cannot spill into the next.
        EXPECT_EQ(LinesBeforeMark(link, wake), c.lines) << c.what;
    }
}

TEST_F(EngineLinkTest, FlagsMirrorWhatWasSent)
{
    CWinboard link;
    WakeUps wake;
    ASSERT_TRUE(StartStandIn(link, wake));
    // The flags are checked straight after each call, without waiting for the engine: sending the
    // command is what changes them.
    link.OfferDraw();
    EXPECT_EQ(link.IsDrawOffered(), true);
    link.SendMove(Move("e2", "e4"));
    EXPECT_EQ(link.IsDrawOffered(), true) << "an offer stands over the moves until the engine answers it";
    // The offer is made anew on each pass, so each of the three commands has to clear the flag by
    // itself.
    for (auto clears : {&CWinboard::NewGame, &CWinboard::Undo, &CWinboard::ProtocolVersion}) {
        link.OfferDraw();
        (link.*clears)();
        EXPECT_EQ(link.IsDrawOffered(), false);
    }
    link.Force();
    EXPECT_EQ(link.IsForceMode(), true);
    link.Go();
    EXPECT_EQ(link.IsForceMode(), false);
    // StartDefault belongs here although it writes "force" first: it ends with "go", so the link
    // must come out of force mode.
    for (auto clears : {&CWinboard::PlayOther, &CWinboard::NewGame, &CWinboard::StartDefault}) {
        link.Force();
        (link.*clears)();
        EXPECT_EQ(link.IsForceMode(), false);
    }
    link.OfferDraw();
    ASSERT_TRUE(StartStandIn(link, wake)); // a new engine: no draw pending
    EXPECT_EQ(link.IsDrawOffered(), false);
}

TEST_F(EngineLinkTest, NothingIsWrittenWithoutAnEngine)
{
    CWinboard link;
    // A program that does not exist must be reported by Start itself, not later through a wake-up
    // or a failed write.
    EXPECT_EQ(link.Start(nullptr, nullptr, 8000, "/nonexistent/Ostrel"), 0);
    EXPECT_EQ(link.Start(nullptr, nullptr, 8000, nullptr), 0);
    ChessBoardClass board;
    std::function<int(CWinboard &)> calls[] = {
        [](CWinboard &w) { return w.ProtocolVersion(); }, [](CWinboard &w) { return w.NewGame(); },
        [](CWinboard &w) { return w.SendRaw("x\n"); },    [](CWinboard &w) { return w.SetLevel(Level(5, 1)); },
        [](CWinboard &w) { return w.SetPonder(1); },      [](CWinboard &w) { return w.SetLearning(1); },
        [](CWinboard &w) { return w.SetPost(1); },        [&](CWinboard &w) { return w.SetBoard(&board); },
        [](CWinboard &w) { return w.Force(); },           [](CWinboard &w) { return w.Go(); },
        [](CWinboard &w) { return w.PlayOther(); },       [](CWinboard &w) { return w.SendMove(Move("e2", "e4")); },
        [](CWinboard &w) { return w.SetTime(0, 100); },   [](CWinboard &w) { return w.MoveNow(); },
        [](CWinboard &w) { return w.OfferDraw(); },       [](CWinboard &w) { return w.Undo(); },
        [](CWinboard &w) { return w.Analyze(); },         [](CWinboard &w) { return w.ExitAnalyze(); },
        [](CWinboard &w) { return w.StartDefault(); },
    };
    // Each command must return 0 when there is no engine to write to, so a caller can tell from
    // the result that nothing was sent.
    for (auto &call : calls)
        EXPECT_EQ(call(link), 0);
    CPersonality p;
    EXPECT_EQ(link.SetPersonality(&p, 1), 0);
    // Without a personality there is nothing to write, so this succeeds even with no engine, just
    // as it writes no line in the table of commands above.
    EXPECT_EQ(link.SetPersonality(nullptr, 1), 1);
    EXPECT_FALSE(link.IsForceMode() || link.IsDrawOffered() || link.IsAnalyzing());
    // Starts out non-null, so the check below proves that GetLine clears the pointer when it has
    // no line to give.
    const char *line = "x";
    EXPECT_EQ(link.GetLine(&line), 0);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(link.GetLine(nullptr), 0);
}

TEST_F(EngineLinkTest, RepliesArriveAsWholeLinesWhateverTheWrites)
{
    CWinboard link;
    WakeUps wake;
    // Only its address is used, as a recognisable value that the link hands back in its wake-up.
    // It is no real pane, so nothing may look inside it.
    int parent = 0;
    ASSERT_TRUE(StartStandIn(link, wake, reinterpret_cast<CPane *>(&parent), 8000));
    link.SendRaw("split move e2e4 after many writes\ncr\nnul\n");
    std::vector<std::string> lines;
    ASSERT_TRUE(LinesUntil(link, wake, "^ef$", lines));
    // Each command's echo comes first, then its reply. A line written in pieces arrives joined, a
    // carriage return before the line end is kept ("e2e4\r"), and the reply to "nul" arrives as
    // two lines, "abcd" and "ef".
    EXPECT_EQ(lines, (std::vector<std::string>{"split move e2e4 after many writes", "move e2e4 after many writes", "cr",
                                               "e2e4\r", "nul", "abcd", "ef"}));
    {
        // The reading thread fills these fields under the same mutex and may still be posting.
        std::lock_guard<std::mutex> lock(wake.mutex);
        EXPECT_EQ(wake.message, platform::UM_ENGINE_DATA);
        EXPECT_EQ(wake.first, reinterpret_cast<std::uintptr_t>(&parent));
        EXPECT_EQ(wake.second, 8000);
    }
}

TEST_F(EngineLinkTest, EveryChunkWakesTheWindowThreadEvenWithoutALine)
{
    // Chunks handed in as the reading thread hands them, on a link with no
    // engine behind it: no thread of its own can add a wake-up meanwhile.
    CWinboard link;
    WakeUps wake;
    link.SetNotify(wake.Notify());
    // Two pieces of one line with no line end yet: each must cause its own wake-up, but GetLine
    // has nothing to give until the "\n" arrives.
    link.OnRead("Hint: ", 6);
    link.OnRead("e7e5", 4);
    EXPECT_EQ(wake.Count(), 2);
    const char *none = nullptr;
    EXPECT_EQ(link.GetLine(&none), 0);
    link.OnRead("\n", 1);
    EXPECT_EQ(wake.Count(), 3);
    std::string line;
    ASSERT_TRUE(NextLine(link, wake, line));
    EXPECT_EQ(line, "Hint: e7e5");
    // The joined line was handed out once and left no remainder behind.
    EXPECT_EQ(link.GetLine(&none), 0);
}

TEST_F(EngineLinkTest, WakeUpsReachTheWindowThreadsQueue)
{
    // What the game's main window does with the reading thread's wake-ups.
    platform::MessagePump pump;
    CWinboard link;
    link.SetNotify([&pump](std::uint32_t m, std::uintptr_t a, std::intptr_t b) { pump.Post(m, a, b); });
    int view = 0;
    ASSERT_EQ(link.Start(nullptr, reinterpret_cast<CPane *>(&view), 8000, kStandIn.c_str()), 1);
    link.SendRaw("hello\n");
    platform::WindowMessage message;
    ASSERT_TRUE(pump.Get(message));
    EXPECT_EQ(message.message, platform::UM_ENGINE_DATA);
    EXPECT_EQ(message.wParam, reinterpret_cast<std::uintptr_t>(&view));
    EXPECT_EQ(message.lParam, 8000);
    const char *line = nullptr;
    // The wake-up announces a chunk, which need not hold a whole line yet, so the line is polled
    // for, up to 500 times 10 ms, or 5 seconds.
    for (int i = 0; i < 500 && !link.GetLine(&line); ++i)
        usleep(10000);
    // EXPECT_STREQ accepts a null pointer, so a line that never came is a failed check and not a
    // crash.
    EXPECT_STREQ(line, "hello");
}

TEST_F(EngineLinkTest, AFloodArrivesInOrderWhileTheWindowThreadKeepsUp)
{
    CWinboard link;
    WakeUps wake;
    ASSERT_TRUE(StartStandIn(link, wake));
    link.SendRaw("flood 50000\n");
    std::string line;
    // The echo of the command itself comes before the numbered lines.
    ASSERT_TRUE(NextLine(link, wake, line));
    EXPECT_EQ(line, "flood 50000");
    for (int i = 0; i < 50000; ++i) {
        // ASSERT stops at the first missing or misplaced line; EXPECT would go on to report each
        // one after it as well.
        ASSERT_TRUE(NextLine(link, wake, line));
        ASSERT_EQ(line, "flood line " + std::to_string(i));
    }
    EXPECT_EQ(Log().find("dropped"), std::string::npos);
}

TEST_F(EngineLinkTest, AFloodNobodyReadsIsBoundedAndLogged)
{
    CWinboard link;
    WakeUps wake;
    ASSERT_TRUE(StartStandIn(link, wake));
    // About 3.6 MB, then the stand-in ends: once its output has ended,
    // everything it wrote has been read, and no line was taken meanwhile.
    link.SendRaw("flood 200000\nmark\ndie\n");
    // Waits up to 60 seconds without calling GetLine, so the queue has to hold or drop the whole
    // flood by itself.
    for (int i = 0; i < 6000 && !link.EngineGone(); ++i)
        usleep(10000);
    ASSERT_EQ(link.EngineGone(), 1);
    std::vector<std::string> lines;
    ASSERT_TRUE(LinesUntil(link, wake, "^mark$", lines));
    // Fewer than half of the 200000 lines may be left, which shows that the queue is bounded.
    EXPECT_LT(lines.size(), 100000u);
    // The mark is the last element, so the one before it is the newest flood line. Finding 199999
    // there shows that lines are dropped from the old end.
    EXPECT_EQ(lines[lines.size() - 2], "flood line 199999");
    EXPECT_NE(Log().find("oldest lines dropped"), std::string::npos);
}

TEST_F(EngineLinkTest, AnEngineThatEndsIsReportedOnceAndWritesFailCleanly)
{
    // Two ways for an engine to go: with no arguments it is told to die during play, with
    // "--exit-early" it writes "bye" and ends unasked.
    for (const char *arguments : {"", "--exit-early"}) {
        {
            CWinboard link;
            WakeUps wake;
            link.SetNotify(wake.Notify());
            link.SetArguments(arguments);
            ASSERT_EQ(link.Start(nullptr, nullptr, 8000, kStandIn.c_str()), 1);
            std::vector<std::string> lines;
            if (!*arguments) {
                link.SendRaw("die\n"); // mid-game
                ASSERT_TRUE(LinesUntil(link, wake, "^die$", lines));
            } else {
                ASSERT_TRUE(LinesUntil(link, wake, "^bye$", lines));
            }
            // The last line can be read before the end of the output is noticed, so EngineGone may
            // turn 1 a little later.
            for (int i = 0; i < 500 && !link.EngineGone(); ++i)
                usleep(10000);
            EXPECT_EQ(link.EngineGone(), 1) << arguments;
            EXPECT_EQ(link.Go(), 0) << arguments; // nothing is written to a gone engine
            usleep(50000);                        // a reader that spun would report again
        }
        // Counted only after the link is destroyed, so a second report made during its shutdown
        // would show up too.
        EXPECT_EQ(CountOf(Log(), "CWinboard::HandleError()"), 1) << arguments;
        // The next pass must start with an empty log, or this pass's report would be counted
        // again.
        std::remove((dir / "test_log.txt").c_str());
    }
}

// An observer that counts its calls and checks every chunk.
struct Recorder : CEngineReadObserver {
    // Called on the reading thread while the test thread polls, hence the atomic counters.
    void OnRead(const char *text, int length) override
    {
        ++reads;
        bytes += length;
        // A chunk holds 1 to kChunkSize bytes with a NUL right behind them, so the sender's buffer
        // needs one byte more than kChunkSize.
        if (length < 1 || length > CChildProcess::kChunkSize || text[length] != '\0')
            ++badChunks;
        fullChunks += length == CChildProcess::kChunkSize;
        // Appends by length and not up to the NUL, so a zero byte inside a chunk would not cut the
        // data short.
        data.append(text, static_cast<size_t>(length));
    }
    void HandleError(int code) override
    {
        ++errors;
        lastCode = code;
    }
    std::atomic<int> reads{0}, bytes{0}, badChunks{0}, fullChunks{0}, errors{0}, lastCode{0};
    std::string data; // read only after the reading thread has stopped
};

TEST_F(EngineLinkTest, ChunksAreAtMostFullSizeAndEndInNul)
{
    // Declared before the process and therefore destroyed after it, so the observer outlives the
    // thread that calls it.
    Recorder recorder;
    CChildProcess process;
    ASSERT_EQ(process.Start(kStandIn.c_str(), nullptr, &recorder), 1);
    // 16 is the length of the text: 10 and a line end for "flood 5000", 4 and a line end for
    // "quit".
    process.Write("flood 5000\nquit\n", 16);
    for (int i = 0; i < 500 && !recorder.errors; ++i)
        usleep(10000);
    EXPECT_EQ(process.Stop(), 1);
    // The engine was told to quit by a plain Write, not through Stop, so its end counts as
    // unexpected and is reported, once.
    EXPECT_EQ(recorder.errors, 1);
    EXPECT_EQ(recorder.lastCode, 1);
    EXPECT_EQ(recorder.badChunks, 0);
    // Without at least one full chunk, the check of the upper limit would have tested nothing.
    EXPECT_GT(recorder.fullChunks, 0);
    // 5000 flood lines plus the echoes of "flood 5000" and "quit".
    EXPECT_EQ(CountOf(recorder.data, "\n"), 5002);
}

TEST_F(EngineLinkTest, AnEngineThatIgnoresQuitCannotHangTheGame)
{
    // These two are captured by reference in the notify function, so they must be declared outside
    // the block and outlive the link.
    std::atomic<int> callsAfterDelete{0};
    std::atomic<bool> deleted{false};
    int pid = -1;
    auto start = std::chrono::steady_clock::now();
    {
        CWinboard link;
        // Adds 1 only when the flag is already set, so wake-ups during normal running and shutdown
        // count as 0.
        link.SetNotify([&](std::uint32_t, std::uintptr_t, std::intptr_t) { callsAfterDelete += deleted.load(); });
        link.SetArguments("--ignore-quit");
        ASSERT_EQ(link.Start(nullptr, nullptr, 8000, kStandIn.c_str()), 1);
        // Shortens the wait for a voluntary exit, since this engine will never make one.
        link.Process()->SetStopWaitMs(300);
        // Kept in a local because the process object is gone once the link is destroyed.
        pid = link.Process()->ProcessId();
        EXPECT_TRUE(ProcessExists(pid));
        link.SendRaw("flood 100\n"); // still talking while it is shut down
    }
    deleted = true;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_FALSE(ProcessExists(pid)); // killed and reaped: not even a zombie
    // Gives a leftover reading thread time to make a call that should no longer come.
    usleep(100000);
    EXPECT_EQ(callsAfterDelete, 0);
    EXPECT_EQ(CountOf(Log(), "CWinboard::HandleError()"), 0); // ended on purpose
}

TEST_F(EngineLinkTest, TheEngineRunsInItsFolderWithItsArguments)
{
    const std::string folder = kStandIn.substr(0, kStandIn.rfind('/'));
    const std::string file = kStandIn.substr(kStandIn.rfind('/') + 1);
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);

    struct Case {
        std::string path;
        const char *arguments;
        std::string cwd;
        std::string echoed;
    } cases[] = {
        {kStandIn, nullptr, folder, ""},
        {kStandIn, "--challenge 77 \"two words\"", folder, "--challenge 77 two words"},
        // Windows notation, as the application INI names the engine.
        {[&] {
             std::string p = kStandIn;
             // Turns each '/' into '\\'; Start must still find the file and run it in the same
             // folder.
             for (char &c : p)
                 c = c == '/' ? '\\' : c;
             return p;
         }(),
         "", folder, ""},
    };
    for (const Case &c : cases) {
        CWinboard link;
        WakeUps wake;
        link.SetNotify(wake.Notify());
        link.SetArguments(c.arguments ? c.arguments : "");
        ASSERT_EQ(link.Start(nullptr, nullptr, 1, c.path.c_str()), 1) << c.path;
        link.SendRaw("where\n");
        std::vector<std::string> lines;
        ASSERT_TRUE(LinesUntil(link, wake, "^where$", lines));
        std::string cwd, args;
        ASSERT_TRUE(NextLine(link, wake, cwd));
        ASSERT_TRUE(NextLine(link, wake, args));
        // Compared in canonical form, because the folder the engine reports has symbolic links
        // resolved while the configured path may not.
        EXPECT_EQ(cwd, std::filesystem::canonical(c.cwd).string()) << c.path;
        EXPECT_EQ(args, c.echoed) << c.path;
        char after[4096];
        ASSERT_NE(getcwd(after, sizeof after), nullptr);
        // The change of folder must happen in the engine's process only; the caller's own current
        // folder stays as it was.
        EXPECT_STREQ(before, after);
    }

    // A bare file name: found in (and run from) the current folder.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    {
        CWinboard link;
        WakeUps wake;
        link.SetNotify(wake.Notify());
        ASSERT_EQ(link.Start(nullptr, nullptr, 1, file.c_str()), 1);
        link.SendRaw("where\n");
        std::vector<std::string> lines;
        ASSERT_TRUE(LinesUntil(link, wake, "^where$", lines));
        std::string cwd;
        ASSERT_TRUE(NextLine(link, wake, cwd));
        EXPECT_EQ(cwd, std::filesystem::canonical(folder).string());
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    ASSERT_EQ(chdir(before), 0);

    // Paths that cannot be used start nothing.
    CChildProcess process;
    Recorder recorder;
    // With the leading slash this is kMaxPath + 2 characters, so it is refused for its length. The
    // two calls after it are refused for 300 characters of arguments and for a path that ends in
    // '/' and names no file.
    std::string tooLong = "/" + std::string(CChildProcess::kMaxPath + 1, 'x');
    EXPECT_EQ(process.Start(tooLong.c_str(), nullptr, &recorder), 0);
    EXPECT_EQ(process.Start(kStandIn.c_str(), std::string(300, 'a').c_str(), &recorder), 0);
    EXPECT_EQ(process.Start((folder + "/").c_str(), nullptr, &recorder), 0);
    EXPECT_EQ(process.IsStarted(), 0);
    EXPECT_EQ(process.Write("x", 1), 0);
}

TEST_F(EngineLinkTest, StopIsHarmlessWhenIdleOrRepeated)
{
    CChildProcess idle;
    EXPECT_EQ(idle.Stop(), 1);
    EXPECT_EQ(idle.Stop(), 1);
    Recorder recorder;
    // This constructor starts the engine at once; whether that worked has to be asked through
    // IsStarted.
    CChildProcess process(kStandIn.c_str(), nullptr, &recorder);
    EXPECT_EQ(process.IsStarted(), 1);
    EXPECT_EQ(process.Stop("quit\n"), 1);
    EXPECT_EQ(process.Stop(), 1);
    // An engine that quits when told is not reported as gone.
    EXPECT_EQ(recorder.errors, 0);
}

// An engine told to quit may still write (the move of the search "quit"
// cut short) before it saves its work and ends: it is let finish, its
// output read to the end and dropped, never ended by a broken pipe. Both
// ways the game stops one: Stop with "quit", and the link's end.
TEST_F(EngineLinkTest, AnEngineThatStillTalksWhenToldToQuitIsLetFinish)
{
    const std::string saved = dir / "saved.txt";
    // The path is quoted so that it stays one argument even if the folder's name contains a space.
    const std::string arguments = "--last-words \"" + saved + "\"";
    {
        Recorder recorder;
        CChildProcess process(kStandIn.c_str(), arguments.c_str(), &recorder);
        ASSERT_EQ(process.IsStarted(), 1);
        EXPECT_EQ(process.Stop("quit\n"), 1) << "it ended by itself";
        EXPECT_EQ(ReadFile(saved), "done\n") << "its work saved before it ended";
        // `data` can be read without a lock here, because Stop has already ended the reading
        // thread.
        EXPECT_EQ(CountOf(recorder.data, "goodbye"), 0) << "what it wrote after quit is dropped";
        EXPECT_EQ(recorder.errors, 0);
    }
    // Removed so that the second half cannot pass on the file the first half left behind.
    std::remove(saved.c_str());
    {
        CWinboard link;
        WakeUps wake;
        link.SetArguments(arguments);
        // Nothing here sends "quit": the link's destructor has to do it at the end of the block,
        // and wait for the engine to finish.
        ASSERT_TRUE(StartStandIn(link, wake));
    }
    EXPECT_EQ(ReadFile(saved), "done\n") << "the link's end: its work saved before it ended";
    EXPECT_EQ(CountOf(Log(), "CWinboard::HandleError()"), 0);
}

} // namespace

namespace {

TEST_F(EngineLinkTest, TheChallengeIsReadInRangeOrReported)
{
    // Accepted values run from 1 to 2147483647. A carriage return may follow the number, but
    // letters after it, a space before it or a minus sign make the line unreadable.
    struct Case {
        const char *line;
        bool ok;
        std::uint32_t challenge;
    } cases[] = {
        {"QUORLIX SK=12345 VE=1.6 EL=1", true, 12345},
        {"QUORLIX SK=2147483647", true, 2147483647u},
        {"QUORLIX SK=1\r", true, 1},
        {"QUORLIX SK=2147483648 VE=1.6", false, 0},       // beyond what the engine draws
        {"QUORLIX SK=4294967296", false, 0},              // would wrap to 0 in 32 bits
        {"QUORLIX SK=99999999999999999999999", false, 0}, // read from its first 15 digits
        {"QUORLIX SK=0", false, 0},
        {"QUORLIX SK=-7", false, 0},
        {"QUORLIX SK=12ab", false, 0},
        {"QUORLIX SK= 12", false, 0},
        {"QUORLIX VE=1.6", false, 0},
        {nullptr, false, 0},
    };
    for (const Case &c : cases) {
        std::uint32_t challenge = 0;
        // Cleared for each row, so a message found below was written for this line and not for an
        // earlier one.
        std::remove((dir / "test_log.txt").c_str());
        EXPECT_EQ(CWinboard::ReadChallenge(c.line, &challenge), c.ok) << (c.line ? c.line : "(null)");
        EXPECT_EQ(challenge, c.challenge) << (c.line ? c.line : "(null)");
        // A challenge the game cannot answer never goes unnoticed.
        EXPECT_EQ(Log().find("cannot be read") != std::string::npos, !c.ok) << (c.line ? c.line : "(null)");
    }
}

TEST_F(EngineLinkTest, RepliesAreReadAsTheViewsTakeThem)
{
    // An empty `move` means there is no move to compare. The kinds hang on small differences:
    // "move " is an unreadable move but "moves e2e4" is no move at all, and SK=0 is still a
    // handshake while a line without SK is plain protocol.
    struct Case {
        const char *line;
        CWinboard::ReplyKind kind;
        const char *move;
        std::uint32_t challenge;
    } cases[] = {
        {"1. ... e7e5", CWinboard::kReplyMove, "e7e5", 0},
        {"12. ... a2a1q", CWinboard::kReplyMove, "a2a1q", 0},
        {"7 12 100 7000 e7e5", CWinboard::kReplyOther, "", 0}, // a thinking line
        {"3. ... ", CWinboard::kReplyUnreadableMove, "", 0},
        {"3. ...", CWinboard::kReplyUnreadableMove, "", 0}, // nothing after the dots
        {"3. ... z9z9", CWinboard::kReplyUnreadableMove, "", 0},
        {"move g8f6", CWinboard::kReplyMove, "g8f6", 0},
        {"move ", CWinboard::kReplyUnreadableMove, "", 0},
        {"moves e2e4", CWinboard::kReplyOther, "", 0},
        {"Hint: g1f3", CWinboard::kReplyHint, "g1f3", 0},
        {"Hint: nonsense", CWinboard::kReplyUnreadableHint, "", 0},
        {"feature done=1", CWinboard::kReplyProtocol, "", 0},
        {"QUORLIX VE=1.6", CWinboard::kReplyProtocol, "", 0},
        {"QUORLIX SK=424242 VE=standin", CWinboard::kReplyHandshake, "", 424242},
        {"QUORLIX SK=0", CWinboard::kReplyHandshake, "", 0}, // set up without the personality
        {"offer draw", CWinboard::kReplyOther, "", 0},
        {nullptr, CWinboard::kReplyOther, "", 0},
    };
    for (const Case &c : cases) {
        ChessMoveClass move;
        // A start value that no row expects, so the last check can tell "left alone" from "set to
        // 0": only a handshake may change it.
        std::uint32_t challenge = 7;
        const char *name = c.line ? c.line : "(null)";
        EXPECT_EQ(CWinboard::ReadReply(c.line, &move, &challenge), c.kind) << name;
        // For the other kinds `move` holds nothing the caller may rely on, so it is not compared.
        if (*c.move) {
            EXPECT_EQ(CWinboard::MoveText(move), c.move) << name;
        }
        EXPECT_EQ(challenge, c.kind == CWinboard::kReplyHandshake ? c.challenge : 7u) << name;
    }
}

} // namespace
