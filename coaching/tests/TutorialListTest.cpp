/*
 * Checks how a tutorial list is read from INI text. Each test passes its text to Titles, which
 * loads it into a CIniFile and joins every entry as title=file, so one comparison covers content
 * and order.
 */
#include "coaching/TutorialList.h"

#include "app/IniFile.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Titles(const std::string &text)
{
    CIniFile ini;
    ini.LoadText(nullptr, text, "Tutorials.ini", "", 1);
    std::vector<std::string> out;
    for (const TutorialListEntry &e : ReadTutorialList(ini))
        out.push_back(e.title + "=" + e.file);
    return out;
}

TEST(TutorialListTest, ReadsTheEntriesThatHaveATitleAndAFile)
{
    EXPECT_EQ(Titles("[TutorialFiles]\nFileCount=4\nFile1=The board,Board.txt\nFile2=,Empty.txt\n"
                     "File3=The rook,Rook.txt\nFile4=No file\n"),
              (std::vector<std::string>{"The board=Board.txt", "The rook=Rook.txt"}));
    // A count beyond the keys that exist, a negative count, no count.
    EXPECT_EQ(Titles("[TutorialFiles]\nFileCount=9\nFile1=A,a.txt\n"), std::vector<std::string>{"A=a.txt"});
    EXPECT_TRUE(Titles("[TutorialFiles]\nFileCount=-3\nFile1=A,a.txt\n").empty());
    EXPECT_TRUE(Titles("[TutorialFiles]\nFile1=A,a.txt\n").empty());
}

TEST(TutorialListTest, AHugeCountReadsABoundedNumberOfEntries)
{
    std::string text = "[TutorialFiles]\nFileCount=2000000000\n";
    // Five more keys than the limit are written, so a result of exactly kMaxTutorialListEntries
    // shows that the limit ended the reading and not a lack of keys.
    for (int i = 1; i <= kMaxTutorialListEntries + 5; ++i)
        text += "File" + std::to_string(i) + "=T,f.txt\n";
    EXPECT_EQ(Titles(text).size(), size_t(kMaxTutorialListEntries));
}

} // namespace
