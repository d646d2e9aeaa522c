/*
 * Exercises the message database by building one in memory from a small fixture, reopening its
 * bytes as a stream and checking lookups by message id and three conditions. The damage tests
 * overwrite or cut chosen bytes of a good image first: bad header entries or tags must stop the
 * file from opening, while bad records must only make the affected lookup come back empty. The
 * last test goes through real files and the log instead, and has to reset process-wide logging
 * state before and after itself.
 */
#include "coaching/LanguageData.h"
#include "coaching/LanguageDataWriter.h"

#include "app/AppLog.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The fixture: message 0 with two cells of the same conditions, message 1
// with a three-wording cell and an empty one, message 2 with a long text
// and one text shared with message 0.
LanguageDataWriter Fixture()
{
    // The order of these calls matters: the damage tests count on the first cell supplying record
    // 0 of the cell, wording and offset tables, so that spoiling record 0 silences the lookup (1,
    // 2, 3) of message 0 and leaves message 1 readable.
    LanguageDataWriter writer;
    writer.AddCell(0, 1, 2, 3, {"first cell"});
    writer.AddCell(0, 1, 2, 3, {"second cell, never seen"});
    writer.AddCell(0, 0, 0, 0, {"plain"});
    writer.AddCell(1, 5, 0, 0, {"one", "two", "three"});
    writer.AddCell(1, 6, 0, 0, {});
    writer.AddCell(2, 255, 255, 255, {std::string(599, 'x')});
    writer.AddCell(2, 1, 1, 1, {"plain"});
    return writer;
}

// Keeps the image and its reader together, because the stream reads straight from the string's
// memory. The bytes are declared first, so they exist before the stream opens and outlive the
// reader on destruction; resizing them while it is open could leave the stream on freed memory.
struct Database {
    std::string bytes;
    LanguageDataClass data;
    explicit Database(std::string file) : bytes(std::move(file)) { Reopen(); }
    int Reopen() { return data.OpenStream(fmemopen(bytes.data(), bytes.size(), "rb")); }
    std::string Text(int id, int c1 = 0, int c2 = 0, int c3 = 0)
    {
        // Larger than the longest fixture text, 599 characters, so nothing is cut here.
        char out[1000];
        data.GetMessage(id, c1, c2, c3, out, sizeof out);
        return out;
    }
};

std::string Build(LanguageDataWriter const &writer)
{
    std::string bytes;
    EXPECT_TRUE(writer.Build(bytes));
    return bytes;
}

// Reads four bytes, lowest first. They are gathered in an unsigned value, from the top byte down,
// so that no shift touches a sign bit: FE FF FF FF becomes 0xFFFFFFFE and then -2.
int32_t Int32At(std::string const &bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<int32_t>(v);
}

