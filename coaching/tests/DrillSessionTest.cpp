/*
 * Drives the single-player and the adventure drill session through a fake host whose clock the
 * test moves by hand. A typical test puts a store on an in-memory cache, ticks the session until a
 * drill is on the board, drops a move, ticks again for the judgement and closes the message. The
 * host records what the session asks of its view, and the test compares that record. The two
 * sessions book time differently: the single-player one adds up whole seconds and a separate
 * penalty, while the adventure one runs a single clock that can pause, freeze and count down to a
 * limit.
 */
#include "coaching/AdventureDrillSession.h"
#include "coaching/SinglePlayerDrillSession.h"

#include "app/IniFile.h"
#include "chess/ChessNotate.h"
#include "coaching/DrillCacheFormat.h"
#include "coaching/DrillTexts.h"
#include "coaching/tests/FakeDrill.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace chess;

namespace {

// The view as the session sees it, with a clock the test moves.
struct FakeHost : DrillSessionHost {
    uint32_t Now() override { return now; }
    // The type is logged even when the box cannot be built, so a test can tell a message that was
    // asked for from a box that stands open.
    int ShowMessage(int type) override
    {
        shown.push_back(type);
        open = buildable ? type : -1;
        return buildable;
    }
    void CloseMessage() override
    {
        ++closes;
        open = -1;
    }
    void ShowStatus(int kind, int s, int t, int r) override
    {
        statusKind = kind, seconds = s, total = t, remaining = r;
        ++statusUpdates;
    }
    void RefreshBoard() override { ++refreshes; }
    void PlaySound(char const *key) override { sounds.push_back(key); }
    int ShowSelection() override { return ++selections; }
    std::string Today() override { return "5/6/2025"; }
    void ReportResult(int reason) override { reports.push_back(reason); }

    uint32_t now = 1000;
    int buildable = 1;
    int open = -1;
    std::vector<int> shown;
    int closes = 0;
    int statusKind = 0, seconds = -1, total = 0, remaining = 0, statusUpdates = 0;
    int refreshes = 0;
    std::vector<std::string> sounds;
    int selections = 0;
    std::vector<int> reports;
};

// The text is the cache's content and the name is where a save goes. The high score tests
// therefore pass a path that can be written, or one in a folder that does not exist to make the
// save fail.
std::unique_ptr<CIniFile> MemoryIni(std::string const &text, std::string const &name = "Drills.ini")
{
    auto ini = std::make_unique<CIniFile>();
    ini->LoadText(nullptr, text, name.c_str(), "", 1);
    return ini;
}

std::string Fen(ChessBoardClass const &board)
{
    // The buffer ends with the call, so the text goes back as a std::string of its own.
    char fen[ChessNotateClass::kForsytheSize];
    return ChessNotateClass::GenerateForsytheString(board, fen);
}

// Drills from the fake generator (answer: the rook one square up).
struct Fixture {
    explicit Fixture(int attemptsPerRun = 3, std::string const &cache = "")
        : store(FakeDrill::Factory(attemptsPerRun, &counters))
    {
        store.SetCache(MemoryIni(cache), 10);
    }

    // Declared ahead of the store, whose generator factory is given this object's address: it is
    // built first and destroyed after the store.
    FakeDrill::Counters counters;
    DrillStore store;
    FakeHost host;
};

// The wrong answer must still be a legal move, because an illegal drop is refused without a
// judgement. Squares count 16 to a rank, so from + 1 is the next file on the same rank, while the
// right answer goes one rank up. A failed ASSERT here leaves this helper but not the test that
// called it.
void Answer(DrillSession &session, bool right = true)
{
    int from = session.Drill().answer.GetFromSquare();
    int to = right ? session.Drill().answer.GetToSquare() : from + 1; // a rook move sideways
    ASSERT_EQ(session.OnBoardDrop(from, to), 1);
}

// One drill of a running single-player series: taken, answered after
// `ms`, judged; the message is left open.
void SolveOne(SinglePlayerDrillSession &s, FakeHost &host, uint32_t ms, bool right = true)
{
    // This tick takes the drill and starts its clock, so it has to come before the time is moved
    // on; the tick after the drop is where the message is expected.
    s.OnTick();
    ASSERT_EQ(s.State(), kDrillSolving);
    host.now += ms;
    Answer(s, right);
    s.OnTick();
    ASSERT_EQ(s.State(), kDrillMessage);
}

} // namespace

