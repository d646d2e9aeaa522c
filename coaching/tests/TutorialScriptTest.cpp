/*
 * Pins down the grammar of tutorial scripts, from single fields up to whole files. The first tests
 * call the static parsing helpers of TutorialScript directly, mostly with tables of inputs and
 * expected results. The later ones build a script from text and compare the lines it keeps, with
 * the file line each came from. The last test goes through CFileSet and CAppLog with a real folder
 * on disk, and must undo its changes to both the disk and the log name.
 */
#include "coaching/TutorialScript.h"

#include "app/AppLog.h"
#include "app/FileSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

// Reduces a script to the text of its kept lines, so two scripts can be compared whole. Keyword
// and file line are left out and have to be checked separately.
std::vector<std::string> Texts(const TutorialScript &script)
{
    std::vector<std::string> out;
    for (const auto &line : script.Lines())
        out.push_back(line.text);
    return out;
}

TEST(TutorialScriptTest, SplitsAtCommasOutsideQuotesAndDropsAFifthArgument)
{
    // Quotes stay in the arguments, and missing arguments come back as empty strings. HIGHLIGHT
    // has six arguments here: e4, 1, 2 and 3 fill the four places, while 4 and 5 are dropped and
    // not joined to the fourth.
    struct Case {
        const char *line;
        const char *keyword;
        const char *args[4];
    } cases[] = {
        {"TEXT,\"Knights, bishops, rooks\" and more", "TEXT", {"\"Knights, bishops, rooks\" and more", "", "", ""}},
        {"INPUT,BUTTON,\"Yes\",\"1\"", "INPUT", {"BUTTON", "\"Yes\"", "\"1\"", ""}},
        {"HIGHLIGHT,e4,1,2,3,4,5", "HIGHLIGHT", {"e4", "1", "2", "3"}},
        {"WAIT", "WAIT", {"", "", "", ""}},
        {"A,\"x,y,z", "A", {"\"x,y,z", "", "", ""}}, // an unclosed quote keeps every comma
        {",,,", "", {"", "", "", ""}},
        {" TEXT ,\"a\"", " TEXT ", {"\"a\"", "", "", ""}}, // the keyword as written
    };
    for (const Case &c : cases) {
        TutorialFields f = TutorialScript::SplitLine(c.line);
        EXPECT_EQ(f.keyword, c.keyword) << c.line;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.args[i], c.args[i]) << c.line << " argument " << i + 1;
    }
}

TEST(TutorialScriptTest, QuoteRules)
{
    // The three readers differ in the closing quote they choose. For "a"b" OuterQuotes runs to the
    // last quote and gives a"b, while FirstPair and StrictQuotes stop at the second quote and give
    // a. Without a complete pair the first two still return what text there is, but StrictQuotes
    // returns nullopt, so its caller can tell a missing value from a present one.
    struct Case {
        const char *text;
        const char *outer, *firstPair;
        std::optional<std::string> strict;
    } cases[] = {
        {"abc", "abc", "abc", std::nullopt},   {"\"abc\"", "abc", "abc", "abc"},
        {"\"a\"b\"", "a\"b", "a", "a"},        {"\"ab\"cd\"", "ab\"cd", "ab", "ab"},
        {"\"abc", "abc", "abc", std::nullopt}, {"x\"abc\"y", "abc", "abc", "abc"},
        {"\"\"", "", "\"", std::nullopt}, // an empty pair is not empty for FirstPair and fails StrictQuotes
        {"\"", "", "", std::nullopt},          {"", "", "", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TutorialScript::OuterQuotes(c.text), c.outer) << c.text;
        EXPECT_EQ(TutorialScript::FirstPair(c.text), c.firstPair) << c.text;
        EXPECT_EQ(TutorialScript::StrictQuotes(c.text), c.strict) << c.text;
    }
}

TEST(TutorialScriptTest, LabelAndSectionNames)
{
    // A label runs from its first quote to the next one, or to the end of the line when none
    // follows. Without an opening quote the name is empty.
    EXPECT_EQ(TutorialScript::LabelName("LABEL,\"10\""), "10");
    EXPECT_EQ(TutorialScript::LabelName("LABEL,\"two words\" trailing"), "two words");
    EXPECT_EQ(TutorialScript::LabelName("LABEL,\"open"), "open");
    EXPECT_EQ(TutorialScript::LabelName("LABEL,bare"), "");
    EXPECT_EQ(TutorialScript::LabelName("LABEL,\"\""), "");
    // A section name runs to the last quote, so it may hold quotes itself. Unlike a label, it is
    // empty when the closing quote is missing.
    EXPECT_EQ(TutorialScript::SectionName("SECTION,\"Part \"two\"\""), "Part \"two\"");
    EXPECT_EQ(TutorialScript::SectionName("SECTION,\"one"), "");
}

