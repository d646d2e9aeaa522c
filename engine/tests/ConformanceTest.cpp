// Conformance of the engine program: the built Ostrel is driven over pipes
// as the game drives it, from a table of input lines and the lines (or exit
// code) expected back. Timing cases check bounds only.

#include "EngineProcess.h"

#include "common/Handshake.h"
#include "common/InstanceLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ostrel::test::EngineProcess;

const std::vector<std::string> kFullStrength = {"QUORLIX", "EL=100"};

struct Case {
    const char *Name;
    std::vector<std::string> Args;
    std::vector<std::string> Input;
    std::vector<std::string> Expect; // patterns, in order
    bool Strict = false;             // every expected pattern is the very next line
    const char *Absent = nullptr;    // a pattern no line read may match
    int TimeoutMs = 10000;
};

const Case kCases[] = {
    {"StartUpEchoJoinsArguments", {"QUORLIX", "EL=50"}, {}, {"^QUORLIX VE=1\\.6  EL=50$"}, true},
    {"ProtoverReportsExactlyThreeLines",
     {},
     {"protover 2", "QUORLIX DE"},
     {"^feature playother=1$", "^feature setboard=1$", "^QUORLIX SK=[0-9]+ VE=1\\.6 EL=1 KS=100 PW=100 FD=0 MP=0 CD=0$",
      "^QUORLIX VE=1\\.6  DE$", "^$"},
     true},
    {"NoOpCommandsStaySilent",
     {},
     {"xboard",
      "new",
      "beep",
      "bogus",
      "accepted",
      "random",
      "hint",
      "name Bob Smith",
      "rating 2000 1900",
      "level 40 5 0",
      "time 100",
      "otim 100",
      "post",
      "nopost",
      "hard",
      "easy",
      "draw",
      "tdelay=1",
      "allpvs",
      "fewpvs",
      "white",
      "black",
      "force",
      "result",
      "learnoff",
      "learnon",
      "exit",
      "matenx 0",
      "garbage line",
      "   ",
      "QUORLIX DE"},
     {"^QUORLIX VE=1\\.6  DE$"},
     true},
    {"MateInOneForWhite",
     kFullStrength,
     {"new", "setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "go"},
     {"^1\\. \\.\\.\\. a1a8$", "^1-0 \\{White mates\\}$"}},
    {"MateInOneForBlack",
     kFullStrength,
     {"new", "setboard r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "go"},
     {"^1\\. \\.\\.\\. a8a1$", "^0-1 \\{Black mates\\}$"}},
    {"UnderPromotionMate",
     kFullStrength,
     {"new", "setboard 6nb/5Ppk/6pp/8/8/8/8/K7 w - - 0 1", "go"},
     {"^1\\. \\.\\.\\. f7f8n$", "^1-0 \\{White mates\\}$"}},
    {"CastlingInputMovesTheRook",
     kFullStrength,
     // O-O brings the rook to f1 and mates; without the rook's move black
     // would have moves.
     {"new", "setboard 4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1", "force", "e1g1", "go"},
     {"^1-0 \\{White wins\\}$"},
     false,
     "\\.\\.\\."},
    {"EditModeSetsUpAndStartsOver",
     kFullStrength,
     {"new", "edit", "#", "Kg1", "Pf2", "Pg2", "Ph2", "Ra1", "c", "Kg8", "Pf7", "Pg7", "Ph7", ".", "go"},
     {"^1\\. \\.\\.\\. a1a8$", "^1-0 \\{White mates\\}$"}},
    {"DrawOfferDeclinedInTheOpening",
     kFullStrength,
     {"new", "level 0 1 0", "draw", "go"},
     {"^declined$", "^1\\. \\.\\.\\. [a-h][1-8][a-h][1-8]$"},
     false,
     "accepted"},
    {"DrawOfferAcceptedWhenLosing",
     kFullStrength,
     {"new", "setboard k7/8/8/8/8/8/8/KQR5 b - - 0 1", "level 0 1 0", "draw", "go"},
     {"^draw offered$", "^accepted$", "^1\\. \\.\\.\\. a8[ab][78]$"}},
    {"ThinkingLinesAtFixedDepth",
     {"QUORLIX", "EL=100", "FD=4"},
     {"new", "post", "setboard r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 w - - 2 15", "go"},
     {"^ 1[.~<>] +-?[0-9]+ +[0-9]+ [0-9]+  [a-hNBRQKO]", "^ 4\\. ", "^ 4\\+ +-?[0-9]+ +[0-9]+ [0-9]+  ",
      "^1\\. \\.\\.\\. "}},
    // King and rook against king: the database in the engine's folder
    // (made at build time) turns the thinking line's score into a mate score
    // at the first iteration, far beyond what two plies could see.
    {"DatabaseGivesAMateScoreInTheThinkingLine",
     {"QUORLIX", "EL=100", "FD=2"},
     {"new", "post", "setboard 8/8/8/4k3/8/8/8/R3K3 w - - 0 1", "go"},
     {"^ 1[.>+] +99[5-9][0-9] +[0-9]+ [0-9]+  K", "^1\\. \\.\\.\\. e1"}},
    // Rook against rook: after Ra7+ and a king move the rook on h7 falls,
    // and the database of rook against king, asked inside the tree after
    // that capture, gives a mate score at depth 3 (a search of these few
    // plies sees only the rook won).
    {"DatabaseProbedInTheTreeAfterACapture",
     {"QUORLIX", "EL=100", "FD=3"},
     {"new", "post", "setboard 8/4k2r/8/8/8/8/8/R5K1 w - - 0 1", "go"},
     {"^ 3\\. +99[5-9][0-9] +[0-9]+ [0-9]+  Ra7\\+ K[d-f][6-8] Rxh7", "^1\\. \\.\\.\\. a1a7$"}},
    {"NoThinkingLinesWithoutPost",
     {"QUORLIX", "EL=100", "FD=3"},
     {"new", "go"},
     {"^1\\. \\.\\.\\. "},
     false,
     "^ ?[0-9]+[.~<>+ ] +-?[0-9]+ +[0-9]+ [0-9]+ "},
    {"UndoAtPlyZeroIsIgnored",
     kFullStrength,
     {"new", "undo", "remove", "undo", "level 0 1 0", "go"},
     {"^1\\. \\.\\.\\. [a-h][1-8][a-h][1-8]$"}},
    {"OverLongLineIsDiscardedWhole",
     {},
     {"quit" + std::string(700, 'x'), "QUORLIX" + std::string(600, ' ') + "x", "protover 2"},
     {"^feature playother=1$"},
     true},
    {"InvalidSetUpsAreReportedAndNeverSearched",
     kFullStrength,
     {"new", "setboard 8/8/8/8/8/8/8/K7 w - - 0 1", "go", "setboard 4k3/8/8/8/8/8/8/P3K3 w - - 0 1",
      "setboard 4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", "setboard 4k3/8/8/8/8/8/8/3KK3 w - - 0 1",
      "setboard 3k4/3Q4/8/8/8/8/8/3K4 w - - 0 1", "QUORLIX DE"},
     {"^QUORLIX VE=1\\.6  EL=100$", "^Error \\(invalid position\\): no single black king$",
      "^Error \\(invalid position\\): no single black king$",
      "^Error \\(invalid position\\): pawn on the first or last rank$",
      "^Error \\(invalid position\\): too many black pieces$", "^Error \\(invalid position\\): no single white king$",
      "^Error \\(invalid position\\): the side not to move is in check$", "^QUORLIX VE=1\\.6  DE$"},
     true,
     "llegal"}, // a client takes such a line for a refused move
    {"IllegalMoveIsRefused",
     {},
     {"new", "force", "e2e5", "e2e4", "e7e5", "QUORLIX DE"},
     {"^Illegal move: e2e5$", "^QUORLIX VE=1\\.6  DE$"},
     true},
};

class Conformance : public ::testing::TestWithParam<Case> {};

TEST_P(Conformance, Lines)
{
    const Case &c = GetParam();
    EngineProcess engine(c.Args);
    ASSERT_TRUE(engine.Started());
    engine.SendAll(c.Input);
    std::string line;
    for (const std::string &pattern : c.Expect) {
        if (c.Strict) {
            ASSERT_TRUE(engine.ReadLine(line, c.TimeoutMs)) << "waiting for " << pattern;
            EXPECT_TRUE(std::regex_search(line, std::regex(pattern))) << "got '" << line << "', wanted " << pattern;
        } else {
            ASSERT_TRUE(engine.WaitFor(pattern, c.TimeoutMs)) << "no line matched " << pattern;
        }
    }
    if (c.Absent) {
        for (const std::string &l : engine.Lines())
            EXPECT_FALSE(std::regex_search(l, std::regex(c.Absent))) << l;
    }
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

INSTANTIATE_TEST_SUITE_P(Engine, Conformance, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.Name); });

// ---- Cases that need more than a table row ----------------------------------------

TEST(ConformanceStatistics, StatLineDuringAnalysis)
{
    EngineProcess engine(kFullStrength);
    engine.SendAll({"new", "analyze"});
    // "." is answered once the analysis runs; asked again until it does.
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool stat = false;
    while (!stat && std::chrono::steady_clock::now() < end) {
        engine.SendAll({".", "QUORLIX"});
        while (engine.ReadLine(line, 5000) && line.rfind("QUORLIX VE=", 0) != 0)
            if (line.rfind("stat01: ", 0) == 0) {
                stat = true;
                break;
            }
    }
    ASSERT_TRUE(stat);
    EXPECT_TRUE(std::regex_search(line, std::regex("^stat01: [0-9]+ [0-9]+ [0-9]+ [0-9]+ 20$"))) << line;
    engine.SendAll({"exit", "quit"});
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// Analysis searches the side to move without ever playing, follows the
// moves it is sent, runs with pondering off (as clients that never ponder
// send "easy"), and ends at "exit".
TEST(Analysis, FollowsTheMovesAndNeverPlays)
{
    EngineProcess engine(kFullStrength);
    engine.SendAll({"new", "easy", "post", "allpvs", "setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "analyze"});
    EXPECT_TRUE(engine.WaitFor("^ *[0-9]+[.~<>] +10000 +[0-9]+ [0-9]+  Ra8\\+", 10000)) << "white mates in one";
    // White plays something else: black to move, a rook down.
    engine.Send("a1a2");
    EXPECT_TRUE(engine.WaitFor("^ *[0-9]+[.~<>] +-[2-9][0-9][0-9] ", 10000)) << "the analysis follows the move";
    engine.SendAll({"exit", ".", "QUORLIX"});
    std::string line;
    while (engine.ReadLine(line, 5000) && line.rfind("QUORLIX VE=", 0) != 0)
        EXPECT_EQ(line.rfind("stat01", 0), std::string::npos) << "no search after exit";
    for (const std::string &l : engine.Lines())
        EXPECT_EQ(l.find("... "), std::string::npos) << "analysis never plays: " << l;
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// The settings a personality line carries take effect only with the answer
// to the last challenge. EL=100 and FD=3 show in the search: lines down to
// depth 3, none deeper. Without them (EL 1 %) the node budget is spent at the
// first root move, so no depth-3 line comes.
std::vector<std::string> DecisionLines(EngineProcess &engine)
{
    // No pondering: every thinking line read belongs to this decision.
    engine.SendAll({"new", "easy", "post", "allpvs",
                    "setboard r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 w - - 2 15", "go"});
    std::vector<std::string> lines;
    std::string line;
    while (engine.ReadLine(line, 20000)) {
        lines.push_back(line);
        if (line.find(". ... ") != std::string::npos)
            break;
    }
    return lines;
}

bool HasDepth(const std::vector<std::string> &lines, const char *depth)
{
    for (const std::string &l : lines)
        if (l.rfind(depth, 0) == 0)
            return true;
    return false;
}

TEST(ConformanceStatistics, HandshakeAnswerUnlocksThePersonality)
{
    EngineProcess engine;
    engine.Send("protover 2");
    std::string line;
    ASSERT_TRUE(engine.WaitFor("^QUORLIX SK=", 5000, &line));
    std::uint32_t challenge = static_cast<std::uint32_t>(std::stoul(line.substr(11)));
    std::uint32_t answer = vc::HandshakeAnswer(challenge);
    const std::string personality = " EL=100 FD=3";

    engine.Send("QUORLIX SR=" + std::to_string(answer + 1) + personality);
    ASSERT_TRUE(engine.WaitFor("^QUORLIX VE=1\\.6 ", 5000)) << "echoed whatever the answer";
    std::vector<std::string> refused = DecisionLines(engine);
    EXPECT_FALSE(HasDepth(refused, " 3")) << "a wrong answer changes nothing";
    ASSERT_FALSE(refused.empty());
    EXPECT_NE(refused.back().find(". ... "), std::string::npos) << "and the engine still plays";

    engine.Send("QUORLIX SR=" + std::to_string(answer) + personality);
    std::vector<std::string> accepted = DecisionLines(engine);
    EXPECT_TRUE(HasDepth(accepted, " 3+")) << "the right answer applies EL and FD";
    EXPECT_FALSE(HasDepth(accepted, " 4"));

    // A new challenge voids the answer: the defaults are back.
    engine.Send("protover 2");
    ASSERT_TRUE(engine.WaitFor("^QUORLIX SK=", 5000));
    engine.Send("QUORLIX SR=" + std::to_string(answer) + personality);
    EXPECT_FALSE(HasDepth(DecisionLines(engine), " 3")) << "the old answer is void";
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// ---- Time ---------------------------------------------------------------------------

struct TimeCase {
    const char *Name;
    std::vector<std::string> Input;
    int MinMs; // the engine thinks at least this long: a fair share of its time
    int MaxMs; // and answers within this many milliseconds of "go"
};

// A middle-game position outside the book, so every decision is a search.
const char *const kTimedPosition = "setboard r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 w - - 2 15";

// The search goes on after an iteration while less than 3/5 of the budget
// has passed, so it uses at least that; the upper bounds allow 1.5 s for a
// loaded machine beyond the hard limit.
const TimeCase kTimeCases[] = {
    // 60 s on the clock: budget 2.3 s, hard limit 9.2 s.
    {"ClockMode", {"level 0 1 0", kTimedPosition, "time 6000", "otim 6000"}, 2300 * 3 / 5, 9200 + 1500},
    // 2 s per move: 1.8 s.
    {"TimePerMove", {"level 1 0:02 0", kTimedPosition}, 1800 * 3 / 5, 1800 + 1500},
    // 40 moves in a minute, nothing played: 1.4 s budget, 7 s hard limit.
    {"MovesPerControl", {"level 40 1 0", kTimedPosition, "time 6000"}, 1390 * 3 / 5, 7000 + 1500},
    // 0.3 s left: a quarter of what lies beyond the 0.1 s reserve, not the
    // 0.2 s floor of the budget.
    {"LowClock", {"level 0 1 0", kTimedPosition, "time 30"}, 0, 50 + 1500},
    // A clock below zero still gets a move, at once.
    {"NegativeClock", {"level 0 1 0", kTimedPosition, "time -5"}, 0, 1500},
};

class TimeDiscipline : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeDiscipline, FairShareWithinTheLimit)
{
    EngineProcess engine(kFullStrength);
    engine.SendAll({"new", "easy"});
    engine.SendAll(GetParam().Input);
    auto start = std::chrono::steady_clock::now();
    engine.Send("go");
    ASSERT_TRUE(engine.WaitFor("^1\\. \\.\\.\\. ", GetParam().MaxMs + 5000));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, GetParam().MinMs);
    EXPECT_LE(ms, GetParam().MaxMs);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

INSTANTIATE_TEST_SUITE_P(Engine, TimeDiscipline, ::testing::ValuesIn(kTimeCases),
                         [](const ::testing::TestParamInfo<TimeCase> &info) { return std::string(info.param.Name); });

TEST(TimeDisciplineStop, QuestionMarkAnswersAtOnce)
{
    EngineProcess engine(kFullStrength);
    engine.SendAll({"new", "post", "level 0 60 0", kTimedPosition, "go"}); // a budget of over two minutes
    ASSERT_TRUE(engine.WaitFor("^ [0-9]", 10000)) << "the search has valued a move";
    auto start = std::chrono::steady_clock::now();
    engine.Send("?");
    ASSERT_TRUE(engine.WaitFor("^1\\. \\.\\.\\. [a-h][1-8][a-h][1-8]$", 5000));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(ms, 2000);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(TimeDisciplineStop, QuestionMarkBeforeAnyMoveWasValued)
{
    // "?" right after "go": the first sorted legal move is played.
    EngineProcess engine(kFullStrength);
    engine.SendAll({"new", "level 0 60 0", kTimedPosition, "go", "?"});
    EXPECT_TRUE(engine.WaitFor("^1\\. \\.\\.\\. [a-h][1-8][a-h][1-8]$", 5000));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// ---- Host watch and end of input -------------------------------------------------------

TEST(HostWatch, EndOfInputEndsWithCodeOne)
{
    EngineProcess engine(kFullStrength);
    engine.SendAll({"new", "post", "level 0 60 0", kTimedPosition, "go"});
    ASSERT_TRUE(engine.WaitFor("^ [0-9]", 10000)) << "the search runs";
    engine.CloseInput();
    EXPECT_EQ(engine.WaitExit(5000), 1);
}

TEST(HostWatch, EndOfInputInEditModeEndsWithCodeOne)
{
    EngineProcess engine;
    // The engine takes every line sent before it sees the end of input.
    engine.SendAll({"new", "edit", "#", "Ke1"});
    engine.CloseInput();
    EXPECT_EQ(engine.WaitExit(5000), 1);
}

TEST(HostWatch, NoGameEndsWithCodeOne)
{
    char dir[] = "/tmp/ostrelhostXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    EngineProcess engine({}, {{"XDG_RUNTIME_DIR", dir}});
    engine.Send("new");
    EXPECT_EQ(engine.WaitExit(20000), 1);
    rmdir(dir);
}

TEST(HostWatch, RunningGameKeepsTheEngineAlive)
{
    char dir[] = "/tmp/ostrelhostXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    setenv("XDG_RUNTIME_DIR", dir, 1);
    {
        vc::InstanceLock lock(vc::InstanceLockPath());
        ASSERT_TRUE(lock.Acquire());
        EngineProcess engine({}, {{"XDG_RUNTIME_DIR", dir}});
        engine.Send("new");
        EXPECT_EQ(engine.WaitExit(8000), -1); // past the first look at the host
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(5000), 0);
        unlink(lock.Path().c_str());
    }
    unsetenv("XDG_RUNTIME_DIR");
    rmdir(dir);
}

// ---- At rest ---------------------------------------------------------------------------

// Times the engine's threads were switched to, all threads together: one per wake.
// The processor time of all the process's threads, in clock ticks.
long CpuTicks(pid_t pid)
{
    long total = 0;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // Fields after the command's closing parenthesis: state is the 3rd
        // field, utime and stime the 14th and 15th.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::atol(field.c_str());
            if (i == 15)
                stime = std::atol(field.c_str());
        }
        total += utime + stime;
    }
    return total;
}

long Wakes(pid_t pid)
{
    long total = 0;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string key;
        long value = 0;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                status >> value;
                total += value;
            }
        }
    }
    return total;
}

// Waiting for a command, in each resting state, the engine's threads sleep
// on their conditions: no periodic wake (a poll every millisecond would
// show hundreds in half a second).
TEST(AtRest, TheEngineSleepsUntilALineComes)
{
    const std::vector<std::vector<std::string>> states = {
        {"new"},
        {"new", "force", "e2e4"},
        {"new", "edit"},
        // A fixed-depth ponder search that is done and waits for the reply.
        {"new", "hard", "setboard 7k/5Npp/4p3/3q4/8/8/5PPP/3Q2K1 b - - 0 1", "playother"},
    };
    for (const auto &commands : states) {
        EngineProcess engine({"QUORLIX", "EL=100", "FD=3"});
        const bool edit = commands.back() == "edit";
        engine.SendAll(commands);
        if (!edit) { // edit mode reads the settings line as a square
            engine.Send("QUORLIX");
            ASSERT_TRUE(engine.WaitFor("^QUORLIX VE=", 5000)) << commands.back();
        }
        // A ponder search reaches its depth: the engine's processor time
        // stops growing, however long a loaded machine makes that take (an
        // engine that never rests fails below after 10 s).
        long last = -1, now = CpuTicks(engine.Pid());
        for (int i = 0; i < 50 && now != last; ++i, now = CpuTicks(engine.Pid())) {
            last = now;
            usleep(200000);
        }
        const long before = Wakes(engine.Pid());
        usleep(500000);
        EXPECT_LT(Wakes(engine.Pid()) - before, 10) << commands.back();
        if (edit)
            engine.Send(".");
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(5000), 0);
    }
}