TEST(DrillTexts, ClockProgressNamesAndDates)
{
    // Negative times show as zero, and minutes run on past 59 instead of turning into hours: 3725
    // is 62 * 60 + 5, hence 62:05.
    struct Clock {
        int seconds;
        char const *text;
    } const clocks[] = {{-5, "00:00"}, {0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {3725, "62:05"}, {6000, "100:00"}};
    for (Clock const &c : clocks)
        EXPECT_EQ(FormatDrillClock(c.seconds), c.text) << c.seconds;
    // The arguments are the total and what remains, so the number shown is their difference: 6 - 5
    // = 1.
    EXPECT_EQ(FormatDrillProgress(6, 5), "1 of 6");
    EXPECT_EQ(FormatDrillProgress(6, 0), "6 of 6");
    EXPECT_STREQ(GetDrillName(1), "Mate in Two");
    EXPECT_STREQ(GetDrillName(9), "Tour Drill");
    EXPECT_STREQ(GetDrillName(15), "KQRR Stop Mate in One");
    EXPECT_STREQ(GetDrillName(0), "Unknown Drill Type");
    EXPECT_STREQ(GetDrillName(16), "Unknown Drill Type");
    // tm_year counts from 1900 and tm_mon from 0, so month 0 has to print as 1. The month comes
    // first and neither number is padded.
    std::tm date{};
    date.tm_year = 2024 - 1900;
    date.tm_mon = 0;
    date.tm_mday = 7;
    EXPECT_EQ(FormatHighscoreDate(date), "1/7/2024");
}

TEST(SinglePlayerDrillSession, ATimedSetOfSixEndsWithANewHighScoreOnlyWhenBeaten)
{
    Fixture f;
    SinglePlayerDrillSession s(f.host, f.store);
    EXPECT_EQ(s.State(), kDrillChoosing);
    // Plays one timed set and returns the type of its closing message. The type must be read
    // before MessageBoxClosed, which sets the host's open back to -1.
    auto playSet = [&](uint32_t msPerDrill) {
        s.Choose(6, 1);
        s.BeginDrills();
        for (int i = 0; i < 6; ++i) {
            SolveOne(s, f.host, msPerDrill);
            if (i == 0) {
                EXPECT_EQ(f.host.total - f.host.remaining, 1) << "1 of 6 during the first drill";
                EXPECT_EQ(f.host.statusKind, 6);
            }
            EXPECT_EQ(f.host.open, kDrillRight);
            s.MessageBoxClosed();
            EXPECT_EQ(s.State(), kDrillWanted);
        }
        s.OnTick(); // the set is over at the next tick
        EXPECT_EQ(s.State(), kDrillMessage);
        int shown = f.host.open;
        // Each drill is cut to whole seconds before it is added: six drills of 5500 ms give 6 * 5
        // = 30, not 33.
        EXPECT_EQ(s.ShownSeconds(), 6 * static_cast<int>(msPerDrill / 1000));
        s.MessageBoxClosed();
        EXPECT_EQ(s.State(), kDrillChoosing) << "the selection dialog opens again";
        return shown;
    };
    int seconds = -1;
    char date[DrillStore::kDateBufferSize] = "";
    // A kind never played (no cache file: the store cannot keep it).
    f.store.SetCache(MemoryIni("", (std::filesystem::temp_directory_path() /
                                    ("vc_drillsession_" + std::to_string(::getpid()) + ".ini"))
                                       .string()),
                     10);
    // The score is looked up under colour 1 and piece 4 of the kind, which is where the session
    // keeps the result of a set.
    EXPECT_EQ(playSet(5500), kDrillNewHighscore);
    f.store.GetHighscore(6, 1, 4, &seconds, date, sizeof date);
    EXPECT_EQ(seconds, 30);
    EXPECT_STREQ(date, "5/6/2025");
    // 5000 ms also makes 6 * 5 = 30, a tie with the stored time, and a score has to be lower to
    // win; 4000 ms then makes 24.
    EXPECT_EQ(playSet(5000), kDrillSetOver) << "an equal time is no new high score";
    EXPECT_EQ(playSet(4000), kDrillNewHighscore);
    f.store.GetHighscore(6, 1, 4, &seconds, date, sizeof date);
    EXPECT_EQ(seconds, 24);
    // A stored 0 is always beaten.
    f.store.StoreHighscore(6, 1, 4, 0, "");
    EXPECT_EQ(playSet(9000), kDrillNewHighscore);
    // Storing a score writes the cache to disk at once, so the temporary file exists by now and
    // has to be removed.
    std::filesystem::remove(f.store.Cache()->FullPath());
}

TEST(SinglePlayerDrillSession, AHighScoreThatCannotBeKeptIsNotAnnounced)
{
    Fixture f;
    // The folder does not exist, so the save fails. The set would otherwise count as a record,
    // since nothing is stored for this kind, but the plain end message comes instead.
    f.store.SetCache(MemoryIni("", "/nonexistent-folder/Drills.ini"), 10);
    SinglePlayerDrillSession s(f.host, f.store);
    s.Choose(2, 1);
    s.BeginDrills();
    for (int i = 0; i < 6; ++i) {
        SolveOne(s, f.host, 1000);
        s.MessageBoxClosed();
    }
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillSetOver);
}