TEST(TutorialScriptTest, Squares)
{
    // A square is the column plus 8 times (8 minus the rank), counted from a8. For e4 that is 4 +
    // 8 * 4 = 36, and for e9 it is 4 + 8 * -1 = -4. ParseSquare does not limit its result, so
    // callers need IsValidSquare, which accepts 0 to 63. Text shorter than two characters gives
    // -1, and characters after the second are ignored.
    struct Case {
        const char *text;
        int square;
        bool valid;
    } cases[] = {
        {"a8", 0, true},     {"h1", 63, true},  {"e4", 36, true}, {"E4", 36, true},
        {"e4xyz", 36, true}, {"i8", 8, true}, // a letter past h runs into the next row: a7
        {"e9", -4, false},   {"e0", 68, false}, {"e", -1, false}, {"", -1, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TutorialScript::ParseSquare(c.text), c.square) << c.text;
        EXPECT_EQ(TutorialScript::IsValidSquare(TutorialScript::ParseSquare(c.text)), c.valid) << c.text;
    }
    EXPECT_EQ(TutorialScript::SquareName(36), "e4");
    EXPECT_EQ(TutorialScript::SquareName(64), "??");
}

TEST(TutorialScriptTest, Numbers)
{
    // ParseNumber accepts nothing but digits, up to the largest signed 32-bit value. Leading zeros
    // do not make a number octal: 0042 is 42.
    EXPECT_EQ(TutorialScript::ParseNumber("0"), 0);
    EXPECT_EQ(TutorialScript::ParseNumber("0042"), 42);
    EXPECT_EQ(TutorialScript::ParseNumber("2147483647"), 2147483647);
    for (const char *bad : {"", "-1", "+1", "1 2", "12a", "2147483648", "99999999999999999999"})
        EXPECT_EQ(TutorialScript::ParseNumber(bad), std::nullopt) << bad;

    // ParseLeadingInt takes a sign and stops at the first character that is no digit. Text without
    // a number gives 0, so nullopt here means only that the value does not fit 32 bits.
    EXPECT_EQ(TutorialScript::ParseLeadingInt("17"), 17);
    EXPECT_EQ(TutorialScript::ParseLeadingInt("+5"), 5);
    EXPECT_EQ(TutorialScript::ParseLeadingInt("-7x"), -7);
    EXPECT_EQ(TutorialScript::ParseLeadingInt("abc"), 0);
    EXPECT_EQ(TutorialScript::ParseLeadingInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(TutorialScript::ParseLeadingInt("2147483648"), std::nullopt);
    EXPECT_EQ(TutorialScript::ParseLeadingInt("12345678901234567890"), std::nullopt);
}

TEST(TutorialScriptTest, NamesAndKeywordsAreExact)
{
    // Names match in exact case. An unknown piece gives 0, but an unknown colour gives 3, so the
    // two results cannot be tested for failure in the same way.
    EXPECT_EQ(TutorialScript::ParsePiece("KNIGHT"), 5);
    EXPECT_EQ(TutorialScript::ParsePiece("Knight"), 0);
    EXPECT_EQ(TutorialScript::ParseColor("BLACK_COLOR"), 2);
    EXPECT_EQ(TutorialScript::ParseColor("BLACK"), 3);
    EXPECT_EQ(TutorialScript::GetOpcode("BOARDCLICK"), kOpBoardClick);
    EXPECT_EQ(TutorialScript::GetOpcode("PAUSE"), kOpPause);
    EXPECT_EQ(TutorialScript::GetOpcode("text"), kOpUnknown);
    // SplitLine keeps spaces around a keyword, so a stray space makes the command unknown.
    EXPECT_EQ(TutorialScript::GetOpcode("TEXT "), kOpUnknown);
}

TEST(TutorialScriptTest, SkipsBlankAndCommentLinesButNotTabs)
{
    TutorialScript script("WAIT\n\n   \n  ; indented comment\n;comment\n\t\t\nPAUSE,1\n");
    EXPECT_EQ(Texts(script), (std::vector<std::string>{"WAIT", "\t\t", "PAUSE,1"}));
    EXPECT_EQ(script.Lines()[1].fileLine, 6);
    EXPECT_EQ(script.Lines()[2].fileLine, 7);
}

TEST(TutorialScriptTest, CarriageReturnsAndTheLastLine)
{
    // A carriage return is dropped wherever it stands, even inside PAUSE, and the last line needs
    // no newline.
    TutorialScript crlf("TEXT,\"a\"\r\nWAIT\r\nPAU\rSE,1");
    TutorialScript lf("TEXT,\"a\"\nWAIT\nPAUSE,1\n");
    EXPECT_EQ(Texts(crlf), Texts(lf));
    EXPECT_EQ(Texts(TutorialScript("WAIT\n; last line, a comment")), std::vector<std::string>{"WAIT"});
    EXPECT_EQ(Texts(TutorialScript("WAIT\n   ")), std::vector<std::string>{"WAIT"});
    EXPECT_TRUE(TutorialScript("").Lines().empty());
    // The length is given explicitly because a plain literal would end at the zero byte. The
    // script itself stops there too, so PAUSE is never read.
    EXPECT_EQ(Texts(TutorialScript(std::string_view("WAIT\n\0PAUSE,1\n", 14))), std::vector<std::string>{"WAIT"});
}

TEST(TutorialScriptTest, JoinsAMultiLineTextAndLeavesCommentsOut)
{
    // Parts are joined with one space and keep their own indentation, which makes three spaces
    // before "jumps". The blank line adds nothing, and what follows the closing quote is left out.
    TutorialScript script("TEXT,\"The knight\n"
                          "; not part of the text\n"
                          "  jumps\n"
                          "\n"
                          "over pieces.\" dropped, \"too\"\n"
                          "WAIT\n");
    ASSERT_EQ(script.LineCount(), 2);
    EXPECT_EQ(script.Lines()[0].text, "TEXT,\"The knight   jumps over pieces.");
    EXPECT_EQ(script.Lines()[0].word, "TEXT");
    EXPECT_EQ(script.Lines()[0].fileLine, 1);
    EXPECT_EQ(script.Lines()[1].fileLine, 6);
    EXPECT_EQ(script.UnclosedTextLine(), 0);

    // Closed on the next line: two parts and one space.
    EXPECT_EQ(Texts(TutorialScript("TEXT,\"one\ntwo\"\n")), std::vector<std::string>{"TEXT,\"one two"});
    // Never closed: the rest of the file is text, not commands.
    TutorialScript open("WAIT\nTEXT,\"one\nWAIT\n");
    EXPECT_EQ(Texts(open), std::vector<std::string>{"WAIT"});
    // Reports the line where the open text began; 0 means that no text was left open.
    EXPECT_EQ(open.UnclosedTextLine(), 2);
    // Two quotes on the line: a one-line text.
    EXPECT_EQ(TutorialScript("TEXT,\"a\" \"b\nWAIT\n").LineCount(), 2);
}

TEST(TutorialScriptTest, InputKindIsReadAsWritten)
{
    // The kind is the field after the first comma, with any leading space kept, so " BUTTON"
    // differs from "BUTTON".
    EXPECT_EQ(TutorialScript::InputKindAsWritten("INPUT,BUTTON,\"Yes\",\"1\""), "BUTTON");
    EXPECT_EQ(TutorialScript::InputKindAsWritten("INPUT, BUTTON,\"Yes\""), " BUTTON");
    EXPECT_EQ(TutorialScript::InputKindAsWritten("INPUT,MOVE"), "MOVE");
    EXPECT_EQ(TutorialScript::InputKindAsWritten("INPUT"), "");
}

TEST(TutorialScriptTest, LoadsThroughTheFileSetAndLogsAScriptItCannotRead)
{
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test runs at the same time apart.
    fs::path dir = fs::temp_directory_path() / ("tutorial_script_" + std::to_string(getpid()));
    fs::create_directories(dir / "res" / "Tutorials");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the script is loaded.
    std::ofstream(dir / "res" / "Tutorials" / "Rook.txt") << "TEXT,\"The rook\"\r\nWAIT\r\n";
    CAppLog::SetLogFileName((dir / "log.txt").string());
    CFileSet files;
    files.SetLooseFolder(dir.string());

    // The path has backslashes and a different letter case from the file on disk, and must still
    // find it.
    auto script = TutorialScript::LoadFile(files, "res\\Tutorials\\rook.TXT");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(Texts(*script), (std::vector<std::string>{"TEXT,\"The rook\"", "WAIT"}));

    // A missing script gives a null pointer, and the log must hold the path as the caller wrote
    // it.
    EXPECT_EQ(TutorialScript::LoadFile(files, "res\\Tutorials\\Missing.txt"), nullptr);
    std::stringstream log;
    log << std::ifstream(dir / "log.txt").rdbuf();
    EXPECT_NE(log.str().find("res\\Tutorials\\Missing.txt"), std::string::npos) << log.str();

    // The log name outlives this test, so it is changed before the folder that holds the log is
    // deleted.
    CAppLog::SetLogFileName("");
    fs::remove_all(dir);
}

} // namespace
