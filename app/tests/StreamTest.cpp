/*
 * Exercises the two streams through the same open, transfer and close steps, CStdioStream on real
 * files and CByteStream in memory. Written data counts only once Close has returned 0: until then
 * a file on disk keeps its previous content, and a failure to replace it or a write over the limit
 * shows up as a nonzero Close. Read and Write return whole items, not bytes.
 */
#include "app/Stream.h"
#include "app/StdioStream.h"

#include "app/tests/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

TEST(StdioStreamTest, WriteReplacesTheFileOnlyWhenClosedWhole)
{
    TempFolder dir;
    std::string path = dir / "save.vcg";
    WriteFile(path, "previous");

    {
        CStdioStream out;
        ASSERT_EQ(out.Open(path.c_str(), "wb"), 1);
        EXPECT_EQ(out.Write("new content", 1, 11), 11u);
        // Until the close the previous file is untouched.
        EXPECT_EQ(ReadFile(path), "previous");
        EXPECT_EQ(out.Close(), 0);
    }
    EXPECT_EQ(ReadFile(path), "new content");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A stream dropped while writing leaves the previous file and no temporary.
    {
        // Close is not called, so the destructor has to discard the unfinished write.
        CStdioStream out;
        ASSERT_EQ(out.Open(path.c_str(), "wb"), 1);
        out.Write("half", 1, 4);
    }
    EXPECT_EQ(ReadFile(path), "new content");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(StdioStreamTest, FailedCloseKeepsThePreviousFileAndReportsIt)
{
    TempFolder dir;
    // The target is a folder: the final rename cannot replace it.
    std::string path = dir / "busy";
    // The inner folder makes the target a directory that is not empty, which a rename cannot
    // replace.
    std::filesystem::create_directories(path + "/inside");
    CStdioStream out;
    ASSERT_EQ(out.Open(path.c_str(), "wb"), 1);
    out.Write("data", 1, 4);
    EXPECT_NE(out.Close(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // Nothing opens without a path or in a missing folder.
    EXPECT_EQ(out.Open("", "rb"), 0);
    EXPECT_EQ(out.Open((dir / "none/x.vcg").c_str(), "wb"), 0);
    EXPECT_EQ(out.Open((dir / "none.vcg").c_str(), "rb"), 0);
}

TEST(StdioStreamTest, ReadsLinesAndBlocksByWindowsName)
{
    TempFolder dir;
    WriteFile(dir / "Data/Script.txt", "one\r\n" + std::string(420, 'x') + "\nend");
    CStdioStream in;
    // Differs from Data/Script.txt on disk in both separators and letter case, so opening it
    // depends on the stream resolving the name.
    std::string windowsName = dir.Path() + "\\data\\SCRIPT.TXT";
    ASSERT_EQ(in.Open(windowsName.c_str(), "rt"), 1);
    char line[CStream::kLineBuffer];
    EXPECT_STREQ(in.ReadLine(line), "one\r\n");
    // One call returns at most 399 characters, so the line of 420 arrives in two pieces: 399, then
    // the remaining 21 with the line feed. The carriage return of the first line is kept even in
    // text mode.
    EXPECT_EQ(std::string(in.ReadLine(line)), std::string(399, 'x'));
    EXPECT_EQ(std::string(in.ReadLine(line)), std::string(21, 'x') + "\n");
    EXPECT_STREQ(in.ReadLine(line), "end");
    EXPECT_EQ(in.ReadLine(line), nullptr);
    // A stream opened for reading accepts no items.
    EXPECT_EQ(in.Write("x", 1, 1), 0u);
    EXPECT_EQ(in.Close(), 0);
}

TEST(ByteStreamTest, ReadsWritesAndFailsAtItsLimit)
{
    CByteStream bytes;
    ASSERT_EQ(bytes.Open("", "wb"), 1);
    EXPECT_EQ(bytes.Write("abcdef", 2, 3), 3u);
    EXPECT_EQ(bytes.Close(), 0);
    ASSERT_EQ(bytes.Open("", "rb"), 1);
    char buffer[8] = {};
    // Six bytes are stored. The first item takes four and the second gets the last two, so one
    // whole item is reported although all six bytes reach the buffer.
    EXPECT_EQ(bytes.Read(buffer, 4, 2), 1u); // the second item is cut short
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(bytes.Read(buffer, 1, 1), 0u);

    bytes.SetWriteLimit(5);
    ASSERT_EQ(bytes.Open("", "wb"), 1);
    // Items of two bytes against a limit of five: two items make four bytes, the third would make
    // six and is refused. The limit set before Open still holds after it.
    EXPECT_EQ(bytes.Write("abcdef", 2, 3), 2u);
    EXPECT_NE(bytes.Close(), 0);
}