TEST(SinglePlayerDrillSession, AWrongAnswerCostsTenSecondsAndTheAttemptCountsTwice)
{
    Fixture f;
    SinglePlayerDrillSession s(f.host, f.store);
    s.Choose(5, 1);
    s.BeginDrills();
    SolveOne(s, f.host, 3400, false);
    std::string position = Fen(s.Board());
    EXPECT_EQ(f.host.open, kDrillWrong);
    EXPECT_EQ(s.ElapsedSeconds(), 3);
    EXPECT_EQ(s.PenaltySeconds(), 10);
    // While the message is open the attempt counts twice: 3 seconds booked, 10 of penalty and the
    // same 3 still running, 16 in all. After 2000 ms more the attempt stands at 5400 ms, so the
    // last part becomes 5.
    EXPECT_EQ(f.host.seconds, 3 + 10 + 3);
    f.host.now += 2000; // the message stays open: the attempt's clock runs on
    s.OnTick();
    EXPECT_EQ(f.host.seconds, 3 + 10 + 5);
    s.MessageBoxClosed();
    EXPECT_EQ(s.State(), kDrillSolving);
    // Closing the message moves the running attempt into the penalty, 10 + 5 = 15, and starts its
    // clock again from zero.
    EXPECT_EQ(s.PenaltySeconds(), 15);
    EXPECT_EQ(Fen(s.Board()), Fen(s.Drill().board)) << "the same drill again";
    // One of six was taken. Trying it again takes no further drill, so the count stays at 5.
    EXPECT_EQ(s.Remaining(), 5);
    f.host.now += 1000;
    Answer(s);
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillRight);
    // With a right answer the attempt is booked once: 3 and 1 second of play plus 15 of penalty
    // make 19.
    EXPECT_EQ(f.host.seconds, 3 + 15 + 1);
    // A move that takes nothing plays HMove; the other tests expect CMove for a capture and EMove
    // for a refused drop.
    EXPECT_EQ(f.host.sounds.back(), "HMove");
    (void)position;
}

// Drops that are no legal move on the drill board: the rook jumping like a
// knight, the king two squares at once, the other side's king.
std::vector<std::pair<int, int>> IllegalDrops(DrillSession const &session)
{
    // 33 is two ranks of 16 and one file, which is a knight's jump and no rook move.
    int rook = session.Drill().answer.GetFromSquare();
    return {{rook, rook + 33}, {MakeSquare(7, 0), MakeSquare(5, 0)}, {MakeSquare(0, 7), MakeSquare(0, 6)}};
}

// Each is refused as the game board refuses it, and costs nothing: no
// judgement, no penalty, the clock and the position as they were.
void ExpectIllegalDropsRefused(DrillSession &s, FakeHost &host)
{
    std::string position = Fen(s.Board());
    for (auto [from, to] : IllegalDrops(s)) {
        SCOPED_TRACE(std::to_string(from) + "-" + std::to_string(to));
        int refreshes = host.refreshes;
        size_t shown = host.shown.size();
        // The result is 1 for a refused drop as well as for a played one, so the refusal has to be
        // read from the sound and the redraw.
        ASSERT_EQ(s.OnBoardDrop(from, to), 1);
        EXPECT_EQ(host.sounds.back(), "EMove");
        EXPECT_EQ(host.refreshes, refreshes + 1) << "the piece goes back";
        EXPECT_EQ(s.State(), kDrillSolving);
        // A judgement would come out at the next tick, so the tick shows that the refused drop
        // left none waiting.
        s.OnTick();
        EXPECT_EQ(s.State(), kDrillSolving);
        EXPECT_EQ(host.shown.size(), shown) << "no message";
        EXPECT_EQ(Fen(s.Board()), position);
    }
}

TEST(SinglePlayerDrillSession, AnIllegalDropIsRefusedAndCostsNothing)
{
    Fixture f;
    SinglePlayerDrillSession s(f.host, f.store);
    s.Choose(5, 1);
    s.BeginDrills();
    s.OnTick();
    ASSERT_EQ(s.State(), kDrillSolving);
    f.host.now += 2000;
    ExpectIllegalDropsRefused(s, f.host);
    EXPECT_EQ(s.PenaltySeconds(), 0);
    // Two seconds have gone by, but this session books an attempt only when it is judged or
    // penalised. The adventure session's ElapsedSeconds includes the attempt that is running.
    EXPECT_EQ(s.ElapsedSeconds(), 0);
    f.host.now += 1000;
    Answer(s);
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillRight);
    EXPECT_EQ(f.host.seconds, 3) << "only the drill's own time";
}

TEST(SinglePlayerDrillSession, PracticeShowsEachDrillsOwnTimeAndRunsOn)
{
    Fixture f;
    SinglePlayerDrillSession s(f.host, f.store);
    s.Choose(6, 0);
    s.BeginDrills();
    for (int i = 0; i < 8; ++i) {
        SolveOne(s, f.host, 4200);
        EXPECT_EQ(f.host.seconds, 0) << "times reset after a right answer";
        f.host.now += 1500;
        s.OnTick();
        EXPECT_EQ(f.host.seconds, 0);
        s.MessageBoxClosed();
    }
    s.OnTick();
    EXPECT_EQ(s.State(), kDrillSolving) << "practice goes on past six";
    // The count starts at six and goes down with each drill taken; this is the ninth, so 6 - 9 =
    // -3. Practice has to accept a count below zero.
    EXPECT_EQ(s.Remaining(), -3);
    f.host.now += 2000;
    s.OnTick();
    // Just the ninth drill's own 2 seconds: nothing is left of the eight before it.
    EXPECT_EQ(f.host.seconds, 2);
}

