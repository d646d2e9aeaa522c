// The archives the build packs from res/ hold every data file byte for byte,
// under the names the game asks for.

#include "app/FileSet.h"
#include "app/IniFile.h"
#include "app/tests/TestFiles.h"

#include <gtest/gtest.h>

namespace {

const std::string kSource = std::string(VC_SOURCE_DIR) + "/res";
const std::string kGame = std::string(VC_BINARY_DIR) + "/game";

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool IsLanguageFile(const std::string &rel) { return rel == "StringTable.txt" || rel.rfind("Language/EN/", 0) == 0; }

// Media the platform opens by path: copied loose beside the game, not packed.
bool IsLooseMedia(const std::string &rel)
{
    return rel.rfind("Sounds/", 0) == 0 || rel.rfind("Music/", 0) == 0 || rel.rfind("Fonts/", 0) == 0;
}

// The advisor's texts, compiled into LanguageData.DAT beside the game.
bool IsAdviceSource(const std::string &rel) { return rel.rfind("Advice/", 0) == 0; }

} // namespace

TEST(PackedGameData, EveryDataFileIsInItsArchiveOrLooseBesideTheGame)
{
    ASSERT_TRUE(Exists(kGame + "/fs.dat"));
    ASSERT_TRUE(Exists(kGame + "/fsEN.dat"));
    ASSERT_TRUE(std::filesystem::is_directory(kGame + "/res"));
    EXPECT_EQ(ReadFile(kGame + "/fsEN.dat").substr(0, 4), std::string("DG\x04\x02", 4));

    CFileSet main, language;
    ASSERT_EQ(main.Open((kGame + "/fs.dat").c_str(), 1), 1);
    ASSERT_EQ(language.Open((kGame + "/fsEN.dat").c_str(), 0), 1);
    int checked = 0;
    for (auto &e : std::filesystem::recursive_directory_iterator(kSource)) {
        if (!e.is_regular_file())
            continue;
        std::string rel = std::filesystem::relative(e.path(), kSource).generic_string();
        // Only the build script directly under res/ is skipped; rel is the path from there, so one
        // in a subfolder would be looked up like a data file.
        if (rel == "CMakeLists.txt")
            continue;
        if (IsAdviceSource(rel)) {
            // The sources are compiled together, so there is no matching entry to compare; only
            // the presence of the result is checked.
            EXPECT_TRUE(Exists(kGame + "/LanguageData.DAT")) << rel;
            continue;
        }
        if (IsLooseMedia(rel)) {
            EXPECT_EQ(ReadFile(kGame + "/res/" + rel), ReadFile(e.path().string())) << rel;
            continue;
        }
        // Entries are named from res with backslashes: Language/EN/a.txt is looked up as
        // res\Language\EN\a.txt.
        std::string name = "res\\" + rel;
        for (char &c : name)
            if (c == '/')
                c = '\\';
        CFileSet &holder = IsLanguageFile(rel) ? language : main;
        CFileSet &other = IsLanguageFile(rel) ? main : language;
        size_t size = 0;
        FileBuffer b = holder.ReadArchiveEntry(name, &size);
        // Must stop the test here, since the next line builds a string from the buffer.
        ASSERT_NE(b, nullptr) << name;
        // The explicit size keeps zero bytes inside the data from ending the comparison early.
        EXPECT_EQ(std::string(b.get(), size), ReadFile(e.path().string())) << name;
        EXPECT_FALSE(other.HasEntry(name)) << name;
        ++checked;
    }
    // Each counted file was sought in one archive and expected to be absent from the other, so
    // equal totals mean that neither archive carries an entry without a source file. One stale
    // entry would make the right side larger by one.
    EXPECT_EQ(size_t(checked), main.EntryCount() + language.EntryCount());
}

TEST(PackedGameData, TheApplicationIniReadsFromTheArchive)
{
    if (!Exists(kSource + "/VornalChess.ini"))
        GTEST_SKIP() << "no application INI yet";
    CFileSet files;
    // Points the loose folder at a name where no files are expected, so the INI has to come out of
    // fs.dat and not from a copy on disk.
    files.SetLooseFolder(kGame + "/no-loose-files-here");
    ASSERT_EQ(files.Open((kGame + "/fs.dat").c_str(), 1), 1);
    CIniFile packed, loose;
    ASSERT_EQ(packed.Load(&files, "VornalChess.ini", "res", 1), 1);
    // The reference copy is read straight from the source tree by its full path, with no file set.
    ASSERT_EQ(loose.Load(nullptr, (kSource + "/VornalChess.ini").c_str(), "", 1), 1);
    // Guards the loop below, which would pass without comparing anything if both files came out
    // empty.
    ASSERT_NE(packed.Root()->firstChild, nullptr);
    // Walks the sections of the source copy and compares the number of keys in each.
    for (CIniNode *s = loose.Root()->firstChild; s; s = s->next)
        EXPECT_EQ(packed.CountKeys(s->name.c_str()), loose.CountKeys(s->name.c_str())) << s->name;
}
