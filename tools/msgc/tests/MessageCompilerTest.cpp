/*
 * Tests the message compiler and the database check mostly through files held in memory: source
 * text goes through MessageSource into a writer, the writer builds the bytes, and a reader opened
 * on them is queried, dumped or checked. Faulty input sits in tables with one row per fault, and
 * the tests look for a part of the expected message. The debug database serves as the good base in
 * which single cells are replaced, left out or added. The last test opens the game's database from
 * the build directory instead.
 */
#include "tools/msgc/MessageCheck.h"
#include "tools/msgc/MessageSource.h"

#include "coaching/AdviceMessages.h"
#include "coaching/LanguageData.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// A reader over a built file held in memory (the bytes outlive the reader).
struct Database {
    // Must stay declared before data: members are destroyed in reverse order, so the reader goes
    // first.
    std::string bytes;
    LanguageDataClass data;
    bool Open(LanguageDataWriter const &writer)
    {
        if (!writer.Build(bytes))
            return false;
        // The stream works directly on the string's storage, so bytes must not change while the
        // reader is open.
        return data.OpenStream(fmemopen(bytes.data(), bytes.size(), "rb")) == 1;
    }
    std::string Text(int id, int c1 = 0, int c2 = 0, int c3 = 0)
    {
        // Has room for the longest text a source may hold, 599 characters, and its terminator.
        char out[700];
        data.GetMessage(id, c1, c2, c3, out, sizeof out);
        return out;
    }
};

// Ignores the result of Read; the tests look at Errors() instead. The name given here is the
// "test.msg" in the expected diagnostics.
MessageSource Compile(std::string const &text)
{
    MessageSource source;
    source.Read(text, "test.msg");
    return source;
}

TEST(MessageSource, ShorthandsMakeOneCellPerCombinationSharingTheirTexts)
{
    MessageSource source = Compile("# comment\n"
                                   "message 33 an attack\n"
                                   "cell first colour\n"
                                   "= First %s and %s.\n"
                                   "= Another %s and\n"
                                   "+ %s, continued.\n"
                                   "cell later 1,2\n"
                                   "= Later %s and %s.\n"
                                   "message 16\n"
                                   "cell e4\n"
                                   "= e4\n"
                                   "message 2\n"
                                   "cell rook 2-16\n"
                                   "= rooks\n");
    ASSERT_TRUE(source.Errors().empty()) << source.Errors()[0];
    LanguageDataWriter::Totals totals;
    std::string bytes;
    ASSERT_TRUE(source.Writer().Build(bytes, nullptr, &totals));
    // One term per cell line, each the product of its set sizes: 2 for "first colour", 8 for
    // "later 1,2" (four values of "later" times two), 1 for e4, and 15 for the numbers 2 to 16.
    EXPECT_EQ(totals.cells, 2 + 8 + 1 + 15);
    EXPECT_EQ(totals.strings, 5); // each text once, however many cells use it

    Database db;
    ASSERT_TRUE(db.Open(source.Writer()));
    EXPECT_EQ(db.Text(33, advice::kSecondOfTwo, 2), "Later %s and %s.");
    EXPECT_EQ(db.Text(16, 0x44), "e4");
    EXPECT_EQ(db.Text(2, 3, 16), "rooks");
    // 1 lies just below the range 2-16, so there is no cell and the text comes back empty.
    EXPECT_EQ(db.Text(2, 3, 1), "");
    bool sawContinued = false;
    // The cell has two wordings and a lookup may return either, so 50 are made and one hit on the
    // joined wording is enough.
    for (int i = 0; i < 50; ++i)
        sawContinued |= db.Text(33, 1, 1) == "Another %s and %s, continued.";
    EXPECT_TRUE(sawContinued);
}

struct BadSource {
    char const *what;
    char const *text;
    char const *error; // part of the first error
};

const BadSource kBadSources[] = {
    {"a cell before any message", "cell 1\n= x\n", "test.msg(1) : error : a cell outside a message"},
    {"a wording before any cell", "message 3\n= x\n", "test.msg(2) : error : a wording outside a cell"},
    {"a cell without wording", "message 3\ncell 1\nmessage 4\n", "test.msg(2) : error : the cell has no wording"},
    {"the same combination twice", "message 3\ncell 1-3\n= a\ncell 2\n= b\n", "test.msg(4) : error : message 3 has"},
    {"a condition that is no number", "message 3\ncell fifth\n= a\n", "not a condition: 'fifth'"},
    {"a condition above 255", "message 3\ncell 256\n= a\n", "not a condition"},
    {"a backwards range", "message 3\ncell 9-2\n= a\n", "not a range"},
    {"four conditions", "message 3\ncell 1 2 3 4\n= a\n", "at most three conditions"},
    {"a message without id", "message\n", "'message' needs an id"},
    {"an unknown line", "message 3\nwording x\n", "expected 'message', 'cell'"},
    {"a stray percent sign", "message 3\ncell 1\n= 50% more\n", "test.msg(3) : error : a percent sign"},
    {"a text beyond ASCII", "message 3\ncell 1\n= caf\xc3\xa9\n", "not printable ASCII"},
    {"a tab in a text", "message 3\ncell 1\n= a\tb\n", "not printable ASCII"},
    {"a continuation with nothing before it", "message 3\ncell 1\n+ more\n", "a continuation line"},
};