// ---- Repeatability ------------------------------------------------------------------------

// Thinking lines of a fixed-depth search, with the seconds field blanked.
std::vector<std::string> SearchLines(EngineProcess &engine)
{
    engine.SendAll({"new", "setboard r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15", "go"});
    std::vector<std::string> lines;
    std::string line;
    while (engine.ReadLine(line, 20000)) {
        if (line.find(". ... ") != std::string::npos) {
            lines.push_back(line);
            break;
        }
        if (line.size() > 9 && line[2] != ' ' && line.compare(0, 5, "Hint:") != 0)
            line.replace(8, 5, "     ");
        lines.push_back(line);
    }
    return lines;
}

TEST(Repeatability, SameSearchTwiceInOneProcessPrintsTheSameLines)
{
    // The random additions repeat only with a seed that asks for it.
    EngineProcess engine({"QUORLIX", "EL=100", "FD=5"}, {{"OSTREL_NO_HOST_WATCH", "1"}, {"OSTREL_SEED", "1"}});
    std::string echo;
    ASSERT_TRUE(engine.ReadLine(echo, 5000));
    engine.SendAll({"post", "allpvs", "easy", "learnoff"});
    std::vector<std::string> first = SearchLines(engine);
    std::vector<std::string> second = SearchLines(engine);
    ASSERT_GT(first.size(), 3u);
    EXPECT_EQ(first, second);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// ---- Randomness ---------------------------------------------------------------------------

// The moves of `count` decisions of one position at 0 % strength and depth
// 2: the root moves are shuffled at random and only the first is searched.
std::set<std::string> LowStrengthMoves(EngineProcess &engine, int count)
{
    std::set<std::string> moves;
    for (int i = 0; i < count; ++i) {
        engine.SendAll({"new", "setboard r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 w - - 2 15", "go"});
        std::string line;
        if (!engine.WaitFor("^1\\. \\.\\.\\. ", 10000, &line))
            break;
        moves.insert(line.substr(7));
    }
    return moves;
}

TEST(Randomness, AFixedDepthDoesNotFixTheGame)
{
    EngineProcess engine({"QUORLIX", "EL=0", "FD=2"});
    EXPECT_GE(LowStrengthMoves(engine, 10).size(), 2u) << "ten decisions, one move: the seed did not change";
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(Randomness, ASeedFromTheEnvironmentRepeatsEveryDecision)
{
    std::set<std::string> all;
    for (int run = 0; run < 2; ++run) {
        EngineProcess engine({"QUORLIX", "EL=0", "FD=2"}, {{"OSTREL_NO_HOST_WATCH", "1"}, {"OSTREL_SEED", "77"}});
        std::set<std::string> moves = LowStrengthMoves(engine, 4);
        EXPECT_EQ(moves.size(), 1u);
        all.insert(moves.begin(), moves.end());
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(5000), 0);
    }
    EXPECT_EQ(all.size(), 1u) << "two processes with one seed play alike";
}

} // namespace
