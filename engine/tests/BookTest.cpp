// The opening book: loading and refusing files, following the game line,
// finding positions by transposition and with colours exchanged, picking,
// and the book over the pipes as the game drives it.

#include "EngineProcess.h"
#include "EngineTestSupport.h"

#include "engine/Book.h"
#include "engine/Game.h"
#include "engine/GameRecord.h"
#include "engine/Setup.h"
#include "tools/openbk/BookTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace ostrel;
using ostrel::test::EngineProcess;
using ostrel::test::MakeEngs;

constexpr int Sq(const char *s) { return ('8' - s[1]) * 16 + (s[0] - 'a'); }
int Move(const char *uci) { return MoveWord(Sq(uci), Sq(uci + 2)); }

// A book from lines of coordinate moves ("e2e4 e7e5 ..."), made with the
// book tool's tree.
std::vector<std::uint16_t> MakeBook(const std::vector<std::string> &lines)
{
    openbk::BookTree tree;
    for (const std::string &line : lines) {
        std::vector<std::uint16_t> moves;
        for (std::size_t i = 0; i + 4 <= line.size(); i += 5)
            moves.push_back(static_cast<std::uint16_t>(Move(line.c_str() + i)));
        EXPECT_TRUE(tree.AddLine(moves)) << line;
    }
    return tree.Words();
}

void UseBook(const std::vector<std::string> &lines)
{
    auto words = MakeBook(lines);
    std::string why;
    ASSERT_TRUE(LoadBookWords(words.data(), words.size(), &why)) << why;
}

void PlayMoves(engs &e, const std::vector<const char *> &moves)
{
    for (const char *m : moves)
        ASSERT_GE(InputMove(e, Move(m), 0), 0) << m;
}

std::vector<int> Candidates()
{
    std::vector<int> out;
    for (int i = 0; i < BookCandidateCount(); ++i)
        out.push_back(BookCandidate(i));
    return out;
}

class BookFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        e_ = MakeEngs();
        ASSERT_TRUE(e_);
        NewGame(*e_);
        e_->Game.BookOff = 0;
    }
    void TearDown() override
    {
        UnloadBook();
        BookRandomness = 2;
    }
    ostrel::test::EngsPtr e_;
};

TEST_F(BookFixture, FollowsTheGameLineAndListsAlternativesInFileOrder)
{
    UseBook({"e2e4 e7e5 g1f3 b8c6", "e2e4 e7e5 f1c4", "e2e4 c7c5", "d2d4 d7d5"});
    ASSERT_TRUE(BookCollectMoves(*e_));
    EXPECT_EQ(Candidates(), (std::vector<int>{Move("e2e4"), Move("d2d4")}));
    PlayMoves(*e_, {"e2e4", "e7e5"});
    ASSERT_TRUE(BookCollectMoves(*e_));
    EXPECT_EQ(Candidates(), (std::vector<int>{Move("g1f3"), Move("f1c4")}));
    // The end of a line leaves the book.
    PlayMoves(*e_, {"f1c4"});
    EXPECT_FALSE(BookCollectMoves(*e_));
}