TEST(SinglePlayerDrillSession, ThePenaltyCommandLeavesTheBoardOpen)
{
    Fixture f;
    SinglePlayerDrillSession s(f.host, f.store);
    s.Choose(6, 1);
    s.BeginDrills();
    s.OnTick();
    f.host.now += 2500;
    s.PenaltyCommand();
    EXPECT_EQ(f.host.open, kDrillWrong);
    // Unlike a judged answer, the command leaves the session solving although a message is open,
    // which is why the next drop is accepted.
    EXPECT_EQ(s.State(), kDrillSolving);
    EXPECT_EQ(s.PenaltySeconds(), 10);
    EXPECT_EQ(s.ElapsedSeconds(), 2);
    Answer(s); // the board still takes moves
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillRight);

    s.MessageBoxClosed();
    s.OnTick();
    f.host.now += 1000;
    s.PenaltyCommand();
    s.MessageBoxClosed(); // closing the penalty message restarts the drill
    EXPECT_EQ(s.State(), kDrillSolving);
    // The total is 10 from the first drill, 10 from this one and 1 for the attempt. The first
    // command added no attempt time because that drill was answered before its message was closed.
    EXPECT_EQ(s.PenaltySeconds(), 21) << "10 for the command, 1 for the attempt once more";

    // Outside state 1 the command does nothing.
    SinglePlayerDrillSession idle(f.host, f.store);
    idle.PenaltyCommand();
    EXPECT_EQ(idle.PenaltySeconds(), 0);
}

TEST(SinglePlayerDrillSession, NoDrillReadyShowsWaitingMessagesAndAClickWithoutABoxTouchesNone)
{
    // Runs far beyond every budget: nothing is ever found.
    Fixture f(1 << 30);
    SinglePlayerDrillSession s(f.host, f.store);
    s.Choose(8, 1);
    s.BeginDrills();
    // The store gives up after its step budget for the kind, far below the length of a run. The
    // session stays in kDrillWanted so that it can go on looking while the first box is open.
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillWaiting);
    EXPECT_EQ(s.State(), kDrillWanted);
    s.OnTick(); // message 5 is open: the store works, no new message
    EXPECT_EQ(f.host.shown.size(), 1u);
    // With still no drill, closing the first box brings up the second one and takes the session
    // out of kDrillWanted.
    s.MessageBoxClosed();
    EXPECT_EQ(f.host.open, kDrillStillWaiting);
    EXPECT_EQ(s.State(), kDrillMessage);
    s.MessageBoxClosed();
    EXPECT_EQ(f.host.open, -1);
    EXPECT_EQ(s.State(), kDrillMessage) << "the trainer waits for its menu";
    int closes = f.host.closes;
    s.MessageBoxClosed();
    s.MessageBoxClosed();
    EXPECT_EQ(f.host.closes, closes) << "no box to close";
    EXPECT_EQ(s.State(), kDrillMessage);
    // The menu starts again.
    s.StartPractice();
    s.BeginDrills();
    EXPECT_EQ(s.State(), kDrillWanted);
}

TEST(SinglePlayerDrillSession, ClockAndFillIntervalsSurviveATickWrap)
{
    Fixture f;
    SinglePlayerDrillSession s(f.host, f.store);
    f.host.now = 0xFFFFF000u; // 4096 ms before the wrap
    s.Choose(6, 1);
    s.BeginDrills();
    // The clock goes from 0xFFFFF000 to 7000 - 4096 = 2904. A difference taken in uint32_t still
    // gives 7000, whereas comparing the two readings would put the end before the start.
    SolveOne(s, f.host, 7000);
    EXPECT_EQ(s.ElapsedSeconds(), 7);
    EXPECT_EQ(f.host.seconds, 7);
    // In state 3 the store is topped up once a second, across the wrap too.
    int steps = f.counters.steps;
    for (int i = 0; i < 30; ++i) {
        f.host.now += 100;
        s.OnTick();
    }
    EXPECT_GT(f.counters.steps, steps);
    // 30 ticks of 100 ms make 3 seconds, so there is room for three fills at most.
    EXPECT_LE(f.counters.steps - steps, 3 * DrillStore::kBackgroundSteps);
}