TEST(MessageSource, ReportsEachFaultWithItsLine)
{
    for (BadSource const &bad : kBadSources) {
        MessageSource source = Compile(bad.text);
        // Has to be an ASSERT, because the next line reads the first error.
        ASSERT_FALSE(source.Errors().empty()) << bad.what;
        EXPECT_NE(source.Errors()[0].find(bad.error), std::string::npos) << bad.what << ": " << source.Errors()[0];
    }
}

TEST(MessageSource, RefusesTextsLongerThanAPhraseBuffer)
{
    // The two lengths on either side of the limit. The second text has no other fault, so exactly
    // one error is expected.
    std::string fits(599, 'a'), tooLong(600, 'a');
    EXPECT_TRUE(Compile("message 3\ncell 1\n= " + fits + "\n").Errors().empty());
    MessageSource source = Compile("message 3\ncell 1\n= " + tooLong + "\n");
    ASSERT_EQ(source.Errors().size(), 1u);
    EXPECT_NE(source.Errors()[0].find("600 characters"), std::string::npos);
}

// The dump spells out every combination and repeats shared wordings, yet must build the same
// bytes. The doubled percent sign has to survive as well, since a single one would be refused on
// the second compile.
TEST(MessageDump, CompilesBackToTheSameFile)
{
    MessageSource source = Compile("message 0\ncell 0\n= I would play %s.\n= Try %s.\n"
                                   "message 16\ncell squares\n= sq\n"
                                   "message 103\ncell colour 0-2 3\n= verdict 100%%\n");
    ASSERT_TRUE(source.Errors().empty());
    Database db;
    ASSERT_TRUE(db.Open(source.Writer()));
    std::string dump = DumpDatabase(db.data);
    // The shorthand for squares comes out as one numeric cell per square, with unnamed conditions
    // as 0.
    EXPECT_NE(dump.find("message 16\ncell 0 0 0\n= sq\ncell 1 0 0\n"), std::string::npos);

    MessageSource again = Compile(dump);
    ASSERT_TRUE(again.Errors().empty()) << again.Errors()[0];
    std::string rebuilt;
    ASSERT_TRUE(again.Writer().Build(rebuilt));
    EXPECT_EQ(rebuilt, db.bytes);
}

TEST(MessageCheck, TheDebugDatabaseAnswersEveryRequestWithItsOwnName)
{
    Database db;
    ASSERT_TRUE(db.Open(DebugDatabase()));
    CheckReport report = CheckDatabase(db.data);
    // The streamed message is evaluated only on failure, so errors[0] is not touched when the list
    // is empty.
    EXPECT_TRUE(report.errors.empty()) << report.errors[0];
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(report.combinations, report.cells); // one cell per combination, no combination twice
    EXPECT_EQ(db.Text(advice::kAttackUndefended, 29, 2), "[33 29 2 0 <%s> <%s>]");
    EXPECT_EQ(db.Text(advice::kAttackTwice, 1), "[35 1 0 0 <%1> <%2> <%3>]");
    EXPECT_EQ(db.Text(advice::kAttackValues), "[112 0 0 0 <%d> <%d>]");
    // Conditions are printed in decimal, so square 0x77 shows as 119.
    EXPECT_EQ(db.Text(advice::kSquareName, 0x77), "[16 119 0 0]");
}

struct CheckCase {
    char const *what;
    int id;
    int c1, c2, c3;
    char const *text; // replaces the debug database's wording
    char const *error;
};

// Each row names a combination the advisor asks for; any other would give a warning instead of an
// error. The wording breaks one rule, so that one error can be expected.
const CheckCase kCheckCases[] = {
    {"one %s too many", 33, 1, 1, 0, "A %s and %s and %s.", "3 %s where 2 are given"},
    {"one %s too few", 33, 1, 1, 0, "A %s only.", "1 %s where 2 are given"},
    {"%d for a text", 33, 1, 1, 0, "A %s and %d.", "placeholders other than %s"},
    {"numbered values in a %s message", 33, 1, 1, 0, "A %1 and %2.", "placeholders other than %s"},
    {"%s in a numbered message", 35, 1, 0, 0, "%s", "%s or %d in a text whose values are numbered"},
    {"an index beyond the values", 35, 1, 0, 0, "%1 %2 %4", "%4 where only 3 values are given"},
    {"a numbered value left out", 35, 1, 0, 0, "%1 %3", "only 2 of the numbered values"},
    {"a placeholder in a plain word", 16, 0x34, 0, 0, "e%s", "placeholders in a text that is given no values"},
    {"a stray percent", 107, 0, 0, 0, "100% sure", "a percent sign that starts no placeholder"},
    {"an empty wording", 107, 0, 0, 0, "", "an empty wording"},
    {"%s for a number", 112, 0, 0, 0, "%s %d", "placeholders other than %d"},
};

