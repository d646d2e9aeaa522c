// The word filter: the file's form (CR LF lines, the first empty line ends
// it, LF-only files yield nothing and are reported), substring matching
// without regard to case, and the shipped word file.

#include "online/lobby/BadWordFilter.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Words = std::vector<std::string>;

TEST(BadWordFilter, ReadsCrLfLinesUpToTheFirstEmptyOne)
{
    struct Case {
        const char *text;
        Words words;
    };
    const Case cases[] = {
        {"one\r\ntwo\r\n\r\nthree\r\n", {"one", "two"}},
        {"one\ntwo\nthree\n", {}},                        // LF endings are not the form
        {"one\r\ntwo", {"one"}},                          // no CR LF after the last line
        {"\r\none\r\n", {}},                              // begins with an empty line
        {"Big Word\r\nMiXeD\r\n", {"big word", "mixed"}}, // spaces belong to the word
        {"caf\xC3\x89\r\n", {"caf\xC3\x89"}},             // only A-Z change case
        {"", {}},
    };
    for (const Case &c : cases) {
        CBadWordFilter filter;
        EXPECT_EQ(filter.LoadText(c.text), int(c.words.size())) << c.text;
        EXPECT_EQ(filter.Words(), c.words) << c.text;
    }
}

TEST(BadWordFilter, FindsListedWordsInsideOtherWordsWithoutRegardToCase)
{
    CBadWordFilter filter;
    filter.LoadText("cat\r\nDOG\r\n");
    struct Case {
        const char *text;
        bool found;
    };
    const Case cases[] = {
        {"Concatenate", true}, {"a HOTDOG stand", true}, {"CAT", true},   {"c a t", false},
        {"", false},           {"cart", false},          {"dOgMa", true}, {"doc", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(filter.ContainsBadWord(c.text), c.found) << c.text;
    CBadWordFilter empty;
    EXPECT_FALSE(empty.ContainsBadWord("anything at all"));
}

class BadWordFile : public ::testing::Test {
protected:
    void Name(const std::string &file) { h.Display()->AppIni()->SetValue("Multiplayer", "BadWordFile", file.c_str()); }
    PaneHarness h;
};

TEST_F(BadWordFile, TheSettingNamesTheFile)
{
    h.WriteFile("Online\\Words.txt", "darn\r\nheck\r\n");
    Name("Online\\Words.txt");
    CBadWordFilter filter(h.Display());
    EXPECT_EQ(filter.Words(), (Words{"darn", "heck"}));
    EXPECT_TRUE(filter.ContainsBadWord("What the HECK"));
    EXPECT_EQ(h.Log().find("CBadWordFilter"), std::string::npos) << h.Log();
}

TEST_F(BadWordFile, AFileThatYieldsNoWordsIsReported)
{
    // No key and an empty value: every text passes, quietly.
    {
        CBadWordFilter filter(h.Display());
        EXPECT_TRUE(filter.Words().empty());
    }
    Name("");
    {
        CBadWordFilter filter(h.Display());
        EXPECT_TRUE(filter.Words().empty());
    }
    EXPECT_EQ(h.Log().find("CBadWordFilter"), std::string::npos);

    // A file with LF endings, and a file that is not there.
    h.WriteFile("Online\\Unix.txt", "darn\nheck\n");
    Name("Online\\Unix.txt");
    {
        CBadWordFilter filter(h.Display());
        EXPECT_TRUE(filter.Words().empty());
        EXPECT_FALSE(filter.ContainsBadWord("darn"));
    }
    EXPECT_NE(h.Log().find("Online\\Unix.txt holds no words"), std::string::npos) << h.Log();
    Name("Online\\Missing.txt");
    {
        CBadWordFilter filter(h.Display());
        EXPECT_TRUE(filter.Words().empty());
    }
    EXPECT_NE(h.Log().find("cannot read the word file Online\\Missing.txt"), std::string::npos) << h.Log();
}

TEST(ShippedWordFile, YieldsItsWords)
{
    // The setting and the file of the game's own data.
    CIniFile app;
    ASSERT_TRUE(app.Load(nullptr, "VornalChess.ini", VC_SOURCE_DIR "/res", 1));
    const std::string name = app.GetString("Multiplayer", "BadWordFile", "");
    ASSERT_FALSE(name.empty());
    std::string path = VC_SOURCE_DIR "/res/" + name;
    for (char &c : path)
        if (c == '\\')
            c = '/';
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    CBadWordFilter filter;
    const int words = filter.LoadText(text);
    EXPECT_GE(words, 20);
    // Every line is a word: nothing is left after the last CR LF.
    size_t lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
        ++lines;
    EXPECT_EQ(size_t(words), lines);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (const std::string &word : filter.Words())
        EXPECT_TRUE(filter.ContainsBadWord("xx" + word + "xx")) << word;
    EXPECT_FALSE(filter.ContainsBadWord("Good game, well played! Thanks for the rematch."));
}

} // namespace
