// The opening-book file: building from PGN games, the records written,
// following lines, picking replies, and refusing damaged files.

#include "chess/OpeningBook.h"
#include "chess/PGNImpEx.h"
#include "chess/tests/GameTestUtil.h"

#include <cstdio>
#include <set>

namespace {

// Gives each test a book file of its own and the steps for filling, measuring and damaging it. A
// book is first collected as a tree in memory, then written with WriteTree and searched by
// following the moves of a model.
class OpeningBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name of the running test is part of the path, so tests do not overwrite each other's
        // files.
        path_ = ::testing::TempDir() + "book_test_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                ".bin";
    }
    void TearDown() override { std::remove(path_.c_str()); }

    // Returns -1 when the file cannot be opened, which keeps a missing file apart from an empty
    // one.
    long FileSize() const
    {
        std::FILE *f = std::fopen(path_.c_str(), "rb");
        if (!f)
            return -1;
        std::fseek(f, 0, SEEK_END);
        long size = std::ftell(f);
        std::fclose(f);
        return size;
    }
    // Builds the book from a PGN text and opens it for reading.
    void Build(OpeningBookClass &book, std::string const &pgn)
    {
        // The order matters: the file must exist before games are added, the tree must be complete
        // before it is written, and Open reads what was written. A failing ASSERT leaves this
        // helper but not the test that called it.
        ASSERT_TRUE(book.Create(path_.c_str(), 0));
        ASSERT_TRUE(book.BuildFromPGNText(pgn.c_str()));
        ASSERT_GE(book.WriteTree(nullptr), 32);
        ASSERT_TRUE(book.Open(path_.c_str(), 1));
    }
    static CChessModel Line(std::initializer_list<char const *> moves)
    {
        CChessModel model;
        // EXPECT is used because the ASSERT macros need a function that returns nothing.
        EXPECT_TRUE(Play(model, moves));
        return model;
    }
    // Overwrites four bytes in place, lowest byte first whatever the machine's own byte order. The
    // "r+b" mode keeps the rest of the file.
    void Poke(long offset, int32_t value)
    {
        std::FILE *f = std::fopen(path_.c_str(), "r+b");
        std::fseek(f, offset, SEEK_SET);
        unsigned char bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
        std::fwrite(bytes, 1, 4, f);
        std::fclose(f);
    }

    std::string path_;
};

// The games agree up to 2. Nf3 and part at the fourth ply. The White and Black tags become the
// names and the Site tag becomes the code.
char const kTwoGames[] = "[White \"Sicilian Defence\"]\r\n[Black \"Open\"]\r\n[Site \"B32\"]\r\n\r\n"
                         "1. e4 c5 2. Nf3 Nc6 3. d4 *\r\n\r\n"
                         "[White \"Sicilian Defence\"]\r\n[Black \"Najdorf\"]\r\n[Site \"B90\"]\r\n\r\n"
                         "1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6 *\r\n";

TEST_F(OpeningBookTest, NewFileHoldsTheRootAndAGameAddsItsRecords)
{
    OpeningBookClass book;
    ASSERT_TRUE(book.Create(path_.c_str(), 0));
    // The root record alone takes 32 bytes. Three plies add three records, giving 4 * 32 = 128
    // further down.
    EXPECT_EQ(FileSize(), 32);
    ASSERT_TRUE(book.BuildFromPGNText("1. e4 e5 2. Nf3 *\r\n"));
    EXPECT_EQ(book.WriteTree(nullptr), 32);
    EXPECT_EQ(FileSize(), 4 * 32); // no names, code or comment
    ASSERT_TRUE(book.ReadNodeAt(0));
    CChessModel model = Line({"e4", "e5", "Nf3"});
    BookNode const &node = book.FollowLine(model, 3);
    ASSERT_TRUE(node.valid);
    // Columns count from the a-file and rows from rank 8, so g1 is 6, 7 and f3 is 5, 5. A move
    // without a stated weight gets 1.
    EXPECT_EQ(node.fromCol, 6);
    EXPECT_EQ(node.fromRow, 7);
    EXPECT_EQ(node.toCol, 5);
    EXPECT_EQ(node.toRow, 5);
    EXPECT_EQ(node.weight, 1);
}