TEST(MessageCheck, FindsWordingsThatDoNotFitTheirValues)
{
    for (CheckCase const &c : kCheckCases) {
        LanguageDataWriter writer;
        // The order matters: the debug database adds the same combination again below, and
        // CheckDatabase judges only the first cell of a key. Added last, the faulty wording would
        // go unnoticed.
        writer.AddCell(c.id, c.c1, c.c2, c.c3, {c.text}); // found before the debug cell
        LanguageDataWriter debug = DebugDatabase();
        for (int id = 0; id < debug.MessageCount(); ++id)
            for (auto const &cell : debug.Cells(id))
                writer.AddCell(id, cell.conditions[0], cell.conditions[1], cell.conditions[2], cell.variants);
        Database db;
        ASSERT_TRUE(db.Open(writer)) << c.what;
        CheckReport report = CheckDatabase(db.data);
        // Exactly one error also shows that all the untouched debug cells still pass.
        ASSERT_EQ(report.errors.size(), 1u) << c.what;
        EXPECT_NE(report.errors[0].find(c.error), std::string::npos) << c.what << ": " << report.errors[0];
    }
}

// Copies the debug database without the cell for square 0x44, then adds two cells outside the
// requests. The missing one must give the single error, the added ones the two warnings.
TEST(MessageCheck, FindsMissingCellsAndWarnsOfCellsNeverAsked)
{
    LanguageDataWriter writer;
    LanguageDataWriter debug = DebugDatabase();
    for (int id = 0; id < debug.MessageCount(); ++id)
        for (auto const &cell : debug.Cells(id))
            if (!(id == advice::kSquareName && cell.conditions[0] == 0x44))
                writer.AddCell(id, cell.conditions[0], cell.conditions[1], cell.conditions[2], cell.variants);
    writer.AddCell(advice::kSquareName, 0x08, 0, 0, {"off the board"});
    writer.AddCell(12, 0, 0, 0, {"never asked"});
    Database db;
    ASSERT_TRUE(db.Open(writer));
    CheckReport report = CheckDatabase(db.data);
    ASSERT_EQ(report.errors.size(), 1u);
    // 68 is 0x44 in decimal, the square left out above.
    EXPECT_NE(report.errors[0].find("message 16 (a square), cell 68 0 0: no cell"), std::string::npos)
        << report.errors[0];
    EXPECT_EQ(report.warnings.size(), 2u);
}

TEST(ShippedDatabase, PassesTheCheckAndVariesItsFrequentSentences)
{
    LanguageDataClass data;
    // The path is joined from a macro set by the build and a literal, so the database must have
    // been built before this test runs.
    ASSERT_TRUE(data.Open(VC_BINARY_DIR "/game/LanguageData"));
    CheckReport report = CheckDatabase(data);
    EXPECT_TRUE(report.errors.empty()) << report.errors.size() << " errors, first: " << report.errors[0];

    struct Frequent {
        int id, c1, c2, c3;
    };
    const Frequent frequent[] = {{advice::kOpening, 0, 0, 0},
                                 {advice::kGeneralRemark, 0, 0, 0},
                                 {advice::kAttackUndefended, advice::kFirstSentence, 2, 0},
                                 {advice::kCapture, advice::kFirstSentence, 2, 0},
                                 {advice::kCaptureRecapture, advice::kFirstSentence, 1, 0},
                                 {advice::kFork, advice::kFirstSentence, 1, 2}};
    for (Frequent const &f : frequent) {
        int found = -1;
        // GetVariantCount wants a cell's index, not its conditions, so the cell is searched for
        // here. The search stops at the first match, the same cell CheckDatabase would judge.
        for (int cell = 0; cell < data.GetCellCount(f.id) && found < 0; ++cell)
            if (data.GetCellCondition(f.id, cell, 1) == f.c1 && data.GetCellCondition(f.id, cell, 2) == f.c2 &&
                data.GetCellCondition(f.id, cell, 3) == f.c3)
                found = cell;
        ASSERT_GE(found, 0) << "message " << f.id;
        // With a single wording these sentences would read the same each time, so at least two are
        // required.
        EXPECT_GE(data.GetVariantCount(f.id, found), 2) << "message " << f.id;
    }
}

} // namespace
