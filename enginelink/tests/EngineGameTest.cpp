// The engine game over a fake host and the echoing stand-in engine: what
// the line it follows and each verb write in each state the engine can be
// in, and what the watch does with an engine that dies, once, for good, or
// again and again.

#include "enginelink/EngineGame.h"

#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "enginelink/EngineControl.h"
#include "enginelink/Personality.h"
#include "enginelink/tests/EngineLinkTestSupport.h"
#include "ui/Pane.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

using namespace enginelink_test;

namespace {

const char *const kLayout = "[DlgTest]\nX=0\nY=0\nW=200\nH=300\n";

// The game's side: one game, two players, a policy; it writes down what the
// player would be told.
class FakeHost : public IEngineGameHost {
public:
    CChessModel &EngineModel() override { return model; }
    void EnginePlayers(PlayerSetup *w, PlayerSetup *b) override
    {
        *w = white;
        *b = black;
    }
    const CPersonality *EnginePersonality(const std::string &name) override
    {
        const auto it = opponents.find(name);
        return it == opponents.end() ? nullptr : it->second;
    }
    EngineGamePolicy EnginePolicy() override { return policy; }
    bool EngineMoveAwaited() override { return false; }
    bool EngineMayStart() override { return false; }
    void OnEngineMove(const ChessMoveClass &move) override { moves.push_back(CWinboard::MoveText(move)); }
    // The move the engine expects that comes with each thinking line ("-": none).
    void OnEngineThinking(const char *, const HistoryMoveClass *hint) override
    {
        expected.push_back(hint ? CWinboard::MoveText(*hint) : "-");
    }
    // Told before the engine that failed is ended: whether it still ran.
    void OnEngineReplacing() override { replacing.push_back(engine && engine->Control() ? "running" : "gone"); }
    void OnEngineLost(EngineLoss loss, int inARow) override
    {
        const char *kind = loss == EngineLoss::kReplaced     ? "replaced"
                           : loss == EngineLoss::kNotStarted ? "not started"
                                                             : "given up";
        told.push_back(std::string(kind) + " " + std::to_string(inARow));
    }

    CChessModel model;
    PlayerSetup white, black;
    std::map<std::string, const CPersonality *> opponents;
    EngineGamePolicy policy;
    std::vector<std::string> moves, told, expected, replacing;
    const CEngineGame *engine = nullptr;
};

class EngineGameTest : public ::testing::Test {
protected:
    EngineGameTest() : h_(Options())
    {
        host_.black.isComputer = 1;
        host_.engine = engine_.get();
    }
    ~EngineGameTest() override { engine_->Stop(); }
    static PaneHarness::Options Options()
    {
        PaneHarness::Options o;
        o.appIni = kLayout;
        return o;
    }