TEST(SinglePlayerDrillSession, ARightAnswerIsPlayedAsTheFullLegalMoveWithItsPromotion)
{
    // A mate by promotion: e7-e8 must become a queen, as the answer says.
    Fixture f(3,
              "[MakeEasierMateIn1DrillClass_white_randpiece]\ncount=1\n1=6,1,0,6k1/4P3/6K1/8/8/8/8/8 w - -,20,4,2\n");
    // The cache line reads kind 6, colour 1, piece 0, position, from 20, to 4, promotion 2. With
    // 16 squares to a rank, 20 is e7 and 4 is e8.
    SinglePlayerDrillSession s(f.host, f.store);
    s.Choose(6, 0);
    s.BeginDrills();
    s.OnTick();
    // The drop gives two squares and no piece, so the session has to find the promotion itself.
    ASSERT_EQ(s.OnBoardDrop(20, 4), 1);
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillRight);
    EXPECT_EQ(s.Board().GetPiece(static_cast<unsigned char>(4)), kQueen);
    EXPECT_EQ(s.Board().GetPiece(static_cast<unsigned char>(20)), kEmpty);
    // The model's board and the session's own must both have taken the move.
    EXPECT_EQ(Fen(s.Model().GetBoard()), Fen(s.Board()));
}

TEST(DrillSession, KinglessDrillsArePlayedInTheModel)
{
    // A real unguarded-piece drill: no kings; the answer captures.
    DrillStore store;
    store.SetCache(MemoryIni(""), 10);
    FakeHost host;
    SinglePlayerDrillSession s(host, store);
    s.Choose(7, 0);
    s.BeginDrills();
    s.OnTick();
    ASSERT_EQ(s.State(), kDrillSolving);
    // A copy is needed, since the session's own board changes with the move and the piece counts
    // below compare before with after.
    ChessBoardClass before = s.Board();
    ASSERT_EQ(before.GetPieceCount(kKing), 0);
    unsigned char from = s.Drill().answer.GetFromSquare(), to = s.Drill().answer.GetToSquare();
    unsigned char mover = before.GetPiece(from);
    ASSERT_NE(before.GetPiece(to), kEmpty) << "the answer takes the piece";
    ASSERT_GT(s.Model().GetLegalMoveCount(), 0);
    ASSERT_EQ(s.OnBoardDrop(from, to), 1);
    EXPECT_EQ(host.sounds.back(), "CMove");
    s.OnTick();
    EXPECT_EQ(host.open, kDrillRight);
    EXPECT_EQ(s.Board().GetPiece(to), mover);
    EXPECT_EQ(s.Board().GetColor(to), kWhite);
    EXPECT_EQ(s.Board().CountPiecesOfColor(kBlack), before.CountPiecesOfColor(kBlack) - 1);
    EXPECT_EQ(s.Board().CountPiecesOfColor(kWhite), before.CountPiecesOfColor(kWhite));
}

// ---- the adventure's drill challenge

namespace {

// Builds terms for white and no particular piece. A limit of 0 means the clock counts up without
// an end, and the penalty is in seconds.
DrillChallengeTerms Terms(int count, int limit = 0, int penalty = 15, int kind = 2)
{
    DrillChallengeTerms t;
    t.kind = kind;
    t.colour = 1;
    t.piece = 0;
    t.count = count;
    t.timeLimit = limit;
    t.penaltySeconds = penalty;
    return t;
}

} // namespace

TEST(AdventureDrillSession, BadChallengeValuesAreRefused)
{
    // Valid are kinds 1 to 15, colours 1 and 2, piece 0 or 2 to 5, and a count of at least 1. Each
    // refused row breaks just one of these, so a failure points to its rule.
    struct Case {
        int kind, colour, piece, count;
        bool valid;
    } const cases[] = {
        {2, 1, 0, 1, true},   {15, 2, 5, 3, true},  {1, 1, 2, 1, true},  {0, 1, 0, 1, false},
        {16, 1, 0, 1, false}, {2, 0, 0, 1, false},  {2, 3, 0, 1, false}, {2, 1, 1, 1, false},
        {2, 1, 6, 1, false},  {2, 1, -1, 1, false}, {2, 1, 0, 0, false}, {2, 1, 0, -2, false},
    };
    for (Case const &c : cases) {
        DrillChallengeTerms t = Terms(c.count, 0, 15, c.kind);
        t.colour = c.colour;
        t.piece = c.piece;
        EXPECT_EQ(t.IsValid(), c.valid) << c.kind << "," << c.colour << "," << c.piece << "," << c.count;
    }
}

TEST(AdventureDrillSession, ANegativePenaltyOrLimitNeverTurnsTheClockBack)
{
    Fixture f;
    // The limit of -30 has to act as no limit and the penalty of -20 as none: after 4 seconds and
    // a wrong answer the clock reads 4, not -16.
    AdventureDrillSession s(f.host, f.store, Terms(2, -30, -20));
    s.OnTick();
    f.host.now += 4000;
    Answer(s, false);
    s.OnTick();
    EXPECT_EQ(s.ElapsedSeconds(), 4);
    EXPECT_EQ(f.host.seconds, 4) << "no limit: the clock counts up";
    s.MessageBoxClosed();
    s.PenaltyCommand();
    EXPECT_EQ(s.ElapsedSeconds(), 4);
    EXPECT_TRUE(f.host.reports.empty());
}