TEST_F(OpeningBookTest, SharedMovesMakeOneChainWithASiblingAtTheDifference)
{
    OpeningBookClass book;
    Build(book, kTwoGames);
    CChessModel open = Line({"e4", "c5", "Nf3", "Nc6", "d4"});
    CChessModel najdorf = Line({"e4", "c5", "Nf3", "d6", "d4", "cxd4", "Nxd4", "Nf6", "Nc3", "a6"});

    // Taken as a copy, so the checks do not depend on what a later call does to the object behind
    // the returned reference.
    BookNode node = book.FollowLine(open, 5);
    ASSERT_TRUE(node.valid);
    EXPECT_STREQ(node.code, "B32");
    EXPECT_EQ(node.names, "Sicilian Defence, Open");
    node = book.FollowLine(najdorf, 10);
    ASSERT_TRUE(node.valid);
    EXPECT_STREQ(node.code, "B90");
    EXPECT_EQ(node.names, "Sicilian Defence, Najdorf");
    // The shared moves keep what the first game gave them.
    node = book.FollowLine(najdorf, 2);
    ASSERT_TRUE(node.valid);
    EXPECT_STREQ(node.code, "B32");

    // Two replies after 2. Nf3.
    std::set<int> replies;
    // With an even choice between two replies, the chance that 100 picks miss one of them is about
    // 2 to the power of -99.
    for (int i = 0; i < 100; ++i) {
        BookNode const &reply = book.PickReply(open, 3, OpeningBookClass::PickRandom);
        ASSERT_TRUE(reply.valid);
        replies.insert(reply.toCol);
    }
    EXPECT_EQ(replies, (std::set<int>{2, 3})); // Nc6, d6
    CChessModel leaves = Line({"e4", "c5", "Nc3"});
    EXPECT_FALSE(book.FollowLine(leaves, 3).valid);
    // A line of no moves has no node of its own, unlike PickReply further down, which accepts 0
    // and offers the first moves.
    EXPECT_FALSE(book.FollowLine(open, 0).valid);
    // The book knows cxd4 only after 2... d6, so the same move after 2... Nc6 must not be found.
    CChessModel beyond = Line({"e4", "c5", "Nf3", "Nc6", "d4", "cxd4"});
    EXPECT_FALSE(book.FollowLine(beyond, 6).valid);
    EXPECT_FALSE(book.PickReply(open, 5, OpeningBookClass::PickFirst).valid); // no reply after the last move
}

TEST_F(OpeningBookTest, PickReplyByWeight)
{
    OpeningBookClass book;
    ASSERT_TRUE(book.Create(path_.c_str(), 0));
    // Three replies to 1. e4 with weights 3, 7, 7 (first to last in the chain).
    CChessModel model;
    ChessMoveClass e4;
    ASSERT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, "e4", e4));
    HistoryMoveClass first(e4);
    ASSERT_TRUE(book.AddMove(first, 0, 0));
    model.AddMove(first);
    // Adding d5, e5 and c5 in this order leaves the chain as c5, e5, d5, with weights 3, 7 and 7.
    char const *replies[] = {"d5", "e5", "c5"}; // each new one goes to the front of the chain
    char const *weights[] = {"7", "7", "3"};
    for (int i = 0; i < 3; ++i) {
        ChessMoveClass reply;
        ASSERT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, replies[i], reply));
        HistoryMoveClass stored(reply);
        // The weight travels as the fourth group of the annotation, the same form that
        // SplitAnnotation takes apart.
        stored.SetAnnotation(JoinAnnotation("", "", "", weights[i]).c_str());
        ASSERT_TRUE(book.AddMove(stored, 1, 1));
    }
    ASSERT_GE(book.WriteTree(nullptr), 0);

    CChessModel line = Line({"e4"});
    // The root is at 0 and e4, which has no texts, takes the 32 bytes after it, so the first reply
    // is at 64. If no reply is found, -1 makes the count fail.
    EXPECT_EQ(book.CountSiblings(book.PickReply(line, 1, 0).valid ? 64 : -1), 3);
    BookNode node = book.PickReply(line, 1, OpeningBookClass::PickFirst);
    EXPECT_EQ(node.weight, 3);
    EXPECT_EQ(node.toCol, 2); // c5
    node = book.PickReply(line, 1, OpeningBookClass::PickHeaviest);
    EXPECT_EQ(node.weight, 7);
    EXPECT_EQ(node.toCol, 4); // e5, the first of the heaviest
    node = book.PickReply(line, 1, OpeningBookClass::PickLightest);
    EXPECT_EQ(node.toCol, 2);
    std::set<int> seen;
    // Enough draws that a missing reply points to the picker and not to chance, even for c5 with
    // its smaller weight.
    for (int i = 0; i < 200; ++i) {
        node = book.PickReply(line, 1, OpeningBookClass::PickRandom);
        ASSERT_TRUE(node.valid);
        seen.insert(node.toCol);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    // With no moves, the replies are the first moves.
    node = book.PickReply(line, 0, OpeningBookClass::PickFirst);
    ASSERT_TRUE(node.valid);
    EXPECT_EQ(node.toCol, 4);
    EXPECT_EQ(node.toRow, 4);
}

TEST_F(OpeningBookTest, CommentsLoseTheirLineBreaksAndKeepTheFirstText)
{
    OpeningBookClass book;
    // The first game ends at Bc4 and leaves its names there. The second passes through the same
    // move with another comment and ends one ply later, so its names belong to Bc5.
    Build(book, "[White \"Italian\"]\r\n\r\n1. e4 e5 2. Nf3 Nc6 3. Bc4 {The Italian\r\ngame} *\r\n\r\n"
                "[White \"Other\"]\r\n\r\n1. e4 e5 2. Nf3 Nc6 3. Bc4 {Another comment} Bc5 *\r\n");
    CChessModel model = Line({"e4", "e5", "Nf3", "Nc6", "Bc4"});
    BookNode const &node = book.FollowLine(model, 5);
    ASSERT_TRUE(node.valid);
    EXPECT_EQ(node.comment, "The Italian game");
    EXPECT_EQ(node.names, "Italian"); // not the second game's last ply
    EXPECT_EQ(book.FollowLine(model = Line({"e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5"}), 6).names, "Other");
}