    void Configure(const std::string &program) { engine_->Configure(h_.Display(), nullptr, 8000, program, 0); }
    // Takes the engine's lines (as message 1135 would) until `done` holds.
    bool PumpUntil(const std::function<bool()> &done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            engine_->PumpLines();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Sends a mark and waits until its echo is back: every line sent
    // before it has come back too. Where the echo goes on from then.
    size_t Mark()
    {
        const size_t from = Echo().size();
        engine_->Control()->GetWinboard()->SendRaw("mark\n");
        EXPECT_TRUE(PumpUntil([&] { return Echo().find("mark\n", from) != std::string::npos; }));
        return Echo().size();
    }
    // The lines the engine was sent (echoed back by the stand-in) since
    // `from` (a Mark), up to a mark sent after them.
    std::vector<std::string> LinesSince(size_t from)
    {
        Mark();
        std::vector<std::string> lines;
        std::istringstream in(Echo().substr(from));
        for (std::string line; std::getline(in, line) && line != "mark";)
            lines.push_back(line);
        return lines;
    }
    const std::string &Echo() { return engine_->Control()->Text().Text(); }
    // The fence the engine was sent after a halted search ("QUORLIX 3")
    // written "fence", whichever its number.
    static std::vector<std::string> Fences(std::vector<std::string> lines)
    {
        for (std::string &line : lines)
            if (line.rfind("QUORLIX ", 0) == 0 && line.find_first_not_of("0123456789", 8) == std::string::npos)
                line = "fence";
        return lines;
    }
    // The engine's answer to its fence has come (the echo is the answer).
    void Fenced(CEngineGame &engine)
    {
        EXPECT_TRUE(PumpUntil([&] { return !engine.Settling(); }));
    }
    // A running, set-up engine.
    void StartSetUp()
    {
        Configure(VC_STANDIN_ENGINE);
        ASSERT_EQ(engine_->Restart(), 1);
        ASSERT_TRUE(PumpUntil([&] { return engine_->IsSetUp(); }));
    }
    // The engine dies; the watch acts on it.
    void Die()
    {
        const size_t told = host_.told.size();
        engine_->Control()->GetWinboard()->SendRaw("die\n");
        ASSERT_TRUE(PumpUntil([&] {
            engine_->Watch(0);
            return host_.told.size() > told;
        }));
    }

    // The engine halted in its search a minute into the game, on the test's
    // clock (the engine's parent pane reads it), and the fence's answer never
    // read: the engine is waited for up to kHandshakeMs, and then replaced.
    void LeaveFenceUnanswered()
    {
        engine_->Configure(h_.Display(), &gameClock_, 8000, VC_STANDIN_ENGINE, 0);
        engine_->Follow({}, CEngineGame::Task::kThink);
        h_.Advance(60000);
        engine_->Follow({}, CEngineGame::Task::kHalt);
        ASSERT_TRUE(engine_->Settling());
        h_.Advance(CEngineGame::kHandshakeMs);
        engine_->Watch(h_.Now());
        EXPECT_TRUE(host_.told.empty() && engine_->Settling()) << "waited for up to the limit";
        h_.Advance(1);
        engine_->Watch(h_.Now());
    }

    PaneHarness h_;
    FakeHost host_;
    CPane gameClock_{h_.Display()};
    // A new session (its count of failures at 0).
    void Fresh()
    {
        engine_->Stop();
        engine_ = std::make_unique<CEngineGame>(&host_);
        host_.engine = engine_.get();
    }
    std::unique_ptr<CEngineGame> engine_ = std::make_unique<CEngineGame>(&host_);
};

ChessMoveClass Move(const char *text)
{
    ChessMoveClass move;
    move.SetSource(8 - (text[1] - '0'), text[0] - 'a');
    move.SetDestination(8 - (text[3] - '0'), text[2] - 'a');
    return move;
}

} // namespace

TEST_F(EngineGameTest, TheLineFollowedAndEachVerbWriteWhatTheEnginesStateNeeds)
{
    using Verbs = std::function<void(CEngineGame &)>;
    struct Case {
        const char *name;
        bool analysing; // two people at the board, the engine analyses
        Verbs verbs;
        std::vector<std::string> lines;
    };
    using Task = CEngineGame::Task;
    const HistoryMoveClass e4(Move("e2e4")), e5(Move("e7e5")), d4(Move("d2d4"));
    const Case cases[] = {
        {"the person's move, the engine halted",
         false,
         [&](CEngineGame &e) { e.Follow({}, Task::kHalt), e.Follow({e4}, Task::kThink); },
         {"force", "e2e4", "go"}},
        {"the person's move in a pause",
         false,
         [&](CEngineGame &e) { e.Follow({}, Task::kHalt), e.Follow({e4}, Task::kHalt); },
         {"force", "e2e4"}},
        {"halted twice", false, [](CEngineGame &e) { e.Halt(), e.Halt(); }, {"force"}},
        {"think", false, [](CEngineGame &e) { e.Think(); }, {"go"}},
        {"move now while thinking", false, [](CEngineGame &e) { e.Think(), e.MoveNow(); }, {"go", "?"}},
        {"move now while halted", false, [](CEngineGame &e) { e.Halt(), e.MoveNow(); }, {"force", "go"}},
        {"a draw offer kept: offered once, again after an undo dropped it, never withdrawn by a word",
         false,
         [&](CEngineGame &e) {
             e.Follow({e4}, Task::kThink), e.KeepDrawOffer(true), e.KeepDrawOffer(true), e.Follow({}, Task::kHalt);
             Fenced(e);
             e.Follow({}, Task::kHalt), e.KeepDrawOffer(true), e.KeepDrawOffer(false);
         },
         {"e2e4", "draw", "force", "fence", "undo", "draw"}},
        {"no more thinking lines", false, [](CEngineGame &e) { e.StopPosting(); }, {"nopost"}},
        {"a line followed while halted",
         false,
         [&](CEngineGame &e) {
             e.Follow({e4, e5}, Task::kHalt);
         },
         {"force", "e2e4", "e7e5"}},
        {"the person's move followed, answered by the waiting engine",
         false,
         [&](CEngineGame &e) { e.Follow({e4}, Task::kThink); },
         {"e2e4"}},
        {"nothing new: nothing sent", false, [&](CEngineGame &e) { e.Follow({}, Task::kWait); }, {}},
        {"a step back while it thinks: halted, the fence, and nothing more until it is answered",
         false,
         [&](CEngineGame &e) {
             e.Follow({e4}, Task::kThink), e.Follow({}, Task::kHalt), e.Follow({}, Task::kHalt);
             Fenced(e);
             e.Follow({}, Task::kHalt);
         },
         {"e2e4", "force", "fence", "undo"}},
        {"its move crossed the halt: taken back before the game's line goes on",
         false,
         [&](CEngineGame &e) {
             e.Follow({e4}, Task::kThink);
             e.Control()->GetWinboard()->SendRaw("move e7e5\n"); // on its way as the halt goes
             e.Follow({d4}, Task::kThink);
             Fenced(e);
             e.Follow({d4}, Task::kThink);
         },
         {"e2e4", "move e7e5", "force", "fence", "undo", "undo", "d2d4", "go"}},
        {"back to the start and on to another line",
         false,
         [&](CEngineGame &e) {
             e.Follow({e4, e5}, Task::kHalt), e.Follow({d4}, Task::kHalt);
         },
         {"force", "e2e4", "e7e5", "undo", "undo", "d2d4"}},
        {"halted, then thinking where it stands",
         false,
         [&](CEngineGame &e) { e.Follow({}, Task::kHalt), e.Follow({}, Task::kThink); },
         {"force", "go"}},
        {"analysing: the line followed without force or go",
         true,
         [&](CEngineGame &e) { e.Follow({e4}, Task::kAnalyse), e.Follow({d4}, Task::kAnalyse); },
         {"e2e4", "undo", "d2d4"}},
        {"analysing: nothing to halt, think or hurry; the game followed",
         true,
         [&](CEngineGame &e) {
             e.Halt(), e.Think(), e.MoveNow(), e.Follow({e4}, Task::kAnalyse), e.Follow({}, Task::kAnalyse);
         },
         {"e2e4", "undo"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host_.black.isComputer = c.analysing ? 0 : 1;
        host_.policy.analyseWithoutEngine = c.analysing;
        StartSetUp();
        ASSERT_EQ(engine_->IsAnalyzing(), c.analysing);
        const size_t from = Mark();
        c.verbs(*engine_);
        EXPECT_EQ(Fences(LinesSince(from)), c.lines);
        engine_->Stop();
    }
}

// The engine plays Black on five minutes. Its clock goes with the move it
// answers when the policy wants it: before the person's move to an engine
// that waits for it, before "go" to a halted one, and before "go" to an
// engine whose game is a move ahead of the game's (that move still slides).
TEST_F(EngineGameTest, TheEnginesClockGoesWithTheMoveWhenThePolicyWantsIt)
{
    host_.black.timeControlKind = TimeMinutesPerGame;
    host_.black.timeValue1 = 5;
    TimeControlData clock;
    clock.kind = TimeMinutesPerGame;
    clock.first = 5;
    using Task = CEngineGame::Task;
    const HistoryMoveClass e4(Move("e2e4"));
    const struct {
        const char *name;
        bool played; // the game holds the move when the engine is told
        std::function<void(CEngineGame &)> tell;
        std::vector<std::string> lines; // "time" where the clock goes
    } cases[] = {
        {"the person's move to an engine that waits for it",
         true,
         [&](CEngineGame &e) { e.Follow({e4}, Task::kThink); },
         {"time", "e2e4"}},
        {"the person's move to a halted engine",
         true,
         [&](CEngineGame &e) { e.Follow({}, Task::kHalt), e.Follow({e4}, Task::kThink); },
         {"force", "e2e4", "time", "go"}},
        {"the engine's game a move ahead of the game's",
         false,
         [&](CEngineGame &e) { e.Follow({e4}, Task::kHalt), e.Think(); },
         {"force", "e2e4", "time", "go"}},
    };
    for (const auto &c : cases) {
        for (bool withTime : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withTime ? ", time with the move" : ", no time"));
            host_.policy.timeWithMove = withTime;
            host_.model.Reset();
            host_.model.SetTimeControl(0, clock);
            StartSetUp();
            const size_t from = Mark();
            if (c.played) {
                ChessMoveClass move = e4;
                ASSERT_TRUE(host_.model.AddMove(move));
            }
            // Black's clock as the game reads it; it runs meanwhile once the
            // move is played, so a few hundredths less when it goes.
            const int time = host_.model.GetTimeLeftInMS(c.played ? 1 : 0) / 10;
            c.tell(*engine_);
            std::vector<std::string> lines = LinesSince(from), expected;
            for (const std::string &line : c.lines) {
                if (line != "time") {
                    expected.push_back(line);
                    continue;
                }
                if (!withTime)
                    continue;
                const size_t at = expected.size();
                ASSERT_GT(lines.size(), at);
                ASSERT_EQ(lines[at].rfind("time ", 0), 0u) << lines[at];
                const int sent = std::stoi(lines[at].substr(5));
                EXPECT_LE(sent, time);
                EXPECT_GE(sent, time - 50);
                expected.push_back(lines[at]);
            }
            EXPECT_EQ(lines, expected);
            engine_->Stop();
        }
    }
}

TEST_F(EngineGameTest, ADeadEngineIsReplacedUntilTheLimitAndAMissingOneIsSaid)
{
    struct Case {
        const char *name;
        int deaths;
        bool programGone; // the engine's program removed after the first start
        std::vector<std::string> told;
        bool running;
    };
    const Case cases[] = {
        {"dies once", 1, false, {"replaced 1"}, true},
        {"dies three times", 3, false, {"replaced 1", "replaced 2", "replaced 3"}, true},
        {"dies a fourth time", 4, false, {"replaced 1", "replaced 2", "replaced 3", "given up 3"}, false},
        {"dies and cannot be restarted", 1, true, {"given up 3"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        host_.told.clear();
        StartSetUp();
        if (c.programGone)
            Configure("/nonexistent/engine/Ostrel");
        for (int i = 0; i < c.deaths; ++i) {
            Die();
            if (engine_->Control()) {
                ASSERT_TRUE(PumpUntil([&] { return engine_->IsSetUp(); })) << "the new engine is set up";
            }
        }
        EXPECT_EQ(host_.told, c.told);
        EXPECT_EQ(engine_->Control() != nullptr, c.running);
        EXPECT_EQ(engine_->GaveUp(), !c.running);
        if (!c.running) {
            // The game goes on without an engine: it is told nothing and
            // nothing is said again until the game asks for one.
            engine_->Halt();
            engine_->Follow({Move("e2e4")}, CEngineGame::Task::kThink);
            engine_->Watch(0);
            EXPECT_EQ(host_.told, c.told);
            // A new game finds no engine: the player is told again; one
            // that starts plays.
            Configure("/nonexistent/engine/Ostrel");
            host_.told.clear();
            EXPECT_EQ(engine_->Restart(), 0);
            EXPECT_EQ(host_.told, std::vector<std::string>{"not started 1"});
            StartSetUp();
            EXPECT_FALSE(engine_->GaveUp());
        }
        engine_->Stop();
    }
}

// What the player is told names what the engine did this time: the last
// failure of the run of failures, forgotten once an engine plays a move or
// the game tries again after a give-up. Each engine that failed is told to
// the host before it is ended, while it still runs (its game's clocks
// stand from there: its end is charged to nobody).
TEST_F(EngineGameTest, TheLastFailureIsWhatTheLastEngineDidThisTime)
{
    using Failure = CEngineGame::Failure;
    auto refuseThenPlay = [&] {
        engine_->HandleLine("Illegal move: e2e4");
        ASSERT_TRUE(PumpUntil([&] { return engine_->IsSetUp(); }));
        engine_->Think();
        engine_->Control()->GetWinboard()->SendRaw("move e7e5\n");
        ASSERT_TRUE(PumpUntil([&] { return !host_.moves.empty(); }));
    };
    const struct {
        const char *name;
        std::function<void()> happen; // to a set-up engine
        std::vector<std::string> told;
        Failure failure;
        int replaced; // engines the host was told of before they ended
    } cases[] = {
        {"stopped", [&] { Die(); }, {"replaced 1"}, Failure::kStopped, 1},
        {"never introduced itself",
         [&] {
             ASSERT_EQ(engine_->Restart(), 1);
             engine_->Watch(CEngineGame::kHandshakeMs + 1);
         },
         {"replaced 1"},
         Failure::kSilent,
         1},
        {"refused a move", [&] { engine_->HandleLine("Illegal move: e2e4"); }, {}, Failure::kRefused, 1},
        {"refused a move, then the next engine played", refuseThenPlay, {}, Failure::kNone, 1},
        {"refused a move, the next engine played, then stopped",
         [&] { refuseThenPlay(), Die(); },
         {"replaced 1"},
         Failure::kStopped,
         2},
        {"stopped, and no new engine could start",
         [&] { Configure("/nonexistent/engine/Ostrel"), Die(); },
         {"given up 3"},
         Failure::kNotStarted,
         1},
        {"given up, then tried again",
         [&] { Configure("/nonexistent/engine/Ostrel"), Die(), engine_->TryAgain(); },
         {"given up 3"},
         Failure::kNone,
         1},
        {"left the fence after a halted search unanswered",
         [&] { LeaveFenceUnanswered(); },
         {"replaced 1"},
         Failure::kStopped,
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        host_.told.clear();
        host_.moves.clear();
        host_.replacing.clear();
        StartSetUp();
        c.happen();
        EXPECT_EQ(host_.told, c.told);
        EXPECT_EQ(engine_->LastFailure(), c.failure);
        EXPECT_EQ(host_.replacing, std::vector<std::string>(c.replaced, "running"));
        engine_->Stop();
    }
}

TEST_F(EngineGameTest, AnEngineMoveBetweenDeathsStartsTheCountAgain)
{
    StartSetUp();
    for (int i = 0; i < CEngineGame::kMaxRestarts + 1; ++i) {
        Die();
        ASSERT_TRUE(PumpUntil([&] { return engine_->IsSetUp(); }));
        // Asked, the engine moves ("move e7e5" comes back from the stand-in).
        engine_->Think();
        engine_->Control()->GetWinboard()->SendRaw("move e7e5\n");
        ASSERT_TRUE(PumpUntil([&] { return host_.moves.size() == size_t(i + 1); }));
    }
    EXPECT_EQ(host_.told, std::vector<std::string>(CEngineGame::kMaxRestarts + 1, "replaced 1"));
    EXPECT_NE(engine_->Control(), nullptr);
}

// The engine owes the game a move from the line that sets it thinking until
// its move or a halt. A move it was not asked for (sent before it read a
// "force") and a move of ours it refuses mean its game is no longer the
// game: a new engine takes over, unless the game has ended.
// One engine plays both sides: before each search it becomes the side to
// move, with that side's opponent (only "easy" for a name not in the list)
// and clock, and says nothing again while they stay the same.
TEST_F(EngineGameTest, OneEngineForBothSidesBecomesTheSideToMove)
{
    CPersonality thoughtful;
    thoughtful.player.name = "Thoughtful";
    thoughtful.easy = 0;
    std::string personalityLine = thoughtful.FormatEngineLine(0);
    personalityLine.pop_back();
    host_.opponents["Thoughtful"] = &thoughtful;
    host_.white.name = "Other";
    host_.white.isComputer = 1;
    host_.white.timeControlKind = TimeSecondsPerMove;
    host_.white.timeValue1 = 2;
    using Task = CEngineGame::Task;
    const struct {
        const char *name;
        const char *blackName;
        int blackSeconds;
        std::vector<std::string> lines; // before black's search
    } cases[] = {
        {"another opponent on the same clock", "Thoughtful", 2, {personalityLine, "allpvs", "hard", "go"}},
        {"an opponent not in the list, on another clock", "Unknown", 5, {"easy", "level 1 0:5 0", "go"}},
        {"the same opponent on the same clock", "Other", 2, {"go"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host_.black = host_.white;
        host_.black.name = c.blackName;
        host_.black.timeValue1 = c.blackSeconds;
        host_.model.Reset();
        StartSetUp();
        size_t from = Mark();
        engine_->Follow({}, Task::kThink);
        EXPECT_EQ(LinesSince(from), std::vector<std::string>{"go"}) << "white, as it was set up";
        engine_->HandleLine("move e2e4");
        HistoryMoveClass e4(Move("e2e4"));
        ASSERT_TRUE(host_.model.AddMove(e4));
        from = Mark();
        engine_->Follow({e4}, Task::kThink);
        EXPECT_EQ(LinesSince(from), c.lines);
        engine_->Stop();
    }
}

// A move the engine was not asked for crossed our "force": its game holds
// a move ours does not, which it is told to take back at once. A move of
// ours that it refuses means its game is not ours: a new engine takes over.
// The game is told through the line it follows, as the game views tell it.
TEST_F(EngineGameTest, OnlyAnAskedMoveIsPlayedAndAnEngineOutOfStepIsPutRight)
{
    enum class After { kPlayed, kTakenBack, kReplaced };
    struct Case {
        const char *name;
        std::function<void(CEngineGame &)> before; // what the game told the engine
        bool gameOver;
        const char *line; // what the engine says then
        bool thinkingBefore;
        After after;
    };
    using Task = CEngineGame::Task;
    const ChessMoveClass e4 = Move("e2e4");
    const Case cases[] = {
        {"asked by go", [&](CEngineGame &e) { e.Follow({e4}, Task::kHalt), e.Follow({e4}, Task::kThink); }, false,
         "move e7e5", true, After::kPlayed},
        {"asked by the person's move", [&](CEngineGame &e) { e.Follow({e4}, Task::kThink); }, false, "move e7e5", true,
         After::kPlayed},
        {"asked, then halted", [&](CEngineGame &e) { e.Follow({e4}, Task::kThink), e.Follow({e4}, Task::kHalt); },
         false, "move e7e5", false, After::kTakenBack},
        {"asked, then the move taken back",
         [&](CEngineGame &e) { e.Follow({e4}, Task::kThink), e.Follow({}, Task::kHalt); }, false, "move e7e5", false,
         After::kTakenBack},
        {"never asked", [](CEngineGame &) {}, false, "move e7e5", false, After::kTakenBack},
        {"the person's move in a pause", [&](CEngineGame &e) { e.Follow({e4}, Task::kHalt); }, false, "move e7e5",
         false, After::kTakenBack},
        {"unasked after the end", [](CEngineGame &) {}, true, "move e7e5", false, After::kTakenBack},
        {"a move of ours refused", [](CEngineGame &) {}, false, "Illegal move: e2e4", false, After::kReplaced},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        host_.moves.clear();
        host_.model.Reset();
        if (c.gameOver)
            host_.model.ResignPlayer(1);
        StartSetUp();
        const int pid = engine_->Control()->GetWinboard()->Process()->ProcessId();
        c.before(*engine_);
        EXPECT_EQ(engine_->IsThinking(), c.thinkingBefore);
        const size_t from = Mark();
        engine_->Control()->GetWinboard()->SendRaw((std::string(c.line) + "\n").c_str());
        ASSERT_TRUE(PumpUntil([&] {
            return !host_.moves.empty() || !engine_->Control() ||
                   engine_->Control()->GetWinboard()->Process()->ProcessId() != pid ||
                   Echo().find(c.line, from) != std::string::npos;
        }));
        ASSERT_NE(engine_->Control(), nullptr);
        const bool replaced = engine_->Control()->GetWinboard()->Process()->ProcessId() != pid;
        EXPECT_EQ(host_.moves.size(), c.after == After::kPlayed ? 1u : 0u);
        EXPECT_FALSE(engine_->IsThinking()) << "after its move, or in a new engine";
        EXPECT_EQ(replaced, c.after == After::kReplaced);
        if (!replaced) {
            const std::vector<std::string> lines = LinesSince(from);
            const bool undone = !lines.empty() && lines.back() == "undo";
            EXPECT_EQ(undone, c.after == After::kTakenBack) << "the unasked move taken back from the engine's game";
        }
        engine_->Stop();
    }
}

TEST_F(EngineGameTest, ThinkingLinesComeWithTheReplyTheEngineExpectsUntilANewEngineStarts)
{
    StartSetUp();
    engine_->HandleLine(" 4 12 0 300 e7e5");
    engine_->HandleLine("Hint: g1f3");
    engine_->HandleLine(" 1 -61 0 200 Nc6");
    engine_->ClearHint(); // the person moved
    engine_->HandleLine(" 2 -50 0 400 Nc6");
    engine_->HandleLine("Hint: d2d4");
    ASSERT_EQ(engine_->Restart(), 1);
    ASSERT_TRUE(PumpUntil([&] { return engine_->IsSetUp(); }));
    engine_->HandleLine(" 3 20 0 900 d5");
    EXPECT_EQ(host_.expected, (std::vector<std::string>{"-", "g1f3", "-", "-"}))
        << "a new engine, in another game, expects nothing of the old one's reply";
}

TEST_F(EngineGameTest, AHintRunTakesNoDrawOffer)
{
    Configure(VC_STANDIN_ENGINE);
    ASSERT_EQ(engine_->RequestHint(), 1);
    ASSERT_TRUE(PumpUntil([&] { return engine_->IsSetUp(); }));
    const size_t from = Mark();
    // The hint engine plays the person's side: no one to offer a draw to.
    engine_->KeepDrawOffer(true);
    EXPECT_EQ(LinesSince(from), std::vector<std::string>{});
}

TEST(EngineGameLines, AThinkingLineIsKnownByItsMarksOrItsForm)
{
    struct Case {
        const char *line;
        bool thinking;
    };
    const Case cases[] = {
        {" 9. 34 120 15678 e4 e5", true},
        {" 9~ 34 120 15678 e4", true},
        {" 9> 34 120 15678 e4", true},
        {" 9< -34 120 15678 e4", true},
        {"12+ 34 120 15678 Nf3 Nc6", true},
        {" 5  9997 3 812 Qh5", true},
        {" 5  -9997 3 812 Qh5", true},
        {"stat01: 12 300", true},
        {"e2e4", false},
        {"feature done=1", false},
        {"5", false},
        {"5+", false},
        {"tellics say hi", false},
        {"", false},
        {"7 abc", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CEngineGame::IsThinkingLine(c.line), c.thinking) << '"' << c.line << '"';
    EXPECT_FALSE(CEngineGame::IsThinkingLine(nullptr));
}

// An engine that refuses our game every time (each new one the same) is
// given up after the limit, as one that keeps dying is: never restarted
// without end.
TEST_F(EngineGameTest, AnEngineThatKeepsRefusingTheGameIsGivenUp)
{
    host_.told.clear();
    StartSetUp();
    for (int i = 0; i <= CEngineGame::kMaxRestarts; ++i) {
        ASSERT_NE(engine_->Control(), nullptr) << "refusal " << i;
        engine_->HandleLine("Illegal move: e2e4");
        if (engine_->Control()) {
            ASSERT_TRUE(PumpUntil([&] { return engine_->IsSetUp(); }));
        }
    }
    EXPECT_TRUE(engine_->GaveUp());
    EXPECT_EQ(engine_->Control(), nullptr);
    EXPECT_EQ(host_.told, std::vector<std::string>{"given up 3"});
    EXPECT_EQ(engine_->LastFailure(), CEngineGame::Failure::kRefused) << "what the engines did, for the player";
}
