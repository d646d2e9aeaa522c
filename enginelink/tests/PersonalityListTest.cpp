/*
 * Tests the list of computer opponents: reading it from INI text, looking entries up, changing it
 * and saving the player's own part. The fixture moves the process into a scratch folder, so that
 * the relative path res/User.ini leads there. Load and Reload turn INI entries into CPersonality
 * records, and SaveUserPersonalities puts the player's records back into the INI file. The saving
 * tests load that file into a second list, so they check what reached the disk and not just what
 * is in memory.
 */
#include "enginelink/PersonalityList.h"

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"
#include "app/tests/TestFiles.h"
#include "display/Display.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class PersonalityListTest : public ::testing::Test {
protected:
    // The game saves its INI files relative to its folder: work in a
    // scratch one.
    void SetUp() override
    {
        CAppLog::SetLogFileName(dir / "test_log.txt");
        // The old folder is kept in home so that TearDown can return to it; otherwise later tests
        // would run in the scratch folder.
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the log name is cleared and
        // the folder left before the destructor of dir runs.
        CAppLog::SetLogFileName("");
        EXPECT_EQ(chdir(home), 0);
    }

    // An INI read from text, as the file res\<name>.
    std::unique_ptr<CIniFile> Ini(const std::string &text, const char *name = "VornalChess.ini")
    {
        auto ini = std::make_unique<CIniFile>();
        ini->LoadText(&files, text, name, "res", 1);
        return ini;
    }
    // User.ini on disk, loaded.
    std::unique_ptr<CIniFile> UserIni(const std::string &text)
    {
        // Written through the full path but loaded through the relative "res", which works because
        // SetUp changed the folder.
        WriteFile(dir / "res/User.ini", text);
        auto ini = std::make_unique<CIniFile>();
        EXPECT_EQ(ini->Load(&files, "User.ini", "res", 1), 1);
        return ini;
    }
    // Keeps list order and duplicates, so a test can see both the order of loading and a key that
    // occurs twice.
    std::vector<std::string> Keys(const CPersonalityList &list)
    {
        std::vector<std::string> keys;
        for (int i = 0; i < list.GetCount(); ++i)
            keys.push_back(list.GetAt(i)->key);
        return keys;
    }
    std::string Log() { return ReadFile(dir / "test_log.txt"); }

    TempFolder dir;
    CFileSet files;
    char home[4096] = {};
};

// An entry's fields are type, settings, name, second text, avatar, number and easy. Bram is shown
// as Bramble, so that a search by key and one by name cannot be confused. The blanks around Gap
// are not part of its key.
const char *const kFactory = "[Personalities]\n"
                             "Names=Pip, Gap ,Bram,NoSettings,Bad,Grand\n"
                             "Type=Novices,Club Players,Experts\n"
                             "Pip=0,QUORLIX EL=30 KS=40,Pip,Eager and careless,Avatar01,600,1\n"
                             "Bram=1,QUORLIX EL=60 CQ=9.5,Bramble,,,1400,0\n"
                             "NoSettings=1,,Nobody,x,Avatar02,1,1\n"
                             "Bad=x,QUORLIX EL=50,Bad,x,Avatar03,1,1\n"
                             "Grand=3,QUORLIX EL=100,Grandmaster,The full engine,Avatar20,2700,2\n";