TEST_F(OpeningBookTest, AnnotationGroups)
{
    std::string comment, code, names, weight;
    // The groups stand in a fixed order: comment, code, names, weight. Empty groups are still
    // written, because a group is known by its place.
    OpeningBookClass::SplitAnnotation("{a b}{C20}{x, y}{5}", comment, code, names, weight);
    EXPECT_EQ(comment, "a b");
    EXPECT_EQ(code, "C20");
    EXPECT_EQ(names, "x, y");
    EXPECT_EQ(weight, "5");
    // Text without braces is taken wholly as the comment, and the other outputs are cleared, so
    // C20 from the call before does not linger.
    OpeningBookClass::SplitAnnotation("plain text", comment, code, names, weight);
    EXPECT_EQ(comment, "plain text");
    EXPECT_EQ(code, "");
    // Braces inside a text become round brackets, otherwise they would end the group early when
    // the annotation is split again.
    EXPECT_EQ(JoinAnnotation("a{b}", "c", "", ""), "{a(b)}{c}{}{}");
    EXPECT_EQ(ReplaceAll("a\r\nb\r\n", "\r\n", " "), "a b ");
}

TEST_F(OpeningBookTest, DamagedFilesAreRefusedWithALogLine)
{
    // Offsets are from the start of the file, so 32 + n lies in the first move's record and 20 in
    // the root. Links that point back or to themselves would send a search round in circles; links
    // and lengths beyond the 128 bytes of the file would make it read past the end.
    struct Damage {
        char const *what;
        long offset;
        int32_t value;
    } const damages[] = {
        {"child pointing back", 32 + 20, 0},
        {"sibling to itself", 32 + 16, 32},
        {"child past the end", 32 + 20, 1 << 20},
        {"negative child", 20, -7},
        {"comment longer than the file", 32 + 24, 100000},
        {"negative names length", 32 + 28, -3},
    };
    for (auto const &damage : damages) {
        {
            // The inner block ends the writing book's life before Poke opens the same file, and a
            // fresh undamaged file is made for each entry.
            OpeningBookClass book;
            ASSERT_TRUE(book.Create(path_.c_str(), 0));
            ASSERT_TRUE(book.BuildFromPGNText("1. e4 e5 2. Nf3 *\r\n"));
            ASSERT_EQ(book.WriteTree(nullptr), 32);
        }
        Poke(damage.offset, damage.value);
        // Capturing starts after the book is built, so the single entry expected below comes from
        // the refused Open.
        LogCapture log;
        OpeningBookClass book;
        EXPECT_FALSE(book.Open(path_.c_str(), 1)) << damage.what;
        ASSERT_EQ(LogCapture::Entries().size(), 1u) << damage.what;
        EXPECT_EQ(LogCapture::Entries()[0].source, "OpeningBook");
        CChessModel model = Line({"e4"});
        // After a refused Open the book must answer like an empty one.
        EXPECT_FALSE(book.FollowLine(model, 1).valid);
    }
    // A file shorter than the root record.
    std::FILE *f = std::fopen(path_.c_str(), "wb");
    std::fputs("short", f);
    std::fclose(f);
    OpeningBookClass book;
    EXPECT_FALSE(book.Open(path_.c_str(), 1));
    EXPECT_FALSE(book.Open((path_ + ".missing").c_str(), 1));
}

TEST_F(OpeningBookTest, BuildingNeedsAnOpenFileAndAText)
{
    OpeningBookClass book;
    TextFileSet files;
    files.files["eco.pgn"] = "1. e4 *\r\n";
    // The source exists in the file set, so the refusal comes from the book file not having been
    // created yet.
    EXPECT_FALSE(book.BuildFromPGN(&files, "eco.pgn"));
    ASSERT_TRUE(book.Create(path_.c_str(), 0));
    EXPECT_FALSE(book.BuildFromPGN(&files, "missing.pgn"));
    EXPECT_TRUE(book.BuildFromPGN(&files, "eco.pgn"));
    // A broken game is left out; the games around it are kept.
    EXPECT_TRUE(book.BuildFromPGNText("1. d4 d5 *\r\n\r\n1. Ke5 *\r\n\r\n1. c4 *\r\n"));
    ASSERT_GE(book.WriteTree(nullptr), 0);
    // The e4 game came from the earlier BuildFromPGN call: games add up in the tree until
    // WriteTree puts them all in the file.
    for (char const *first : {"e4", "d4", "c4"}) {
        CChessModel model = Line({first});
        EXPECT_TRUE(book.FollowLine(model, 1).valid) << first;
    }
}

} // namespace
