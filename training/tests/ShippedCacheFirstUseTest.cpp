// The first use of the drill store in a fresh game folder: the shipped
// drill cache is read from the packed archive and kept beside User.ini as
// the player's own copy, which play then changes; the archive stays as it is.

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"
#include "coaching/DrillStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ShippedCacheFirstUse, TheArchivesCacheIsCopiedBesideUserIniAndOnlyTheCopyChanges)
{
    const fs::path archive = fs::path(VC_BINARY_DIR) / "game" / "fs.dat";
    ASSERT_TRUE(fs::exists(archive));
    const fs::path dir = fs::temp_directory_path() / ("vc_first_use_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "res");
    fs::copy_file(archive, dir / "fs.dat");
    const std::string packed = Read(dir / "fs.dat");
    CAppLog::SetLogFileName((dir / "log.txt").string());

    CFileSet files;
    files.SetLooseFolder(dir.string());
    ASSERT_EQ(files.Open((dir / "fs.dat").c_str(), 1), 1);
    const fs::path copy = dir / "res" / "DrillCache.ini";
    ASSERT_FALSE(fs::exists(copy));
    int before = 0;
    {
        DrillStore store;
        store.SetFile(&files, "res\\DrillCache.ini", 30);
        ASSERT_TRUE(fs::exists(copy)) << "copied on first use";
        EXPECT_EQ(Read(copy), Read(fs::path(VC_SOURCE_DIR) / "res" / "DrillCache.ini")) << "byte for byte";
        before = store.CountPositions(2, 1, 0);
        EXPECT_EQ(before, 30);
        DrillPosition drill;
        ASSERT_EQ(store.GetDrill(2, 1, 0, &drill), 1);
    }
    // The copy lost the drill taken; a second start reads the copy.
    {
        DrillStore store;
        store.SetFile(&files, "res\\DrillCache.ini", 30);
        EXPECT_EQ(store.CountPositions(2, 1, 0), before - 1);
    }
    EXPECT_EQ(Read(dir / "fs.dat"), packed);
    EXPECT_NE(Read(copy).find("[MakeKQRRAvertMateDrillClass_black_knight]"), std::string::npos);
    EXPECT_EQ(Read(dir / "log.txt").find("[ERROR]"), std::string::npos) << Read(dir / "log.txt");
    CAppLog::SetLogFileName("");
    fs::remove_all(dir);
}