TEST(AdventureDrillSession, ASolvedSeriesIsReportedPassedOnce)
{
    Fixture f;
    AdventureDrillSession s(f.host, f.store, Terms(2));
    for (int i = 0; i < 2; ++i) {
        s.OnTick();
        ASSERT_EQ(s.State(), kDrillSolving);
        s.UpdateStatus();
        EXPECT_EQ(f.host.total - f.host.remaining, i + 1);
        f.host.now += 3000;
        Answer(s);
        s.OnTick();
        EXPECT_EQ(f.host.open, kDrillRight);
        s.MessageBoxClosed();
    }
    EXPECT_EQ(s.ElapsedSeconds(), 6);
    // The pass is reported at the tick after the last message is closed, not when the last answer
    // is judged.
    s.OnTick();
    EXPECT_EQ(f.host.reports, std::vector<int>{AdventureDrillSession::kPassed});
    EXPECT_EQ(f.host.open, -1) << "no box for the end";
    for (int i = 0; i < 5; ++i) {
        s.OnTick();
        s.MessageBoxClosed();
    }
    EXPECT_EQ(f.host.reports.size(), 1u);
    EXPECT_EQ(s.State(), kDrillMessage);
}

TEST(AdventureDrillSession, TheLimitCountsDownAndFailsWhileSolvingOrWhileMessage1IsOpen)
{
    {
        Fixture f;
        AdventureDrillSession s(f.host, f.store, Terms(3, 20));
        s.OnTick();
        f.host.now += 4000;
        s.OnTick();
        EXPECT_EQ(f.host.seconds, 16) << "the panel counts down";
        // 21 seconds have now run against a limit of 20.
        f.host.now += 17000;
        s.OnTick();
        EXPECT_EQ(f.host.reports, std::vector<int>{AdventureDrillSession::kFailed});
    }
    {
        Fixture f;
        AdventureDrillSession s(f.host, f.store, Terms(3, 20, 5));
        s.OnTick();
        f.host.now += 10000;
        Answer(s, false);
        s.OnTick();
        EXPECT_EQ(f.host.open, kDrillWrong);
        EXPECT_EQ(s.ElapsedSeconds(), 15);
        // 10 played, 5 of penalty and 5.5 with the message open make 20.5, which counts as 20 and
        // does not pass the limit. The next half second makes 21 and fails the challenge.
        f.host.now += 5500; // the message is open and the clock runs
        s.OnTick();
        EXPECT_TRUE(f.host.reports.empty());
        f.host.now += 500;
        s.OnTick();
        EXPECT_EQ(f.host.reports, std::vector<int>{AdventureDrillSession::kFailed});
        EXPECT_EQ(f.host.open, -1);
    }
    {
        // A wrong answer that passes the limit fails at once.
        Fixture f;
        AdventureDrillSession s(f.host, f.store, Terms(3, 20, 30));
        s.OnTick();
        // 1 + 30 = 31 is over the limit of 20 the moment the penalty is added.
        f.host.now += 1000;
        Answer(s, false);
        s.OnTick();
        EXPECT_EQ(f.host.reports, std::vector<int>{AdventureDrillSession::kFailed});
    }
}

TEST(AdventureDrillSession, AfterThePenaltyCommandOnlyTheTimeAfterItCounts)
{
    Fixture f;
    AdventureDrillSession s(f.host, f.store, Terms(2, 0, 15));
    s.OnTick();
    f.host.now += 5000;
    s.PenaltyCommand();
    // The adventure has no separate penalty: the 15 seconds go straight onto the one clock, where
    // they also count toward a limit.
    EXPECT_EQ(s.ElapsedSeconds(), 5 + 15);
    EXPECT_EQ(f.host.open, -1) << "no message without a limit passed";
    f.host.now += 3000;
    s.OnTick();
    EXPECT_EQ(s.ElapsedSeconds(), 5 + 15 + 3);
    Answer(s);
    f.host.now += 40;
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillRight);
    EXPECT_EQ(s.ElapsedSeconds(), 5 + 15 + 3);
    // After a right answer the clock stops, while after a wrong one it keeps running behind the
    // message.
    f.host.now += 10000; // the clock stands while the message is shown
    s.OnTick();
    EXPECT_EQ(s.ElapsedSeconds(), 23);

    // A penalty that passes the limit fails the challenge.
    Fixture g;
    AdventureDrillSession t(g.host, g.store, Terms(2, 20, 15));
    t.OnTick();
    g.host.now += 2000;
    // 2 + 15 = 17 is within the limit of 20; the second command makes 32, and the failure is
    // reported without waiting for a tick.
    t.PenaltyCommand();
    EXPECT_TRUE(g.host.reports.empty());
    t.PenaltyCommand();
    EXPECT_EQ(g.host.reports, std::vector<int>{AdventureDrillSession::kFailed});
}