TEST_F(PersonalityListTest, LoadsEntriesInNameOrderAndSkipsBrokenOnes)
{
    auto ini = Ini(kFactory);
    CPersonalityList list;
    list.Load(ini.get());
    // Gap has no entry, NoSettings no settings text, Bad no number as type.
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"Pip", "Bram", "Grand"}));
    // A skipped entry must leave its key in the log, so that a mistake in the INI file can be
    // found.
    std::string log = Log();
    EXPECT_NE(log.find("NoSettings"), std::string::npos);
    EXPECT_NE(log.find("Gap"), std::string::npos);
    EXPECT_NE(log.find("Bad"), std::string::npos);

    const CPersonality *pip = list.FindByKey("Pip");
    ASSERT_NE(pip, nullptr);
    EXPECT_EQ(pip->type, 0);
    EXPECT_EQ(pip->GetName(), "Pip");
    EXPECT_EQ(pip->GetSecondText(), "Eager and careless");
    EXPECT_EQ(pip->GetAvatar(), "Avatar01");
    EXPECT_EQ(pip->player.number, 600);
    EXPECT_EQ(pip->player.isComputer, 1);
    EXPECT_EQ(pip->easy, 1);
    // These two come out of the settings field: EL=30 is the strength and KS=40 the king safety.
    EXPECT_EQ(pip->strength, 30);
    EXPECT_EQ(pip->kingSafety, 40);
    EXPECT_EQ(pip->pawnStructure, 100); // missing keys take their defaults

    const CPersonality *bram = list.FindByName("Bramble");
    ASSERT_NE(bram, nullptr);
    EXPECT_EQ(bram->GetSecondText(), "");
    EXPECT_EQ(bram->GetAvatar(), "Avatar11"); // empty avatar: the default
    EXPECT_EQ(bram->easy, 0);
    EXPECT_FLOAT_EQ(bram->computerValues[CPersonality::kQueen], 9.5f);

    // The entry has 2 here, but easy is stored as 1, a plain yes or no.
    EXPECT_EQ(list.FindByName("Grandmaster")->easy, 1); // field 6 above 0
    // NoSettings is of type 1 as well, but it was skipped on loading, so Bram is the one counted.
    EXPECT_EQ(list.CountOfType(1), 1);
    EXPECT_EQ(list.CountOfType(5), 0);
    EXPECT_EQ(list.FindByName(""), nullptr);
    EXPECT_EQ(list.FindByName(nullptr), nullptr);
    EXPECT_EQ(list.FindByKey("pip"), nullptr); // exact comparison
    // Three entries have the positions 0 to 2; a position outside them gives null.
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST_F(PersonalityListTest, ReloadPutsFactoryOpponentsFirst)
{
    auto factory = Ini(kFactory);
    auto user = Ini("[Personalities]\nNames=Mine,Pip\n"
                    "Mine=5,QUORLIX EL=10,Mine,,AvatarRed,0,0\n"
                    "Pip=5,QUORLIX EL=90,Pip Two,,AvatarRed,0,0\n",
                    "User.ini");
    CPersonalityList list;
    list.Reload(factory.get(), user.get());
    // A key in both files gives two records; FindByKey finds the first.
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"Pip", "Bram", "Grand", "Mine", "Pip"}));
    // The strength tells the two records apart: 30 is the factory's Pip, 90 would be the player's.
    EXPECT_EQ(list.FindByKey("Pip")->strength, 30);
    // Reload starts from an empty list: the factory records are gone. A null INI contributes
    // nothing, so two nulls just clear the list.
    list.Reload(nullptr, user.get());
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"Mine", "Pip"}));
    list.Reload(nullptr, nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    // No section at all adds nothing.
    auto empty = Ini("[Other]\nx=1\n");
    list.Load(empty.get());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(PersonalityListTest, AddRemoveAndNames)
{
    CPersonalityList list;
    CPersonality p;
    p.key = "DeepThink";
    p.player.name = "Deep Think";
    EXPECT_EQ(list.Add(p), 1);
    // The list holds a copy: changing p after Add does not touch the stored record, which still
    // has its first name below.
    p.player.name = "Other";
    EXPECT_EQ(list.Add(p), 0); // key taken: unchanged
    EXPECT_EQ(list.FindByKey("DeepThink")->GetName(), "Deep Think");
    // An empty key is refused, and the count stays at 1.
    p.key = "";
    EXPECT_EQ(list.Add(p), 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.HasName("Deep Think"), 1);
    EXPECT_EQ(list.HasName("Other"), 0);
    // Removing an unknown or null key changes nothing.
    list.Remove("Nope");
    list.Remove(nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    list.Remove("DeepThink");
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(PersonalityListTest, SavesOnlyUserOpponentsAndTheyReadBack)
{
    auto user = UserIni("[App]\nWindowed=1\n");
    auto factory = Ini(kFactory);
    CPersonalityList list;
    list.Reload(factory.get(), user.get());
    CPersonality mine;
    mine.type = CPersonality::kUserType;
    mine.key = "DeepThink";
    mine.player.name = "Deep Think";
    mine.player.secondText = "Made by me";
    mine.player.avatar = "AvatarRed";
    mine.player.number = 1234;
    mine.easy = 0;
    mine.strength = 66;
    // A value with one decimal, since the settings text writes no more than that and must give the
    // same number back.
    mine.computerValues[CPersonality::kKnight] = 3.5f;
    ASSERT_EQ(list.Add(mine), 1);
    // The list now holds three factory opponents and DeepThink, and DeepThink alone may reach the
    // file.
    ASSERT_EQ(list.SaveUserPersonalities(user.get()), 1);

    std::string text = ReadFile(dir / "res/User.ini");
    EXPECT_NE(text.find("Names=DeepThink\r\n"), std::string::npos) << text;
    // The leading 5 is kUserType; the other fields follow in the order in which Load reads them.
    EXPECT_NE(text.find("DeepThink=5," + mine.FormatSettings() + ",Deep Think,Made by me,AvatarRed,1234,0"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Grandmaster"), std::string::npos); // factory opponents stay out
    EXPECT_NE(text.find("Windowed=1"), std::string::npos);  // the rest of the file stays

    auto again = UserIni(text);
    CPersonalityList back;
    back.Reload(nullptr, again.get());
    ASSERT_EQ(back.GetCount(), 1);
    const CPersonality *p = back.GetAt(0);
    EXPECT_EQ(p->FormatSettings(), mine.FormatSettings());
    // FormatEntry joins the fields of a record in one text, so this comparison also covers name,
    // avatar, number and easy.
    EXPECT_EQ(CPersonalityList::FormatEntry(*p), CPersonalityList::FormatEntry(mine));
}

TEST_F(PersonalityListTest, DeletingTheLastUserOpponentIsSaved)
{
    auto user = UserIni("[App]\nWindowed=1\n[Personalities]\nNames=Mine\nMine=5,QUORLIX EL=10,Mine,,AvatarRed,0,0\n");
    CPersonalityList list;
    list.Reload(nullptr, user.get());
    ASSERT_EQ(list.GetCount(), 1);
    // The list is empty now, but saving must still rewrite the section, or Mine would come back at
    // the next load.
    list.Remove("Mine");
    EXPECT_EQ(list.SaveUserPersonalities(user.get()), 1);

    auto again = UserIni(ReadFile(dir / "res/User.ini"));
    CPersonalityList back;
    back.Reload(nullptr, again.get());
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_STREQ(again->GetString("App", "Windowed", ""), "1");
}

TEST_F(PersonalityListTest, NamesFromTheStringTable)
{
    CDisplay hub;
    // The path starts from VC_SOURCE_DIR because the working directory is the scratch folder. The
    // table must be loaded before names beginning with @ can be looked up.
    ASSERT_EQ(hub.LoadStringTable((std::string(VC_SOURCE_DIR) + "/res").c_str()), 1);
    auto ini = Ini("[Personalities]\nNames=A\nA=1,QUORLIX EL=5,@IDS_BTNTXT_OK,@IDS_NO_SUCH_ENTRY,Avatar01,0,0\n");
    CPersonalityList list;
    list.Load(ini.get());
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetName(), "OK");
    // An unknown entry stays as written, so the mistake shows, and is logged.
    EXPECT_EQ(list.GetAt(0)->GetSecondText(), "@IDS_NO_SUCH_ENTRY");
    EXPECT_NE(Log().find("IDS_NO_SUCH_ENTRY"), std::string::npos);
    // The table is released by a static call and is not tied to hub, so it is freed here to keep
    // it out of later tests.
    CDisplay::FreeStringTable();
}

} // namespace
