/*
 * Tests the store that serves drills from a cache file, generates them when the cache has none,
 * and tops the cache up in small background steps. Cached drills are a stack per kind, colour and
 * piece: storing adds a numbered entry, and taking removes the one at the count. A request that
 * cannot be met from the cache runs the generator within a step budget, and later fills serve that
 * request's section before a cursor walks the others. High scores share the sections but are saved
 * at once, while drill changes reach the file when the store is destroyed.
 */
#include "coaching/DrillStore.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "chess/ChessNotate.h"
#include "coaching/DrillCacheFormat.h"
#include "coaching/tests/FakeDrill.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace chess;

namespace {

std::string Fen(ChessBoardClass const &board)
{
    char fen[ChessNotateClass::kForsytheSize];
    return ChessNotateClass::GenerateForsytheString(board, fen);
}

// A scratch folder whose log receives the store's error blocks.
class Scratch {
public:
    // The process id and the serial number give each object a folder of its own, so a test can
    // make one per case and read a log that holds nothing from the case before. The log file name
    // is set for the whole program.
    Scratch()
    {
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("vc_drillstore_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::create_directories(dir);
        CAppLog::SetLogFileName((dir / "log.txt").string());
    }
    ~Scratch()
    {
        // The log must be pointed away from the folder before the folder goes.
        CAppLog::SetLogFileName("");
        fs::remove_all(dir);
    }
    // Builds a path and creates nothing, so a test can also name a file that is missing or lies in
    // a missing folder.
    std::string Path(char const *name) const { return (dir / name).string(); }
    std::string Log() const
    {
        std::ifstream in(dir / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Read(std::string const &path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
};

std::unique_ptr<CIniFile> MemoryIni(std::string const &text = "")
{
    auto ini = std::make_unique<CIniFile>();
    ini->LoadText(nullptr, text, "Drills.ini", "", 1);
    return ini;
}

struct StoreFixture {
    explicit StoreFixture(int attemptsPerRun = 3, std::string const &text = "", int maxInventory = 10)
        : store(FakeDrill::Factory(attemptsPerRun, &counters))
    {
        store.SetCache(MemoryIni(text), maxInventory);
    }
    int Count(int kind, int colour, int piece) { return store.CountPositions(kind, colour, piece); }
    char const *Value(char const *section, char const *key) { return store.Cache()->GetValue(section, key); }

    // The factory keeps counting into this object through its address, so it stands ahead of the
    // store and outlives it.
    FakeDrill::Counters counters;
    DrillStore store;
};

// A real drill as the cache holds it (a mate in one, white to move).
constexpr char kMateLine[] = "2,1,0,6k1/5ppp/8/8/8/8/8/R5K1 w - -,112,0,0";

} // namespace

TEST(DrillEntry, ReadsWhatIsWrittenAndRefusesBrokenLines)
{
    ChessBoardClass board;
    board.SetupInitialPosition();
    DrillEntry entry;
    ASSERT_TRUE(ParseDrillEntry(FormatDrillEntry(4, 2, 5, board, 0x64, 0x44, 0x82), entry));
    EXPECT_EQ(entry.kind, 4);
    EXPECT_EQ(entry.colour, 2);
    EXPECT_EQ(entry.piece, 5);
    EXPECT_EQ(entry.fen, Fen(board));
    EXPECT_EQ(entry.from, 0x64);
    EXPECT_EQ(entry.to, 0x44);
    // 0x82 was written and 2 comes back: the high bit is no part of the promotion piece.
    EXPECT_EQ(entry.promotion, 2);

    // A line has exactly seven fields: kind, colour, piece, position, from, to, promotion. Refused
    // are fewer or more fields, an empty position, a kind that is no number, colour 9, the squares
    // 200 and -1, and text after the last number.
    for (char const *line : {"", "2,1,0", "2,1,0,,112,0,0", "x,1,0,8/8/8/8/8/8/8/8 w - -,1,2,0",
                             "2,1,0,8/8/8/8/8/8/8/8 w - -,1,2", "2,1,0,8/8/8/8/8/8/8/8 w - -,1,2,0,9",
                             "2,1,0,8/8/8/8/8/8/8/8 w - -,1,200,0", "2,9,0,8/8/8/8/8/8/8/8 w - -,1,2,0",
                             "2,1,0,8/8/8/8/8/8/8/8 w - -,-1,2,0", "2,1,0,8/8/8/8/8/8/8/8 w - -,1,2,0junk"})
        EXPECT_FALSE(ParseDrillEntry(line, entry)) << line;
}

TEST(DrillStore, PositionsAreAStackUnderTheirCombinationsSection)
{
    StoreFixture f;
    char const *section = "MakeMateIn1DrillClass_black_rook";
    std::vector<std::string> fens;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(f.store.Generate(2, 2, 3, 1), 1);
        DrillPosition made = f.store.Current();
        EXPECT_EQ(made.kind, 2);
        EXPECT_EQ(made.colour, 2);
        EXPECT_EQ(made.piece, 3);
        // StorePosition returns the new count, which is also the number of the entry it wrote.
        EXPECT_EQ(f.store.StorePosition(&made), i + 1);
        fens.push_back(Fen(made.board));
    }
    EXPECT_EQ(f.Count(2, 2, 3), 3);
    EXPECT_EQ(f.Count(2, 1, 3), 0);
    EXPECT_NE(f.Value(section, "3"), nullptr);

    // The newest first: taking from count 3 returns entry "3" and leaves 2.
    DrillPosition taken;
    // TakePosition returns how many are left, so 0 still means that a drill was delivered; -1 says
    // that there was none to take.
    EXPECT_EQ(f.store.TakePosition(2, 2, 3, &taken), 2);
    EXPECT_EQ(Fen(taken.board), fens[2]);
    EXPECT_EQ(taken.kind, 2);
    EXPECT_EQ(taken.colour, 2);
    EXPECT_EQ(taken.piece, 3);
    // 16 less is one rank up the board, the fake generator's answer for black as well as for
    // white.
    EXPECT_EQ(taken.answer.GetToSquare(), taken.answer.GetFromSquare() - 16);
    EXPECT_EQ(f.Value(section, "3"), nullptr);
    EXPECT_STREQ(f.Value(section, "count"), "2");
    EXPECT_EQ(f.store.TakePosition(2, 2, 3, &taken), 1);
    EXPECT_EQ(Fen(taken.board), fens[1]);
    EXPECT_EQ(f.store.TakePosition(2, 2, 3, &taken), 0);
    EXPECT_EQ(f.store.TakePosition(2, 2, 3, &taken), -1);

    DrillStore none;
    EXPECT_EQ(none.StorePosition(&taken), -1);
    EXPECT_EQ(none.TakePosition(2, 2, 3, &taken), -1);
    EXPECT_EQ(none.CountPositions(2, 2, 3), -1);
}

TEST(DrillStore, AFreshStoreGeneratesTheFirstRequestThenFillsItsSectionThenTheCursors)
{
    StoreFixture f;
    DrillPosition drill;
    ASSERT_EQ(f.store.GetDrill(2, 1, 0, &drill), 1);
    EXPECT_EQ(drill.kind, 2);
    EXPECT_EQ(f.Count(2, 1, 0), 0) << "a generated drill is served, not stored";
    EXPECT_EQ(f.store.RequestServed(), 1);

    int calls = 0;
    // The limit on calls turns a store that stops filling into a failed check instead of an
    // endless loop.
    while (f.Count(2, 1, 0) < 10 && calls < 1000) {
        EXPECT_EQ(f.store.FillCache(), 1);
        ++calls;
        EXPECT_EQ(f.Count(1, 1, 0), 0) << "the request's section comes first";
    }
    EXPECT_EQ(f.Count(2, 1, 0), 10);
    // Then the cursor, which starts at kind 1, white, the generator's piece.
    while (f.Count(1, 1, 0) < 10 && calls < 2000) {
        f.store.FillCache();
        ++calls;
    }
    EXPECT_EQ(f.Count(1, 1, 0), 10);
    EXPECT_EQ(f.Count(2, 1, 0), 10) << "a full section gets no more";
    // A full cursor section moves the cursor on: kind 1 with the queen next.
    while (f.Count(1, 1, 2) < 1 && calls < 3000) {
        f.store.FillCache();
        ++calls;
    }
    // Piece 1 is not used by the cursor: after 0 comes 2, the queen.
    EXPECT_EQ(f.store.FillKind(), 1);
    EXPECT_EQ(f.store.FillPiece(), 2);
    // A background call spends at most ten generator steps.
    int before = f.counters.steps;
    f.store.FillCache();
    EXPECT_LE(f.counters.steps - before, DrillStore::kBackgroundSteps);
}

TEST(DrillStore, TheFillCursorWalksKindsAndPiecesThenTheOtherColour)
{
    DrillStore store;
    std::vector<std::pair<int, int>> walk;
    int wrapped = -1;
    for (int step = 0; step < 100 && wrapped < 0; ++step) {
        // NextFillKind moves first and then returns 0 if that move wrapped around, so the position
        // after the wrap is recorded as well.
        if (!store.NextFillKind())
            wrapped = step;
        walk.emplace_back(store.FillKind(), store.FillPiece());
    }
    std::vector<std::pair<int, int>> expected;
    // Kinds made for a chosen piece give five sections, piece 0 and 2 to 5; the others give one.
    // Seven kinds of five and eight of one make 43.
    for (int kind : {1, 2, 5, 6, 3, 9, 7, 4, 8, 10, 11, 12, 13, 14, 15}) {
        bool byPiece = kind <= 3 || kind == 5 || kind == 6 || kind == 7 || kind == 9;
        // A new store already stands on kind 1 with piece 0. That pair is therefore missing at the
        // start of the walk and appears once, at its end.
        if (kind != 1)
            expected.emplace_back(kind, 0);
        if (byPiece)
            for (int piece = 2; piece <= 5; ++piece)
                expected.emplace_back(kind, piece);
    }
    expected.emplace_back(1, 0); // the wrap
    EXPECT_EQ(walk, expected);
    EXPECT_EQ(wrapped, static_cast<int>(expected.size()) - 1);

    // The wrap leaves the colour as it is; changing it takes a call of its own.
    EXPECT_EQ(store.FillColour(), 1);
    store.NextFillColour();
    EXPECT_EQ(store.FillColour(), 2);
    store.NextFillColour();
    EXPECT_EQ(store.FillColour(), 1);
}

TEST(DrillStore, AfterTheCursorPassesKind15TheOtherColourIsFilled)
{
    // Every white section is full: the fill goes on with black, kind 1.
    std::string text;
    DrillStore walker;
    // The body runs before the first move so that the starting section is included, and the loop
    // stops at the wrap, which would name that section again. A count of 10 without entries is
    // enough for the fill to treat a section as full.
    do
        text += "[" + DrillSectionName(walker.FillKind(), 1, walker.FillPiece()) + "]\ncount=10\n";
    while (walker.NextFillKind());
    StoreFixture f(3, text);
    int calls = 0;
    while (f.store.FillColour() == 1 && calls < 200) {
        f.store.FillCache();
        ++calls;
    }
    EXPECT_EQ(f.store.FillColour(), 2);
    EXPECT_EQ(f.store.FillKind(), 1);
    EXPECT_EQ(f.store.FillPiece(), 0);
    while (f.Count(1, 2, 0) == 0 && calls < 400) {
        f.store.FillCache();
        ++calls;
    }
    EXPECT_EQ(f.Count(1, 2, 0), 1);
}

TEST(DrillStore, AChangeOfColourOrPieceStartsANewRunAndEachDrillIsStoredUnderItsOwn)
{
    // Runs of 25 attempts: ten background steps leave a white run unfinished.
    StoreFixture f(25);
    DrillPosition drill;
    f.store.GetDrill(2, 1, 0, &drill);
    f.store.FillCache();
    // At this point a white run is under way with steps still to go. The black request must not
    // carry it on, or it would deliver a drill of the wrong colour, so exactly one new run is
    // expected.
    int runs = f.counters.runs;
    ASSERT_EQ(f.store.GetDrill(2, 2, 3, &drill), 1);
    EXPECT_EQ(f.counters.runs, runs + 1);
    EXPECT_EQ(drill.board.GetColorToMove(), kBlack);
    EXPECT_EQ(drill.board.GetPiece(MakeSquare(6, 4)), kRook) << "made for the piece asked";
    EXPECT_EQ(drill.board.GetColor(MakeSquare(6, 4)), kBlack);

    // Fill everything a while; every stored drill matches its section.
    for (int i = 0; i < 3000; ++i)
        f.store.FillCache();
    int checked = 0;
    for (CIniNode *section = f.store.Cache()->Root()->firstChild; section; section = section->next) {
        int count = f.store.Cache()->GetInt(section->name.c_str(), "count", 0);
        for (int n = 1; n <= count; ++n) {
            DrillEntry entry;
            ASSERT_TRUE(
                ParseDrillEntry(f.store.Cache()->GetValue(section->name.c_str(), std::to_string(n).c_str()), entry));
            // The section name is built again from the entry's own fields, which catches a drill
            // filed under the request or cursor position of a different run.
            EXPECT_EQ(DrillSectionName(entry.kind, entry.colour, entry.piece), section->name);
            ChessBoardClass board;
            int error = 0;
            char const *where = nullptr;
            ChessNotateClass::ConvertForsytheStringToBoard(entry.fen.c_str(), board, error, where);
            EXPECT_EQ(board.GetColorToMove(), entry.colour) << section->name;
            // Piece 0 asks for no particular piece, so there is nothing to compare.
            if (entry.piece) {
                EXPECT_EQ(board.GetPiece(MakeSquare(6, 4)), entry.piece) << section->name;
            }
            ++checked;
        }
    }
    // Without this the loops above would also pass on an empty cache.
    EXPECT_GT(checked, 20);
}

TEST(DrillStore, BrokenEntriesAreLoggedAndDeletedNeverServed)
{
    // The broken line is entry 2 and the good one entry 1, so the store meets the broken one
    // first. 112 is a1, and the good answer goes to 0, which is a8; square 1 is b8, out of the
    // rook's reach.
    struct Case {
        char const *what;
        char const *line; // entry "2" above a good entry "1"
    } const cases[] = {
        {"a position that does not read", "2,1,0,6k1/5ppp/8/8/8/8/8/R5X1 w - -,112,0,0"},
        {"no position", "2,1,0,,112,0,0"},
        {"an answer that is not legal", "2,1,0,6k1/5ppp/8/8/8/8/8/R5K1 w - -,112,1,0"},
        {"an answer of the side not to move", "2,1,0,6k1/5ppp/8/8/8/8/8/R5K1 b - -,112,0,0"},
        {"another kind's drill", "9,1,0,6k1/5ppp/8/8/8/8/8/R5K1 w - -,112,0,0"},
        {"garbage", "this is no drill"},
    };
    for (Case const &c : cases) {
        // Declared ahead of the fixture, so the store is gone before the log and its folder are.
        Scratch scratch;
        std::string text =
            std::string("[MakeMateIn1DrillClass_white_randpiece]\ncount=2\n1=") + kMateLine + "\n2=" + c.line + "\n";
        StoreFixture f(3, text);
        DrillPosition drill;
        ASSERT_EQ(f.store.GetDrill(2, 1, 0, &drill), 1) << c.what;
        EXPECT_EQ(drill.answer.GetFromSquare(), 112) << c.what;
        EXPECT_EQ(drill.answer.GetToSquare(), 0) << c.what;
        EXPECT_EQ(Fen(drill.board), "6k1/5ppp/8/8/8/8/8/R5K1 w - -") << c.what;
        // Both entries have left the section: the broken one deleted, the good one served.
        EXPECT_EQ(f.Count(2, 1, 0), 0) << c.what;
        EXPECT_EQ(f.Value("MakeMateIn1DrillClass_white_randpiece", "2"), nullptr) << c.what;
        EXPECT_EQ(f.counters.runs, 0) << c.what << ": nothing generated while a good entry is there";
        std::string log = scratch.Log();
        EXPECT_NE(log.find("[ERROR]"), std::string::npos) << c.what;
        EXPECT_NE(log.find("MakeMateIn1DrillClass_white_randpiece"), std::string::npos) << c.what;
    }
}

TEST(DrillStore, AllBrokenOrACountBeyondItsEntriesFallsBackToGeneration)
{
    Scratch scratch;
    // The count promises a million entries, but there are two and both are junk. The store must
    // come down to a count of 0 and generate instead.
    StoreFixture f(3, "[MakeMateIn1DrillClass_white_randpiece]\ncount=1000000\n2=junk\n7=junk\n");
    DrillPosition drill;
    ASSERT_EQ(f.store.GetDrill(2, 1, 0, &drill), 1);
    EXPECT_EQ(f.counters.runs, 1);
    EXPECT_EQ(drill.kind, 2);
    EXPECT_EQ(f.Count(2, 1, 0), 0);
    EXPECT_NE(scratch.Log().find("[ERROR]"), std::string::npos);
}

TEST(DrillStore, AFailedRequestIsRetriedAtEveryBackgroundStepBeyondTheInventory)
{
    // Runs longer than kind 15's budget of 600 steps.
    StoreFixture f(5000, "", 0);
    DrillPosition drill;
    EXPECT_EQ(f.store.GetDrill(15, 2, 0, &drill), 0);
    EXPECT_EQ(f.store.RequestServed(), 0);
    int calls = 0;
    // The run has to carry on from call to call, since ten steps at a time would not reach 5000
    // otherwise. After the first 600 about 440 calls are left, and 300 is a loose lower bound.
    while (f.store.FillCache() == 0)
        ++calls;
    EXPECT_GT(calls, 300);
    // An inventory of 0 stops the ordinary filling, but a request that went unanswered is still
    // owed its drill.
    EXPECT_EQ(f.Count(15, 2, 0), 1) << "stored although the inventory is 0";
    ASSERT_EQ(f.store.GetDrill(15, 2, 0, &drill), 1);
    EXPECT_EQ(drill.kind, 15);
    EXPECT_EQ(f.store.RequestServed(), 1);

    // Kinds without a generator and values the views never ask for.
    EXPECT_EQ(f.store.GetDrill(0, 1, 0, &drill), 0);
    EXPECT_EQ(f.store.GetDrill(16, 1, 0, &drill), 0);
    EXPECT_EQ(f.store.GetDrill(2, 3, 0, &drill), 0);
    EXPECT_EQ(f.store.GetDrill(2, 1, 6, &drill), 0);
    EXPECT_EQ(f.store.GetDrill(2, 1, 0, nullptr), 0);
}

TEST(DrillStore, AttemptBudgets)
{
    struct Case {
        int kind, steps;
    } const cases[] = {{1, 4000},   {2, 100000},  {3, 5000}, {4, 1800},  {5, 300000}, {6, 30000},
                       {7, 60000},  {8, 1000},    {9, 4000}, {10, 2500}, {11, 2000},  {12, 25000},
                       {13, 50000}, {14, 270000}, {15, 600}, {0, 10},    {16, 10}};
    // Kinds outside 1 to 15 get a budget of 10 steps.
    for (Case const &c : cases)
        EXPECT_EQ(DrillStore::GetMaxAttempts(c.kind), c.steps) << c.kind;
}

TEST(DrillStore, HighScores)
{
    Scratch scratch;
    std::string path = scratch.Path("Drills.ini");
    {
        DrillStore store;
        store.SetFile(nullptr, path.c_str(), 10);
        int seconds = -1;
        // Starts out with text in it to show that a kind never played clears the date.
        char date[DrillStore::kDateBufferSize] = "untouched";
        ASSERT_EQ(store.GetHighscore(6, 1, 4, &seconds, date, sizeof date), 1);
        EXPECT_EQ(seconds, 0) << "never played";
        EXPECT_STREQ(date, "");

        ASSERT_EQ(store.StoreHighscore(6, 1, 4, 83, "12/31/2024"), 1);
        EXPECT_NE(Scratch::Read(path).find("Time=83"), std::string::npos) << "saved at once";
        ASSERT_EQ(store.GetHighscore(6, 1, 4, &seconds, date, sizeof date), 1);
        EXPECT_EQ(seconds, 83);
        EXPECT_STREQ(date, "12/31/2024");
        // Piece 4 is the bishop, and the score lies in the same section as that combination's
        // drills.
        EXPECT_NE(store.Cache()->GetValue("MakeEasierMateIn1DrillClass_white_bishop", "Time"), nullptr);

        // A buffer too short for the date and its zero is left alone.
        char shortBuffer[10] = "left";
        ASSERT_EQ(store.GetHighscore(6, 1, 4, &seconds, shortBuffer, sizeof shortBuffer), 1);
        EXPECT_STREQ(shortBuffer, "left");
        // The date has ten characters, so with its closing zero it needs 11 bytes. The buffer of
        // 10 above still gets a result of 1, so success does not tell that a date was copied.
        char exact[11] = "left";
        ASSERT_EQ(store.GetHighscore(6, 1, 4, &seconds, exact, sizeof exact), 1);
        EXPECT_STREQ(exact, "12/31/2024");

        // Cleared: 0 seconds reads back as no high score.
        ASSERT_EQ(store.StoreHighscore(6, 1, 4, 0, ""), 1);
        store.GetHighscore(6, 1, 4, &seconds, date, sizeof date);
        EXPECT_EQ(seconds, 0);
        EXPECT_STREQ(date, "");
    }
    DrillStore none;
    int seconds = 77;
    char date[8] = "x";
    EXPECT_EQ(none.GetHighscore(6, 1, 4, &seconds, date, sizeof date), 0);
    // Without a cache the call returns 0 and leaves the caller's value as it was.
    EXPECT_EQ(seconds, 77);
    EXPECT_EQ(none.StoreHighscore(6, 1, 4, 5, "1/1/2025"), 0);
}

TEST(DrillStore, AHighScoreThatCannotBeSavedIsNotKept)
{
    Scratch scratch;
    std::string path = scratch.Path("gone/Drills.ini"); // no such folder
    DrillStore store;
    store.SetFile(nullptr, path.c_str(), 10);
    // A missing file is no error when the cache is opened; the trouble shows at the first save.
    ASSERT_NE(store.Cache(), nullptr);
    EXPECT_EQ(store.StoreHighscore(2, 1, 4, 40, "1/2/2025"), 0);
    int seconds = -1;
    char date[DrillStore::kDateBufferSize] = "";
    store.GetHighscore(2, 1, 4, &seconds, date, sizeof date);
    // The score must not stay in memory either, or the player would see a record that is gone at
    // the next start.
    EXPECT_EQ(seconds, 0);
    EXPECT_STREQ(date, "");
    EXPECT_NE(scratch.Log().find("the drill cache could not be written"), std::string::npos);
}

TEST(DrillStore, TheCacheFileKeepsWhatPlayChangedAndAnUnreadableOneIsNeverWrittenOver)
{
    Scratch scratch;
    std::string path = scratch.Path("Drills.ini");
    {
        std::ofstream out(path);
        out << "; the player's copy\n[MakeMateIn1DrillClass_white_randpiece]\ncount=1\n1=" << kMateLine << "\n";
    }
    FakeDrill::Counters counters;
    {
        DrillStore store(FakeDrill::Factory(3, &counters));
        store.SetFile(nullptr, path.c_str(), 10);
        EXPECT_EQ(store.CountPositions(2, 1, 0), 1);
        DrillPosition drill;
        // Takes the one entry, so the count in memory is 0 while the file still says 1. The fills
        // that follow change memory as well.
        ASSERT_EQ(store.GetDrill(2, 1, 0, &drill), 1);
        for (int i = 0; i < 20; ++i)
            store.FillCache();
        EXPECT_EQ(Scratch::Read(path).find("count=0"), std::string::npos) << "nothing written before the end";
    }
    // Read after the closing brace above, because the store writes its drills when it is
    // destroyed.
    std::string text = Scratch::Read(path);
    EXPECT_NE(text.find("; the player's copy"), std::string::npos);
    EXPECT_EQ(text.find(kMateLine), std::string::npos) << "the taken drill is gone";
    {
        DrillStore again(FakeDrill::Factory(3, &counters));
        again.SetFile(nullptr, path.c_str(), 10);
        // The fills made after the drill was taken have come back from the file.
        EXPECT_GT(again.CountPositions(2, 1, 0), 0);
    }

    // A missing file is made on the first save.
    std::string fresh = scratch.Path("Fresh.ini");
    {
        DrillStore store(FakeDrill::Factory(3, &counters));
        store.SetFile(nullptr, fresh.c_str(), 10);
        EXPECT_EQ(store.CountPositions(2, 1, 0), 0);
        EXPECT_EQ(store.StoreHighscore(2, 1, 4, 12, "3/4/2025"), 1);
    }
    EXPECT_NE(Scratch::Read(fresh).find("Time=12"), std::string::npos);

    // A cache that is there but cannot be read (here a folder) stays as it is.
    std::string blocked = scratch.Path("Blocked.ini");
    // A folder under the cache's name is there but cannot be read as a file, which the store has
    // to tell apart from a missing file.
    fs::create_directories(blocked);
    {
        DrillStore store(FakeDrill::Factory(3, &counters));
        store.SetFile(nullptr, blocked.c_str(), 10);
        DrillPosition drill;
        EXPECT_EQ(store.GetDrill(2, 1, 0, &drill), 1) << "drills are still made";
        // Refused, since saving would replace something the store could not read.
        EXPECT_EQ(store.StoreHighscore(2, 1, 4, 12, "3/4/2025"), 0);
    }
    // Checked after the store is destroyed, as that is when it would write its drills.
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_NE(scratch.Log().find("cannot be read"), std::string::npos);
}