// Overwrites in place, lowest byte first, so the image keeps its length and every other offset
// stays valid. -2 is stored as FE FF.
void PutInt16(std::string &bytes, size_t at, int value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutInt32(std::string &bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// Where the records of a section start: its header entry names its tag.
size_t Records(std::string const &bytes, char const *tag)
{
    static char const *const tags[] = {"IDEN", "VCEL", "SCEL", "SOFF", "STNG"};
    // Header entries are 6 bytes apart from byte 6, so SOFF, at index 3, has its offset at byte
    // 24. The offset leads to the section's 4-byte tag; adding 4 steps over it, and callers
    // subtract 4 again to damage the tag itself. An unknown tag gives 0.
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(tags[i], tag) == 0)
            return static_cast<size_t>(Int32At(bytes, 6 + 6 * i)) + 4;
    return 0;
}

TEST(LanguageData, LooksUpTheFirstMatchingCellAndAChoiceOfItsWordings)
{
    Database db(Build(Fixture()));
    ASSERT_EQ(db.data.IsOpen(), 1);
    EXPECT_EQ(db.data.GetMessageCount(), 3);
    // Repeated because wordings are drawn at random: two cells with equal conditions must not be
    // pooled, so the second may not turn up even once.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(db.Text(0, 1, 2, 3), "first cell");
    EXPECT_EQ(db.Text(0), "plain");

    // A fixed seed makes the draws repeatable, and 200 of them leave practically no chance of
    // missing one of three wordings.
    db.data.Random().Seed(7);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(db.Text(1, 5));
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two", "three"}));

    EXPECT_EQ(db.Text(1, 6), ""); // a cell without wordings
    EXPECT_EQ(db.Text(1, 7), ""); // no such cell
    EXPECT_EQ(db.Text(2, 255, 255, 255), std::string(599, 'x'));
    EXPECT_EQ(db.Text(2, 1, 1, 1), "plain");
}

TEST(LanguageData, ConditionsOutsideAByteNeverMatch)
{
    Database db(Build(Fixture()));
    EXPECT_EQ(db.Text(0, 256, 2, 3), "");
    // 259 cut down to a byte would be 3 and would wrongly find "first cell".
    EXPECT_EQ(db.Text(0, 1, 2, 3 + 256), "");
    EXPECT_EQ(db.Text(0, -1), "");
    EXPECT_EQ(db.Text(2, -1, -1, -1), ""); // -1 is not the byte 255
}

TEST(LanguageData, AnIdOutsideTheTableGivesNullAndAnEmptyText)
{
    Database db(Build(Fixture()));
    // 3 is the first id past the table of 0 to 2; 40000 does not fit a signed 16-bit number and
    // would turn negative if narrowed.
    for (int id : {3, -1, 40000}) {
        char out[32] = "stale";
        EXPECT_EQ(db.data.GetMessage(id, 0, 0, 0, out, sizeof out), nullptr) << id;
        EXPECT_STREQ(out, "") << id;
    }
    char out[32] = "stale";
    // Wordings count from 0, so 3 is one past the last of this cell. Unlike a bad id, this returns
    // the buffer, not null.
    EXPECT_EQ(db.data.GetVariantText(1, 0, 3, out, sizeof out), out);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(db.data.GetCellCount(3), 0);
    EXPECT_EQ(db.data.GetCellCondition(0, 5, 1), 0);
    EXPECT_EQ(db.data.GetCellCondition(0, 0, 4), 0);
}

TEST(LanguageData, TextsAreCutAtTheCallersBuffer)
{
    Database db(Build(Fixture()));
    char small[8];
    // Filling the buffer first proves that the terminator comes from the call: 7 characters and
    // the zero use all 8 bytes.
    std::memset(small, '#', sizeof small);
    db.data.GetMessage(0, 1, 2, 3, small, sizeof small);
    EXPECT_STREQ(small, "first c");

    char sentence[16] = "It is ";
    EXPECT_EQ(db.data.AppendMessage(0, sentence, sizeof sentence), sentence);
    EXPECT_STREQ(sentence, "It is plain");
    // 11 characters are already there, so a 16-byte buffer has room for 4 more and the terminator.
    db.data.AppendMessage(0, 1, 2, 3, sentence, sizeof sentence);
    EXPECT_STREQ(sentence, "It is plainfirs");

    char full[4] = {'a', 'b', 'c', 'd'}; // no terminator at all
    // The search for the end of the existing text must stop at the buffer's size; the last byte
    // then gives way to the terminator and nothing is appended.
    db.data.AppendMessage(0, full, sizeof full);
    EXPECT_STREQ(full, "abc");
}

TEST(LanguageData, ClosedOrRejectedFilesGiveEmptyTexts)
{
    LanguageDataClass closed;
    char out[16] = "stale";
    EXPECT_EQ(closed.GetMessage(0, out, sizeof out), out);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(closed.GetMessageCount(), 0);

    std::string good = Build(Fixture());
    struct Damage {
        char const *what;
        size_t at;
        char const *bytes;
    };
    const Damage damages[] = {
        {"magic", 0, "MESs"},
        {"fourth section tag", Records(good, "SOFF") - 4, "SOFt"},
        {"first section tag", Records(good, "IDEN") - 4, "IDEM"},
    };
    for (Damage const &damage : damages) {
        std::string bytes = good;
        bytes.replace(damage.at, 4, damage.bytes);
        Database db(bytes);
        EXPECT_EQ(db.data.IsOpen(), 0) << damage.what;
        EXPECT_EQ(db.Text(0), "") << damage.what;
    }
    std::string negative = good;
    PutInt16(negative, 4, -2);
    EXPECT_EQ(Database(negative).data.IsOpen(), 0);
    for (size_t header : {6u, 12u, 18u, 24u, 30u}) {
        std::string beyond = good;
        // Two bytes before the end, a 4-byte tag no longer fits.
        PutInt32(beyond, header, static_cast<int32_t>(good.size()) - 2);
        EXPECT_EQ(Database(beyond).data.IsOpen(), 0) << header;
        // Adding the tag's length to -4 gives 0, which looks like a valid position, so the offset
        // itself has to be checked.
        PutInt32(beyond, header, -4);
        EXPECT_EQ(Database(beyond).data.IsOpen(), 0) << header;
    }
}

TEST(LanguageData, RecordsPointingOutsideTheFileReadAsAbsent)
{
    std::string good = Build(Fixture());
    struct Damage {
        char const *what;
        char const *section;
        size_t at; // byte offset within the section's records
        int width;
        int32_t value;
        int id, c1, c2, c3; // the lookup that must come back empty
    };
    // Offsets follow the record layouts: IDEN holds first cell and cell count in 4 bytes, so 4 + 2
    // is the count of message 1; a VCEL record has three condition bytes, then first wording at 3
    // and wording count at 5. Condition 9 matches no cell, which forces the scan on past the last
    // one.
    const Damage damages[] = {
        {"negative first cell", "IDEN", 0, 2, -1, 0, 1, 2, 3},
        {"cell count past the end", "IDEN", 4 + 2, 2, 32767, 1, 9, 0, 0},
        {"negative first wording", "VCEL", 3, 2, -5, 0, 1, 2, 3},
        {"first wording past the end", "VCEL", 3, 2, 30000, 0, 1, 2, 3},
        {"negative wording count", "VCEL", 5, 2, -1, 0, 1, 2, 3},
        {"negative string number", "SCEL", 0, 2, -1, 0, 1, 2, 3},
        {"string number past the end", "SCEL", 0, 2, 30000, 0, 1, 2, 3},
        {"negative string offset", "SOFF", 0, 4, -1, 0, 1, 2, 3},
        {"string offset past the end", "SOFF", 0, 4, 1 << 30, 0, 1, 2, 3},
    };
    for (Damage const &damage : damages) {
        std::string bytes = good;
        size_t at = Records(good, damage.section) + damage.at;
        if (damage.width == 2)
            PutInt16(bytes, at, damage.value);
        else
            PutInt32(bytes, at, damage.value);
        Database db(bytes);
        // Opening must still succeed, since bad records are caught at lookup.
        ASSERT_EQ(db.data.IsOpen(), 1) << damage.what;
        EXPECT_EQ(db.Text(damage.id, damage.c1, damage.c2, damage.c3), "") << damage.what;
        EXPECT_EQ(db.Text(1, 5).empty(), false) << damage.what << ": the rest of the file still reads";
    }
}

TEST(LanguageData, ATruncatedFileGivesAtMostWhatItHolds)
{
    std::string good = Build(Fixture());
    Database whole(good);
    std::string const plain = whole.Text(0);
    // Tries every cut length, so that the end falls inside each header field, tag, record and text
    // in turn. A file that still opens may return a shortened or empty text, but never different
    // characters.
    for (size_t size = 0; size < good.size(); ++size) {
        Database db(good.substr(0, size));
        if (!db.data.IsOpen())
            continue;
        std::string text = db.Text(0);
        EXPECT_EQ(plain.compare(0, text.size(), text), 0) << size;
        EXPECT_LE(db.Text(2, 255, 255, 255).size(), 599u) << size;
    }
}

TEST(LanguageData, OpensByNameThroughThePathRulesAndLogsAFailureOnce)
{
    fs::path dir = fs::temp_directory_path() / ("vc_language_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(Fixture().WriteFile((dir / "languagedata.dat").string()));
    std::string log = (dir / "test_log.txt").string();
    CAppLog::SetLogFileName(log);
    // The note that a failure was already logged is shared by the whole process, so an earlier
    // test could otherwise swallow the line expected here.
    LanguageDataClass::ForgetReportedFailure();

    LanguageDataClass data;
    // The name is given without extension and in another case than the file on disk.
    EXPECT_EQ(data.Open((dir / "LanguageData").string().c_str()), 1);
    EXPECT_EQ(data.GetMessageCount(), 3);

    EXPECT_EQ(data.Open((dir / "Missing").string().c_str()), 0);
    // A failed open also drops the database that was open before.
    EXPECT_EQ(data.IsOpen(), 0);
    // Longer than the 255 bytes common file systems allow for a name.
    std::string longName(300, 'L');
    EXPECT_EQ(data.Open((dir / longName).string().c_str()), 0);
    {
        std::ofstream junk(dir / "Junk.DAT");
        junk << "not a database";
    }
    EXPECT_EQ(data.Open((dir / "Junk").string().c_str()), 0);

    std::ifstream in(log);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Three opens failed, but only the first, for the missing file, may leave an error line.
    size_t first = content.find("[ERROR]");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(content.find("Missing.DAT"), std::string::npos);
    EXPECT_EQ(content.find("[ERROR]", first + 1), std::string::npos) << content;
    CAppLog::SetLogFileName("");
    LanguageDataClass::ForgetReportedFailure();
    fs::remove_all(dir);
}

} // namespace