TEST_F(BookFixture, LeftLineStaysLeftButTheTranspositionIsFound)
{
    UseBook({"e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "d2d4 d7d5"});
    PlayMoves(*e_, {"g1f3", "b8c6"});
    EXPECT_FALSE(BookCollectMoves(*e_));
    PlayMoves(*e_, {"e2e4", "e7e5"});
    EXPECT_FALSE(BookCollectMoves(*e_)) << "the game left the book's lines";
    ASSERT_TRUE(BookFindPosition(*e_, 0));
    EXPECT_EQ(Candidates(), (std::vector<int>{Move("f1b5")}));
    // A new game follows the line again.
    NewGame(*e_);
    EXPECT_TRUE(BookCollectMoves(*e_));
}

TEST_F(BookFixture, ColoursExchangedAreFoundUpsideDownWithRealBoardMoves)
{
    UseBook({"e2e4 e7e5 g1f3 b8c6 f1b5"});
    // After 1. e4 e5 2. Nf3 with colours exchanged: white to move.
    SetBoard(*e_, "rnbqkb1r/pppp1ppp/5n2/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 2 3");
    EXPECT_FALSE(BookFindPosition(*e_, 0));
    ASSERT_TRUE(BookFindPosition(*e_, 0x70));
    EXPECT_EQ(Candidates(), (std::vector<int>{Move("b1c3")}));
    // The start position with black to move is the start with colours exchanged.
    NewGame(*e_);
    e_->GameFlags.fetch_or(GfBlackToMove);
    ASSERT_TRUE(BookFindPosition(*e_, 0x70));
    EXPECT_EQ(Candidates(), (std::vector<int>{Move("e7e5")}));
}

TEST_F(BookFixture, EnPassantRightsTellPositionsApart)
{
    // 1. e4 d5 2. e5 f5: white may take en passant. Reached by 1. e4 f5 2. e5 d5
    // the same squares stand, but only f5 was just played in one of them.
    UseBook({"e2e4 d7d5 e4e5 f7f5 e5f6", "d2d4"});
    PlayMoves(*e_, {"e2e4", "f7f5", "e4e5", "d7d5"});
    EXPECT_FALSE(BookFindPosition(*e_, 0));
    NewGame(*e_);
    PlayMoves(*e_, {"e2e4", "d7d5", "e4e5", "f7f5"});
    e_->Game.BookOff = 1; // line-following off: only the position search
    EXPECT_TRUE(BookFindPosition(*e_, 0));
}

TEST_F(BookFixture, PickWithRandomnessZeroTakesTheFirstCandidate)
{
    UseBook({"e2e4", "d2d4", "c2c4", "g1f3"});
    BookRandomness = 0;
    e_->GameFlags.fetch_or(GfEngineToMove);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(BookCollectMoves(*e_));
        EXPECT_EQ(BookPickMove(*e_), Move("e2e4"));
    }
    // Randomness 2 at the first ply picks among them, always one of them.
    BookRandomness = 2;
    ASSERT_TRUE(BookCollectMoves(*e_));
    const int pick = BookPickMove(*e_);
    EXPECT_NE(std::find(Candidates().begin(), Candidates().end(), pick), Candidates().end());
}

TEST_F(BookFixture, AMoveThatIsNotLegalIsNeverPlayed)
{
    // The line's first move is white's; with black to move it must not be played.
    UseBook({"e2e4 e7e5"});
    e_->StrengthRating = 2800;
    e_->GameFlags.fetch_or(GfEngineToMove | GfBlackToMove);
    e_->GameFlags.fetch_and(~static_cast<std::uint32_t>(GfIdle));
    ASSERT_TRUE(BookDecision(*e_));
    EXPECT_EQ(MoveWord(RootFrame(*e_)->PvBuffer[0].From, RootFrame(*e_)->PvBuffer[0].To), Move("e7e5"));
    // A book whose move is impossible here gives no decision at all.
    UnloadBook();
    UseBook({"e2e5"});
    NewGame(*e_);
    e_->StrengthRating = 2800;
    e_->GameFlags.fetch_or(GfEngineToMove);
    EXPECT_FALSE(BookDecision(*e_));
}

TEST(BookLoad, TruncatedOrInconsistentFilesAreRefusedWithAReason)
{
    const std::uint16_t e4 = static_cast<std::uint16_t>(Move("e2e4"));
    const std::uint16_t e5 = static_cast<std::uint16_t>(Move("e7e5") | 0x8000);
    struct Case {
        const char *Name;
        std::vector<std::uint16_t> Words;
        const char *Reason;
    } cases[] = {
        {"list not closed", {e4}, "truncated"},
        {"sibling promised", {e4, static_cast<std::uint16_t>(e5 | 0x0800)}, "truncated"},
        {"words after the tree", {e4, e5, e5}, "follow the end"},
        {"bit 3 set", {static_cast<std::uint16_t>(e4 | 0x0008), e5}, "bits 3 or 7"},
    };
    for (const Case &c : cases) {
        std::string why;
        EXPECT_FALSE(LoadBookWords(c.Words.data(), c.Words.size(), &why)) << c.Name;
        EXPECT_FALSE(HaveBook()) << c.Name;
        EXPECT_NE(why.find(c.Reason), std::string::npos) << c.Name << ": " << why;
    }
    const std::vector<std::uint16_t> good = {e4, e5};
    EXPECT_TRUE(LoadBookWords(good.data(), good.size()));

    // From files: an odd length is truncated; missing and empty files are no book, silently.
    char dir[] = "/tmp/ostrel-book-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string odd = std::string(dir) + "/odd.bin", empty = std::string(dir) + "/empty.bin";
    std::ofstream(odd, std::ios::binary) << std::string("\x64\x44\x14\x84\x34", 5);
    std::ofstream(empty, std::ios::binary);
    std::string why;
    EXPECT_FALSE(LoadBook(odd.c_str(), &why));
    EXPECT_NE(why.find("odd number of bytes"), std::string::npos) << why;
    why.clear();
    EXPECT_FALSE(LoadBook(empty.c_str(), &why));
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_FALSE(LoadBook((std::string(dir) + "/missing.bin").c_str(), &why));
    EXPECT_TRUE(why.empty()) << why;
    std::remove(odd.c_str());
    std::remove(empty.c_str());
    rmdir(dir);
    UnloadBook();
}

// ---- Over the pipes -------------------------------------------------------------------

// A working folder for the engine with a book in openbk/.
class EngineFolder {
public:
    explicit EngineFolder(const std::string &bookBytes)
    {
        char tmpl[] = "/tmp/ostrel-folder-XXXXXX";
        if (mkdtemp(tmpl))
            dir_ = tmpl;
        mkdir((dir_ + "/openbk").c_str(), 0755);
        std::ofstream(dir_ + "/openbk/openbk.bin", std::ios::binary) << bookBytes;
    }
    ~EngineFolder() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    const std::string &Path() const { return dir_; }

private:
    std::string dir_;
};

std::string BookBytes(const std::vector<std::string> &lines)
{
    std::string bytes;
    for (std::uint16_t w : MakeBook(lines)) {
        bytes.push_back(static_cast<char>(w & 0xFF));
        bytes.push_back(static_cast<char>(w >> 8));
    }
    return bytes;
}

const std::vector<std::string> kFullStrength = {"QUORLIX", "EL=100"};

TEST(BookOverPipes, WhiteFollowsTheLineAndATranspositionIsMet)
{
    EngineFolder folder(BookBytes({"e2e4 e7e5 g1f3 b8c6 f1b5"}));
    EngineProcess engine(kFullStrength, {{"OSTREL_NO_HOST_WATCH", "1"}}, folder.Path());
    engine.SendAll({"new", "easy", "go"});
    EXPECT_TRUE(engine.WaitFor("^1\\. \\.\\.\\. e2e4$", 5000));
    engine.Send("e7e5");
    EXPECT_TRUE(engine.WaitFor("^2\\. \\.\\.\\. g1f3$", 5000));
    // Another order of the same moves reaches the book's position.
    engine.SendAll({"new", "force", "g1f3", "b8c6", "e2e4", "e7e5", "go"});
    EXPECT_TRUE(engine.WaitFor("^3\\. \\.\\.\\. f1b5$", 5000));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(BookOverPipes, BlackToMoveAfterNewBlackGoPlaysABlackBookMove)
{
    EngineFolder folder(BookBytes({"e2e4 e7e5 g1f3"}));
    EngineProcess engine(kFullStrength, {{"OSTREL_NO_HOST_WATCH", "1"}}, folder.Path());
    engine.SendAll({"new", "easy", "black", "go"});
    std::string line;
    ASSERT_TRUE(engine.WaitFor("\\. \\.\\.\\. ", 5000, &line));
    EXPECT_EQ(line, "1. ... e7e5") << "the line's white move is not black's to play";
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(BookOverPipes, ABrokenBookIsRefusedInOneLineAndTheEngineSearches)
{
    std::string bytes = BookBytes({"e2e4 e7e5 g1f3"});
    bytes.resize(bytes.size() - 2); // the last word is lost
    EngineFolder folder(bytes);
    EngineProcess engine(kFullStrength, {{"OSTREL_NO_HOST_WATCH", "1"}}, folder.Path());
    std::string line;
    ASSERT_TRUE(engine.ReadLine(line, 5000));
    EXPECT_EQ(line, "Book openbk/openbk.bin refused: the file ends inside the tree (truncated)");
    engine.SendAll({"new", "easy", "st 1", "level 0 0:02 0", "go"});
    EXPECT_TRUE(engine.WaitFor("^1\\. \\.\\.\\. [a-h][1-8][a-h][1-8]$", 10000));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

} // namespace
