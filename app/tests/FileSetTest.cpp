/*
 * Builds small archives in a temporary folder, damages the bytes of some, and checks what CFileSet
 * returns and logs for them. Archive() turns a list of entries into a file, Load() reads one name
 * back as a string, and LocalHeader() with Put32() finds and patches header fields in the raw
 * bytes. The fixture points CAppLog at a file in the same folder, so a test can also check which
 * message a failure left. The last test reads loose text files through CMemTextFile on top of a
 * CFileSet.
 */
#include "app/FileSet.h"
#include "app/AppLog.h"
#include "app/tests/TestFiles.h"
#include "tools/fspack/ArchiveWriter.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using fspack::Entry;
using fspack::Method;
using fspack::Signatures;

std::vector<uint8_t> Bytes(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A name that cannot be loaded comes back as the text "<missing>", so one comparison covers both
// content and absence. An empty entry gives "" instead.
std::string Load(CFileSet &files, const std::string &name, bool *found = nullptr)
{
    size_t size = 0;
    FileBuffer b = files.LoadFile(name, &size);
    if (found)
        *found = b != nullptr;
    if (!b)
        return "<missing>";
    // The buffer must hold a zero byte just past the reported size, so callers can treat the data
    // as a C string.
    EXPECT_EQ(b[size], 0);
    return std::string(b.get(), size);
}

// Offset of an entry's local header in an archive built by BuildArchive.
size_t LocalHeader(const std::vector<uint8_t> &archive, const std::string &name)
{
    for (size_t i = 0; i + 30 < archive.size(); ++i) {
        uint16_t n = uint16_t(archive[i + 26] | archive[i + 27] << 8);
        // The name length is at offset 26, low byte first, and the name at 30. The size checks
        // stand before memcmp in the condition and keep it inside the vector.
        if ((archive[i] == 0x50 || archive[i] == 0x44) && archive[i + 2] != 0x01 && archive[i + 2] != 0x30 &&
            n == name.size() && i + 30 + n <= archive.size() && std::memcmp(&archive[i + 30], name.data(), n) == 0)
            return i;
    }
    // ASSERT macros need a void function, so this records the failure and the caller carries on
    // with offset 0.
    ADD_FAILURE() << "no entry " << name;
    return 0;
}

// Writes v low byte first, as ZIP header fields are stored. The vector must already reach at + 3.
void Put32(std::vector<uint8_t> &a, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        a[at + i] = uint8_t(v >> (8 * i));
}

class FileSetTest : public ::testing::Test {
protected:
    void SetUp() override { CAppLog::SetLogFileName(dir / "test_log.txt"); }
    // gtest calls TearDown before it destroys the fixture's members, so the log is moved away
    // while dir still exists.
    void TearDown() override { CAppLog::SetLogFileName(""); }

    std::string Archive(const std::string &file, const std::vector<Entry> &entries, Signatures sig)
    {
        std::string path = dir / file;
        WriteBytes(path, fspack::BuildArchive(entries, sig));
        return path;
    }
    std::string Log() { return ReadFile(dir / "test_log.txt"); }

    TempFolder dir;
};

// 3000 lines of at least 28 bytes give over 84,000 bytes, more than twice Deflate's 32 KB window,
// with just 17 distinct lines to compress.
const std::string kBig = [] {
    std::string s;
    for (int i = 0; i < 3000; ++i)
        s += "line " + std::to_string(i % 17) + " of the opening book\r\n";
    return s;
}();

} // namespace