TEST(AdventureDrillSession, AnIllegalDropIsRefusedAndCostsNoPenalty)
{
    Fixture f;
    AdventureDrillSession s(f.host, f.store, Terms(1, 60, 7));
    s.OnTick();
    f.host.now += 2000;
    ExpectIllegalDropsRefused(s, f.host);
    EXPECT_EQ(s.ElapsedSeconds(), 2) << "no penalty";
    Answer(s);
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillRight);
}

TEST(AdventureDrillSession, WrongAnswersCostThePenaltyAndRestartTheDrill)
{
    Fixture f;
    AdventureDrillSession s(f.host, f.store, Terms(1, 0, 7));
    s.OnTick();
    std::string start = Fen(s.Board());
    f.host.now += 2000;
    Answer(s, false);
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillWrong);
    EXPECT_EQ(s.ElapsedSeconds(), 2 + 7);
    f.host.now += 1000;
    s.MessageBoxClosed();
    EXPECT_EQ(s.State(), kDrillSolving);
    EXPECT_EQ(Fen(s.Board()), start);
    // 2 seconds played, 1 with the message open and 7 of penalty make 10. The single-player
    // session would have charged the attempt a second time.
    EXPECT_EQ(s.ElapsedSeconds(), 3 + 7) << "the time while the message was open counts once";
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(AdventureDrillSession, PausesCountOnlyWhileAnAttemptRunsAndTheClockNeverRunsBackwards)
{
    Fixture f;
    AdventureDrillSession s(f.host, f.store, Terms(3, 0, 15));
    long long last = 0;
    // Moves the clock in steps of 100 ms with a tick after each. The last reading is kept from one
    // call to the next, so a jump back caused by Pause or a penalty between two calls is noticed
    // too.
    auto tick = [&](uint32_t ms) {
        for (uint32_t done = 0; done < ms; done += 100) {
            f.host.now += 100;
            s.OnTick();
            long long now = s.ElapsedMs();
            EXPECT_GE(now, last) << "at " << f.host.now;
            last = now;
        }
    };
    s.Pause(1); // before any attempt: nothing to take off later
    tick(3000);
    s.Pause(0);
    s.OnTick();
    ASSERT_EQ(s.State(), kDrillSolving);
    tick(2000);
    s.Pause(1);
    tick(5000);
    EXPECT_EQ(s.ElapsedSeconds(), 2) << "paused";
    s.Pause(0);
    tick(1000);
    EXPECT_EQ(s.ElapsedSeconds(), 3);
    Answer(s);
    tick(100);
    EXPECT_EQ(s.ElapsedSeconds(), 3);
    // Paused between drills, while the clock is stopped.
    s.Pause(1);
    tick(4000);
    s.MessageBoxClosed();
    tick(2000); // the next drill starts while paused
    // Nothing of the paused start may count: 3 seconds from before and 1 from here on make 4.
    s.Pause(0);
    tick(1000);
    EXPECT_EQ(s.ElapsedSeconds(), 4);
    // The penalty command and a wrong answer while paused.
    s.Pause(1);
    // A penalty is added even while the clock is paused; the 3 seconds that follow are not.
    s.PenaltyCommand();
    tick(3000);
    s.Pause(0);
    EXPECT_EQ(s.ElapsedSeconds(), 4 + 15);
    Answer(s, false);
    tick(2000);
    s.MessageBoxClosed();
    tick(1000);
    // The wrong answer costs 15, and the last 3 are 2 seconds behind its message and 1 after it.
    EXPECT_EQ(s.ElapsedSeconds(), 4 + 15 + 15 + 3);
}

TEST(AdventureDrillSession, TimeSlowerFreezesTheClockUntilTheNextMove)
{
    Fixture f;
    AdventureDrillSession s(f.host, f.store, Terms(2));
    s.OnTick();
    f.host.now += 2000;
    EXPECT_EQ(s.UseTimeSlower(), 1);
    f.host.now += 5000;
    s.Pause(1); // the application goes to the background and comes back
    f.host.now += 5000;
    // Ending a pause must not end the freeze, or switching away and back would start the clock
    // again.
    s.Pause(0);
    EXPECT_TRUE(s.IsFrozen());
    s.OnTick();
    EXPECT_EQ(s.ElapsedSeconds(), 2);
    Answer(s, false); // any move ends the freeze
    EXPECT_FALSE(s.IsFrozen());
    EXPECT_FALSE(s.IsPaused());
    s.OnTick();
    f.host.now += 1000;
    s.OnTick();
    EXPECT_EQ(s.ElapsedSeconds(), 2 + 15 + 1);
}

TEST(AdventureDrillSession, TheClockSurvivesATickWrap)
{
    Fixture f;
    f.host.now = 0xFFFFF830u; // 2 s before the wrap
    AdventureDrillSession s(f.host, f.store, Terms(1, 10));
    s.OnTick();
    f.host.now += 1000;
    s.Pause(1);
    // The pause begins 1 second before the wrap and ends 2 seconds after it. Counted are 1 + 4 = 5
    // seconds, which leaves 5 of the limit of 10.
    f.host.now += 3000; // wraps while paused
    s.Pause(0);
    f.host.now += 4000;
    s.OnTick();
    EXPECT_EQ(s.ElapsedSeconds(), 5);
    EXPECT_EQ(f.host.seconds, 5);
    Answer(s);
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillRight);
    EXPECT_TRUE(f.host.reports.empty());
}

