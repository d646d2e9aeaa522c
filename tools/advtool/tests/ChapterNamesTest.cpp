// The names a player reads in the chapters: which words count as names,
// which texts are read, and which names stand in two lands.

#include "tools/advtool/ChapterNames.h"

#include <gtest/gtest.h>

#include <sstream>

using chapter_names::Names;

// Checks the name search on small literal inputs: Names picks the name words out of one text,
// Texts picks the readable texts out of a script, and Repeats reports names that stand in several
// chapters once the words from ReadShared are left out. Whole results are compared, so order and
// duplicates count too.
TEST(ChapterNames, ANameIsACapitalisedWordThatOpensNoSentenceOrSpeech)
{
    // Names works word by word: "Blackcrag Keep" gives two names, and "Tam's" loses its ending but
    // is listed as often as it stands. Wat opens a sentence after the line-break tags, so it gives
    // none, like PGN and the bracketed Hidden.
    const struct {
        const char *text;
        std::vector<std::string> names;
    } cases[] = {
        {"Granny Hild sweeps the Glassfield.", {"Hild", "Glassfield"}},
        {"The road leads north. Beyond it lies Rimehold.", {"Rimehold"}},
        {"'Come back,' says Maud. 'The Warden waits.'", {"Maud", "Warden"}},
        {"Her brother Tam's axe, and Tam's pony.", {"Tam", "Tam"}},
        {"the gate<br><br>Wat climbs down and asks to go.", {}},
        {"Your task: capture all her woodcutters, or checkmate her.", {}},
        {"He reads the PGN of the Frostpeak game.", {"Frostpeak"}},
        {"a (Hidden) door at Blackcrag Keep", {"Blackcrag", "Keep"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Names(c.text), c.names) << c.text;
    }
}

TEST(ChapterNames, TheTextsAreTheQuotedOnesAndThoseOfTheTextKeys)
{
    // Nickname and Link values are left out, while DisplayName is read even without quotes. The
    // quoted Description runs over three lines: its comment line is dropped and the indent shrinks
    // to one space.
    std::istringstream script("; Tam in a comment\n"
                              "[Location]\n"
                              "Nickname=Eyrie\n"
                              "Link=Sawpit, 110\n"
                              "DisplayName=The Eyrie\n"
                              "Description=\"Granny Hild\n"
                              "; a comment inside\n"
                              "  keeps the cairn.\"\n"
                              "RollOverText=\"The Sawpit\"\n");
    const std::vector<std::string> texts = chapter_names::Texts(script);
    EXPECT_EQ(texts, (std::vector<std::string>{"The Eyrie", "Granny Hild keeps the cairn.", "The Sawpit"}));
}

TEST(ChapterNames, ANameInTwoChaptersIsARepeatUnlessShared)
{
    std::istringstream list("# people met again\nMaud Regent\n\n  Old # a title\n");
    const std::set<std::string> shared = chapter_names::ReadShared(list);
    EXPECT_EQ(shared, (std::set<std::string>{"Maud", "Regent", "Old"}));
    // Maud, Regent and Old each stand in two chapters but are shared, which leaves Hild with three
    // chapters and Tam with two.
    const std::map<std::string, std::set<std::string>> byChapter = {
        {"Chapter2.txt", {"Tam", "Hild", "Maud", "Old"}},
        {"Chapter6.txt", {"Tam", "Hild", "Regent", "Old"}},
        {"Chapter8.txt", {"Maud", "Regent", "Hild"}},
    };
    const std::vector<chapter_names::Repeat> repeats = chapter_names::Repeats(byChapter, shared);
    // Ends the test on a wrong count, because the lines below index the vector.
    ASSERT_EQ(repeats.size(), 2u);
    EXPECT_EQ(repeats[0].name, "Hild");
    EXPECT_EQ(repeats[0].chapters, (std::vector<std::string>{"Chapter2.txt", "Chapter6.txt", "Chapter8.txt"}));
    EXPECT_EQ(repeats[1].name, "Tam");
    EXPECT_EQ(repeats[1].chapters, (std::vector<std::string>{"Chapter2.txt", "Chapter6.txt"}));
}