TEST_F(FileSetTest, StoredAndDeflatedEntriesInBothSignatureSets)
{
    for (Signatures sig : {Signatures::Standard, Signatures::Alternative}) {
        SCOPED_TRACE(sig == Signatures::Standard ? "standard" : "alternative");
        std::string binary(300, '\0');
        // 31 is odd, so the first 256 bytes take each byte value once, zeros and line breaks
        // included.
        for (size_t i = 0; i < binary.size(); ++i)
            binary[i] = char(i * 31);
        std::string path = Archive("fs.dat",
                                   {{"res\\Stored.bin", Bytes(binary), Method::Store},
                                    {"res\\Packed.txt", Bytes(kBig), Method::Deflate},
                                    {"res\\Empty.txt", {}, Method::Store}},
                                   sig);
        CFileSet files;
        // No res folder exists here yet, so the requests below have to be answered by the archive.
        files.SetLooseFolder(dir.Path());
        ASSERT_EQ(files.Open(path.c_str(), 1), 1);
        EXPECT_EQ(files.EntryCount(), 3u);
        EXPECT_EQ(Load(files, "res\\Stored.bin"), binary);
        EXPECT_EQ(Load(files, "res\\Packed.txt"), kBig);
        EXPECT_EQ(Load(files, "res\\Empty.txt"), "");
        EXPECT_EQ(Load(files, "res\\Absent.txt"), "<missing>");
        EXPECT_EQ(Load(files, ""), "<missing>");
    }
}

TEST_F(FileSetTest, NamesLooseFilesAndArchiveOrder)
{
    std::string main = Archive("fs.dat",
                               {{"res/Interface/Main.INI", Bytes("archive main"), Method::Auto},
                                {"res\\a\\c.txt", Bytes("c from archive"), Method::Auto},
                                {"res\\Both.txt", Bytes("main copy"), Method::Auto},
                                {"res\\Both.txt", Bytes("second entry of the same name"), Method::Auto}},
                               Signatures::Standard);
    // Both.txt is in this archive too, with other text, so the case below shows which archive is
    // asked first.
    std::string lang = Archive("fsEN.dat",
                               {{"res\\Both.txt", Bytes("language copy"), Method::Auto},
                                {"res\\StringTable.txt", Bytes("strings"), Method::Auto}},
                               Signatures::Alternative);
    CFileSet files;
    files.SetLooseFolder(dir.Path());
    ASSERT_EQ(files.Open(main.c_str(), 1), 1);
    // With 0 the archive joins those already open; with 1, as at the end of this test, it replaces
    // them.
    ASSERT_EQ(files.Open(lang.c_str(), 0), 1);

    struct Case {
        const char *request;
        const char *expected;
    } cases[] = {
        {"res\\interface\\main.ini", "archive main"}, // '/' in the archive, any case in the request
        {"RES\\INTERFACE\\MAIN.INI", "archive main"},
        {"res\\a\\b\\..\\c.txt", "c from archive"}, // parent references collapse
        {"res\\Both.txt", "main copy"},             // main archive, first entry
        {"res\\StringTable.txt", "strings"},        // language archive
    };
    for (const Case &c : cases)
        EXPECT_EQ(Load(files, c.request), c.expected) << c.request;
    // The archive index only knows backslashes.
    EXPECT_EQ(files.ReadArchiveEntry("res/interface/main.ini").get(), nullptr);

    // A loose file wins over the archive, in any case; removing it shows the
    // archive copy again.
    WriteFile(dir / "res/Interface/main.ini", "loose");
    EXPECT_EQ(Load(files, "res\\INTERFACE\\Main.ini"), "loose");
    // The same object is asked again without being reopened, so loose files have to be looked for
    // at each load.
    std::filesystem::remove(dir / "res/Interface/main.ini");
    EXPECT_EQ(Load(files, "res\\Interface\\Main.ini"), "archive main");

    EXPECT_EQ(CFileSet::CollapseParents("a\\b\\..\\c"), "a\\c");
    // Two parent references take away two folders, b and a, which leaves res\c.
    EXPECT_EQ(CFileSet::CollapseParents("res\\a\\b\\..\\..\\c"), "res\\c");
    // A folder with nothing before it is not collapsed, so this path comes back unchanged.
    EXPECT_EQ(CFileSet::CollapseParents("a\\..\\c"), "a\\..\\c");

    // Reopening the main archive drops both.
    ASSERT_EQ(files.Open(main.c_str(), 1), 1);
    EXPECT_EQ(Load(files, "res\\StringTable.txt"), "<missing>");
    EXPECT_EQ(files.Open((dir / "nope.dat").c_str(), 0), 0);
}

