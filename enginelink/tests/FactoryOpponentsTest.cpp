// The opponents that come with the game, as the application INI lists them.

#include "enginelink/PersonalityList.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "app/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class FactoryOpponentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CAppLog::SetLogFileName(dir / "test_log.txt");
        ASSERT_EQ(ini.Load(nullptr, "VornalChess.ini", VC_SOURCE_DIR "/res", 1), 1);
        list.Load(&ini);
    }
    void TearDown() override { CAppLog::SetLogFileName(""); }

    TempFolder dir;
    CIniFile ini;
    CPersonalityList list;
};

constexpr int kAdventureType = 4; // the adventure's own opponents, after the ladder

TEST_F(FactoryOpponentsTest, EveryEntryReadsCleanlyAndStaysInRange)
{
    const int listed = ini.CountValues(kPersonalitiesSection, kPersonalityNamesKey);
    ASSERT_GE(listed, 16);
    EXPECT_EQ(list.GetCount(), listed); // none skipped
    EXPECT_EQ(ReadFile(dir / "test_log.txt"), "");
    const int categories = ini.CountValues(kPersonalitiesSection, "Type");
    EXPECT_EQ(categories, 6); // the player's own opponents are type 5
    std::set<std::string> keys, names;
    bool adventureSeen = false;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CPersonality &p = *list.GetAt(i);
        SCOPED_TRACE(p.key);
        EXPECT_TRUE(keys.insert(p.key).second);
        EXPECT_TRUE(names.insert(p.GetName()).second);
        EXPECT_GE(p.type, 0);
        EXPECT_LE(p.type, kAdventureType); // factory categories or the adventure's, never the player's
        // The ladder first, then the adventure's own.
        if (adventureSeen) {
            EXPECT_EQ(p.type, kAdventureType) << "a ladder opponent after the adventure's";
        }
        adventureSeen = adventureSeen || p.type == kAdventureType;
        EXPECT_EQ(ini.CountValues(kPersonalitiesSection, p.key.c_str()), 7);
        // The text is written exactly as the game writes it: every value in
        // range (a value out of range would be written back differently).
        std::string raw = ini.GetStringN(kPersonalitiesSection, p.key.c_str(), 1, "");
        EXPECT_EQ(p.FormatSettings(), raw);
        EXPECT_NE(p.GetName(), "Player");
        EXPECT_GE(p.GetSecondText().size(), 20u) << "a short biography";
        EXPECT_GT(p.player.number, 0) << "a rating to show";
        // Below 28 the engine shuffles its root moves: no opponent of the
        // ladder plays random moves (the adventure's poachers may).
        if (p.type != kAdventureType) {
            EXPECT_GE(p.strength, 28);
        }
        EXPECT_LE(p.fixedDepth, 40) << "the engine's deepest fixed depth";
    }
}

TEST_F(FactoryOpponentsTest, EachHasAFaceOfItsOwn)
{
    // Every avatar is a picture of [Avatar]; none is shared, and none is a
    // face the adventure keeps for its lands.
    std::set<std::string> known, adventure, used;
    for (int i = 0; i < ini.CountValues("Avatar", "Name"); ++i)
        known.insert(ini.GetStringN("Avatar", "Name", i, ""));
    for (int i = 0; i < ini.CountValues("AdvAvatars", "avatars"); ++i)
        adventure.insert(ini.GetStringN("AdvAvatars", "avatars", i, ""));
    ASSERT_FALSE(known.empty());
    ASSERT_FALSE(adventure.empty());
    for (int i = 0; i < list.GetCount(); ++i) {
        const std::string avatar = list.GetAt(i)->GetAvatar();
        SCOPED_TRACE(list.GetAt(i)->key);
        EXPECT_TRUE(known.count(avatar)) << avatar;
        EXPECT_FALSE(adventure.count(avatar)) << avatar;
        EXPECT_TRUE(used.insert(avatar).second) << avatar << " twice";
    }
}

TEST_F(FactoryOpponentsTest, ShownRatingsRiseAlongTheList)
{
    // The ladder runs from the weakest to the strongest; the rating the
    // player panel shows says so too. (The adventure's own come after it.)
    int ladder = 0;
    while (ladder < list.GetCount() && list.GetAt(ladder)->type != kAdventureType)
        ++ladder;
    ASSERT_GE(ladder, 16);
    for (int i = 1; i < ladder; ++i)
        EXPECT_LT(list.GetAt(i - 1)->player.number, list.GetAt(i)->player.number) << list.GetAt(i)->key;
}

TEST_F(FactoryOpponentsTest, TheGrandmasterIsTheFullEngineAtTheTop)
{
    // Hints and advice ask for the opponent of this exact name.
    const CPersonality *gm = list.FindByName("Grandmaster");
    ASSERT_NE(gm, nullptr);
    int last = list.GetCount() - 1;
    while (last > 0 && list.GetAt(last)->type == kAdventureType)
        --last;
    EXPECT_EQ(gm, list.GetAt(last)) << "the top of the ladder";
    CPersonality full;
    EXPECT_EQ(gm->FormatSettings(), full.FormatSettings());
}

} // namespace