TEST(AdventureDrillSession, AfterMessage6TheNextClickSearchesAgain)
{
    Fixture f(1 << 30);
    AdventureDrillSession s(f.host, f.store, Terms(1, 0, 15, 15));
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillWaiting);
    s.MessageBoxClosed();
    EXPECT_EQ(f.host.open, kDrillStillWaiting);
    s.MessageBoxClosed();
    EXPECT_EQ(s.State(), kDrillMessage);
    EXPECT_EQ(f.host.open, -1);
    int closes = f.host.closes;
    s.MessageBoxClosed(); // a click or key with no box
    EXPECT_EQ(f.host.closes, closes);
    // The single-player session stays in kDrillMessage at this point and waits for its menu; here
    // the click itself starts the search again.
    EXPECT_EQ(s.State(), kDrillWanted);
    s.OnTick();
    EXPECT_EQ(f.host.open, kDrillWaiting) << "searching again";
}

TEST(AdventureDrillSession, AMessageWhoseBoxCannotBeShownIsClosedByTheNextClick)
{
    Fixture f;
    f.host.buildable = 0;
    AdventureDrillSession s(f.host, f.store, Terms(2));
    s.OnTick();
    Answer(s);
    s.OnTick();
    EXPECT_EQ(s.MessageType(), kDrillRight);
    EXPECT_FALSE(s.IsMessageOpen());
    s.MessageBoxClosed();
    EXPECT_EQ(s.State(), kDrillWanted);
    // The session moves on without asking the host to close a box that was not built.
    EXPECT_EQ(f.host.closes, 0);
}

TEST(AdventureDrillSession, ToursAreSolvedCaptureByCapture)
{
    // A white rook on a1, black knights on a4, d1, d4 and h4: only d1, d4
    // and then a4 and h4 (either way) takes them all; a4 first strands one.
    std::string const entry = "9,1,0,8/8/8/8/n2n3n/8/8/R2n4 w - -,112,115,0";
    // Two equal entries, because a drill is deleted from the cache when it is taken and the test
    // plays the tour twice.
    std::string cache = "[TourDrillClass_white_randpiece]\ncount=2\n1=" + entry + "\n2=" + entry + "\n";
    Fixture f(1 << 30, cache); // the store adds no drill of its own
    AdventureDrillSession s(f.host, f.store, Terms(2, 0, 10, 9));
    s.OnTick();
    ASSERT_EQ(s.State(), kDrillSolving);
    int const a1 = 0x70, a4 = 0x40, d4 = 0x43, d1 = 0x73, h4 = 0x47, b1 = 0x71;
    // A move that takes nothing is refused and the piece goes back.
    EXPECT_EQ(s.OnBoardDrop(a1, b1), 1);
    EXPECT_EQ(f.host.sounds.back(), "EMove");
    EXPECT_EQ(s.State(), kDrillSolving);
    EXPECT_EQ(s.Board().GetPiece(static_cast<unsigned char>(a1)), kRook);
    // Plays one capture a second later. The turn must come back to white every time, as the
    // knights do not answer.
    auto capture = [&](int from, int to) {
        f.host.now += 1000;
        ASSERT_EQ(s.OnBoardDrop(from, to), 1);
        EXPECT_EQ(f.host.sounds.back(), "CMove");
        EXPECT_EQ(s.Board().GetColorToMove(), kWhite) << "the player moves again";
        EXPECT_EQ(s.Board().GetPiece(static_cast<unsigned char>(to)), kRook);
        s.OnTick();
    };
    capture(a1, d1);
    EXPECT_EQ(s.State(), kDrillSolving);
    capture(d1, d4);
    capture(d4, a4);
    EXPECT_EQ(s.State(), kDrillSolving);
    // The rook has already taken the knight on d4, so the rank from a4 to h4 is open.
    capture(a4, h4);
    EXPECT_EQ(f.host.open, kDrillRight);
    EXPECT_EQ(s.ElapsedSeconds(), 4);
    s.MessageBoxClosed();

    // The second drill, in the wrong order: a knight is left out of reach.
    s.OnTick();
    capture(a1, a4);
    capture(a4, d4);
    EXPECT_EQ(s.State(), kDrillSolving);
    // From d1 neither the file nor the rank holds a knight while h4 is still there, so the tour is
    // judged wrong without waiting for another move.
    capture(d4, d1);
    EXPECT_EQ(f.host.open, kDrillWrong);
    EXPECT_EQ(s.ElapsedSeconds(), 4 + 3 + 10);
    s.MessageBoxClosed();
    EXPECT_EQ(s.Board().CountPiecesOfColor(kBlack), 4) << "the drill starts again";
}