TEST_F(FileSetTest, DamagedEntriesReadAsMissing)
{
    // Fine.txt stands last, so reading it after the damage shows that the scan got past the
    // damaged entry.
    const std::vector<Entry> entries = {{"res\\Stored.txt", Bytes("stored text here"), Method::Store},
                                        {"res\\Packed.txt", Bytes(kBig), Method::Deflate},
                                        {"res\\Fine.txt", Bytes("fine"), Method::Store}};
    const std::vector<uint8_t> good = fspack::BuildArchive(entries, Signatures::Standard);
    // The offsets are found once in the good archive and stay valid for each case, because damage
    // changes bytes but never moves them.
    size_t stored = LocalHeader(good, "res\\Stored.txt");
    size_t packed = LocalHeader(good, "res\\Packed.txt");

    // Offsets count from the local header: 8 is the method, 14 the CRC, 22 the uncompressed size.
    // Data starts at 30 plus the name length, which is 14 for both names. So stored + 30 + 14 + 3
    // is the fourth data byte, and flipping its lowest bit turns "stored" into "stosed".
    struct Case {
        const char *name;
        const char *entry;
        std::function<void(std::vector<uint8_t> &)> damage;
        // Text the log must contain. Damaged compressed data may fail in decoding or only at the
        // CRC, so that case expects just the entry's name, which is logged in lower case.
        const char *logged;
    } cases[] = {
        {"stored data", "res\\Stored.txt", [&](auto &a) { a[stored + 30 + 14 + 3] ^= 1; }, "CRC mismatch"},
        {"compressed data", "res\\Packed.txt", [&](auto &a) { a[packed + 30 + 14 + 40] ^= 0x55; }, "res\\packed.txt"},
        {"stored CRC", "res\\Stored.txt", [&](auto &a) { a[stored + 14] ^= 0xFF; }, "CRC mismatch"},
        {"method", "res\\Stored.txt", [&](auto &a) { a[stored + 8] = 12; }, "unsupported method"},
        {"huge uncompressed size", "res\\Packed.txt", [&](auto &a) { Put32(a, packed + 22, 0xFFFFFFF0u); },
         "size out of range"},
        {"stored sizes disagree", "res\\Stored.txt", [&](auto &a) { Put32(a, stored + 22, 5); }, "disagree"},
        {"uncompressed size one short", "res\\Packed.txt",
         [&](auto &a) { Put32(a, packed + 22, uint32_t(kBig.size() - 1)); }, "bad compressed data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        std::string path = dir / "damaged.dat";
        WriteBytes(path, bad);
        // Messages from the case before would otherwise satisfy the log checks below.
        std::filesystem::remove(dir / "test_log.txt");
        CFileSet files;
        files.SetLooseFolder(dir.Path());
        // Opening still succeeds; the damage comes to light when the entry is loaded.
        ASSERT_EQ(files.Open(path.c_str(), 1), 1);
        EXPECT_EQ(Load(files, c.entry), "<missing>");
        EXPECT_NE(Log().find("damaged entry"), std::string::npos) << Log();
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        EXPECT_EQ(Load(files, "res\\Fine.txt"), "fine");
        // A loose file of the same name still wins.
        WriteFile(dir / (std::string("res/") + (c.entry + 4)), "loose");
        EXPECT_EQ(Load(files, c.entry), "loose");
        // A loose file left here would win over the archive in the next case and hide its damage.
        std::filesystem::remove_all(dir / "res");
    }
}

TEST_F(FileSetTest, SizesPastTheArchiveEndTheScan)
{
    std::vector<uint8_t> a = fspack::BuildArchive(
        {{"res\\One.txt", Bytes("one"), Method::Store}, {"res\\Two.txt", Bytes("two"), Method::Store}},
        Signatures::Standard);
    // Offset 18 holds the compressed size. No file this small can contain that much data, so the
    // scan stops at Two.txt and keeps One.txt, which it has already passed.
    Put32(a, LocalHeader(a, "res\\Two.txt") + 18, 0xFFFFFFFFu); // compressed size
    WriteBytes(dir / "big.dat", a);
    CFileSet files;
    ASSERT_EQ(files.Open((dir / "big.dat").c_str(), 1), 1);
    EXPECT_EQ(Load(files, "res\\One.txt"), "one");
    EXPECT_EQ(Load(files, "res\\Two.txt"), "<missing>");
    EXPECT_NE(Log().find("runs past the end"), std::string::npos);

    // A cut archive keeps the entries before the cut.
    std::vector<uint8_t> cut = fspack::BuildArchive(
        {{"res\\One.txt", Bytes("one"), Method::Store}, {"res\\Two.txt", Bytes("two"), Method::Store}},
        Signatures::Alternative);
    // Cuts 20 bytes into the second header, before the name length at 26, so that entry cannot
    // even be named.
    cut.resize(LocalHeader(cut, "res\\Two.txt") + 20);
    WriteBytes(dir / "cut.dat", cut);
    // Opened with 1 on the same object, so One.txt below comes from cut.dat and not from big.dat.
    ASSERT_EQ(files.Open((dir / "cut.dat").c_str(), 1), 1);
    EXPECT_EQ(Load(files, "res\\One.txt"), "one");
    EXPECT_EQ(Load(files, "res\\Two.txt"), "<missing>");
}

TEST_F(FileSetTest, MemTextFileLines)
{
    std::string longLine(450, 'x');
    WriteFile(dir / "res/t.txt", "first\r\nsecond\n" + longLine + "\nlast");
    CFileSet files;
    files.SetLooseFolder(dir.Path());
    CMemTextFile text(&files);
    char buffer[CMemTextFile::kLineBuffer];
    // Reading before any Open gives null, the same answer as at the end of the text.
    EXPECT_EQ(text.ReadLine(buffer), nullptr);
    ASSERT_EQ(text.Open("res\\T.txt"), 1);
    // A CR LF pair comes back as a single line feed.
    EXPECT_STREQ(text.ReadLine(buffer), "first\n");
    EXPECT_STREQ(text.ReadLine(buffer), "second\n");
    // At most 399 characters of a line come back at once. The 450 are split into 399 without a
    // line feed and then 450 - 399 = 51 with one, so a missing line feed marks an unfinished line
    // or the end of the text.
    EXPECT_EQ(std::string(text.ReadLine(buffer)), std::string(399, 'x'));
    EXPECT_EQ(std::string(text.ReadLine(buffer)), std::string(51, 'x') + "\n");
    EXPECT_STREQ(text.ReadLine(buffer), "last");
    EXPECT_EQ(text.ReadLine(buffer), nullptr);

    // A line of exactly 399 characters keeps its line feed.
    WriteFile(dir / "res/u.txt", std::string(399, 'y') + "\nz");
    // Opened again without a Close; reading starts at the first line of the new text.
    ASSERT_EQ(text.Open("res\\u.txt"), 1);
    // 399 characters, the line feed and the terminator take 401 bytes, which the buffer has to
    // hold.
    EXPECT_EQ(std::string(text.ReadLine(buffer)), std::string(399, 'y') + "\n");
    char raw[8] = {};
    // Read goes on where ReadLine stopped. Eight items are asked for, but only "z" is left, so the
    // count is 1.
    EXPECT_EQ(text.Read(raw, 1, 8), 1u);
    EXPECT_EQ(raw[0], 'z');
    // The text is read-only, so Write reports that no items were written.
    EXPECT_EQ(text.Write("x", 1, 1), 0u);
    EXPECT_EQ(text.Close(), 0);
    EXPECT_EQ(text.Open("res\\none.txt"), 0);
}
