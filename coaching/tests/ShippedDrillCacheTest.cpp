// The drill cache the game ships (res/DrillCache.ini, written by
// tools/drillgen): every section a drill view can ask for, full, no two
// drills alike, each one served by the store, and no high scores.

#include "app/IniFile.h"
#include "chess/ChessNotate.h"
#include "coaching/DrillCacheFormat.h"
#include "coaching/DrillStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(ShippedDrillCache, HoldsMaxInventoryGoodDrillsForEveryCombinationAndNoHighScores)
{
    CIniFile app;
    ASSERT_TRUE(app.Load(nullptr, VC_SOURCE_DIR "/res/VornalChess.ini", "", 1));
    int maxInventory = app.GetInt("DrillStore", "MaxInventory", 0);
    ASSERT_GT(maxInventory, 0);
    ASSERT_STREQ(app.GetString("DrillStore", "filename", ""), "DrillCache.ini");

    // The store takes from a copy, as the game does.
    fs::path copy = fs::temp_directory_path() / ("vc_shipped_cache_" + std::to_string(::getpid()) + ".ini");
    fs::copy_file(VC_SOURCE_DIR "/res/DrillCache.ini", copy, fs::copy_options::overwrite_existing);
    {
        DrillStore store([](int) { return nullptr; }); // nothing but the file
        store.SetFile(nullptr, copy.string().c_str(), maxInventory);
        CIniFile *cache = store.Cache();
        int sections = 0;
        for (CIniNode *s = cache->Root()->firstChild; s; s = s->next) {
            ++sections;
            EXPECT_EQ(cache->GetValue(s->name.c_str(), "Time"), nullptr) << s->name;
            EXPECT_EQ(cache->GetValue(s->name.c_str(), "Date"), nullptr) << s->name;
        }
        EXPECT_EQ(sections, 15 * 2 * 5);
        for (int kind = 1; kind <= 15; ++kind)
            for (int colour : {1, 2})
                for (int piece : {0, 2, 3, 4, 5}) {
                    std::string section = DrillSectionName(kind, colour, piece);
                    ASSERT_EQ(store.CountPositions(kind, colour, piece), maxInventory) << section;
                    std::set<std::string> positions;
                    DrillPosition drill;
                    while (store.GetDrill(kind, colour, piece, &drill)) {
                        EXPECT_EQ(drill.kind, kind) << section;
                        EXPECT_EQ(drill.board.GetColorToMove(), colour) << section;
                        char fen[96];
                        EXPECT_TRUE(positions.insert(ChessNotateClass::GenerateForsytheString(drill.board, fen)).second)
                            << section << ": " << fen;
                    }
                    EXPECT_EQ(static_cast<int>(positions.size()), maxInventory) << section << ": every one served";
                }
    }
    fs::remove(copy);
}
