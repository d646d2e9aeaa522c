/*
 * Checks how text that arrives in arbitrary pieces becomes whole lines, and how much of it is
 * kept. Chunks enter a CLineQueue through AddText, complete lines leave through GetLine in order
 * of arrival, and a null pointer means that no complete line is waiting. Cut and Drain reduce this
 * to comparing two vectors. The later tests push past the limits on queued bytes, line length and
 * kept engine text, where old lines or the tail of a long line are given up.
 */
#include "enginelink/LineQueue.h"
#include "enginelink/EngineText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An empty line comes back as a pointer to "", not as null, so the loop does not stop at it. Each
// line is copied before GetLine is called again.
std::vector<std::string> Drain(CLineQueue &queue)
{
    std::vector<std::string> lines;
    while (const char *line = queue.GetLine())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Cut(const std::vector<std::string> &chunks)
{
    CLineQueue queue;
    for (const std::string &chunk : chunks)
        queue.AddText(chunk);
    return Drain(queue);
}

TEST(LineQueue, CutsChunksIntoLinesAtLineFeedsOnly)
{
    // The strings holding a NUL are built with an explicit length, 9 or 3, because a plain literal
    // would end at the NUL.
    struct Case {
        const char *what;
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
    } cases[] = {
        {"a line across chunks", {"abc", "def\nghi\n"}, {"abcdef", "ghi"}},
        {"two line feeds are two empty lines", {"\n\n"}, {"", ""}},
        {"a carriage return stays", {"e2e4\r\n"}, {"e2e4\r"}},
        {"a lone carriage return ends nothing", {"a\rb\n"}, {"a\rb"}},
        {"an unfinished line waits", {"move e2"}, {}},
        {"empty chunks change nothing", {"", "x", "", "\n", ""}, {"x"}},
        {"a line feed alone finishes the waiting line", {"abc", "\n"}, {"abc"}},
        {"one byte at a time", {"m", "o", "v", "e", "\n", "\n"}, {"move", ""}},
        {"NUL bytes are dropped, not cutting the chunk", {std::string("ab\0cd\nef\n", 9)}, {"abcd", "ef"}},
        {"a NUL at a chunk's end", {std::string("ab\0", 3), "c\n"}, {"abc"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Cut(c.chunks), c.lines) << c.what;
}

TEST(LineQueue, FullSizedChunksMeetAtAnyPoint)
{
    // Thinking lines of varying length read in chunks of 4096 bytes, so
    // lines are cut at every possible place; none is lost or merged.
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 600; ++i) {
        std::string line = std::to_string(i) + " " + std::string(static_cast<size_t>(i % 97), 'x');
        expected.push_back(line);
        text += line + "\n";
    }
    // The text is 30979 bytes long, which makes eight chunks, the last one of 2307 bytes.
    std::vector<std::string> chunks;
    for (size_t pos = 0; pos < text.size(); pos += 4096)
        chunks.push_back(text.substr(pos, 4096));
    EXPECT_GT(chunks.size(), 3u);
    EXPECT_EQ(Cut(chunks), expected);
}

TEST(LineQueue, GetLineWaitsForTheLineFeedOfTheOnlyLine)
{
    CLineQueue queue;
    queue.AddText("move e2e4");
    EXPECT_EQ(queue.GetLine(), nullptr);
    EXPECT_EQ(queue.CompleteLineCount(), 0u);
    queue.AddText("\nHint: d7d5");
    // This call takes "move e2e4". The hint behind it still lacks its line feed, so the next call
    // returns null.
    ASSERT_NE(queue.GetLine(), nullptr);
    EXPECT_EQ(queue.GetLine(), nullptr);
    queue.AddText("\n");
    const char *line = queue.GetLine();
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, "Hint: d7d5");
}

TEST(LineQueue, AFloodIsBoundedAndReported)
{
    CLineQueue queue;
    const std::string line(99, 'z');
    // Each line costs 100 bytes with its feed, so this many come to about twice the limit and
    // roughly half must go.
    const size_t total = 2 * CLineQueue::kMaxQueuedBytes / 100;
    for (size_t i = 0; i < total; ++i)
        queue.AddText(line + "\n");
    queue.AddText("last\n");
    size_t kept = queue.CompleteLineCount();
    EXPECT_LE((kept - 1) * 100 + 5, CLineQueue::kMaxQueuedBytes); // each line and its feed, and "last"
    EXPECT_GT(kept * 100, CLineQueue::kMaxQueuedBytes - 200);     // and not much less
    // total + 1 lines went in, so those not kept must equal the dropped count. Taking the count
    // also resets it to zero.
    EXPECT_EQ(queue.TakeDroppedCount(), total + 1 - kept);
    EXPECT_EQ(queue.TakeDroppedCount(), 0u);
    // The newest lines survive: the oldest were dropped.
    std::vector<std::string> lines = Drain(queue);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "last");

    // Empty lines count too.
    CLineQueue empty;
    for (size_t i = 0; i < CLineQueue::kMaxQueuedBytes + 10; ++i)
        empty.AddText("\n");
    EXPECT_LE(empty.CompleteLineCount(), CLineQueue::kMaxQueuedBytes);
}

TEST(LineQueue, AnEndlessLineIsClippedAndTheNextLineStaysApart)
{
    CLineQueue queue;
    const std::string block(4096, 'q');
    // 409600 bytes without a line feed: what exceeds the limit is discarded up to the feed, and
    // must not spill into the next line.
    for (int i = 0; i < 100; ++i)
        queue.AddText(block);
    queue.AddText("\nmove e7e5\n");
    std::vector<std::string> lines = Drain(queue);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), CLineQueue::kMaxLineLength);
    EXPECT_EQ(lines[1], "move e7e5");
}

TEST(EngineText, KeepsShortLinesAndOnlyTheRecentOnes)
{
    CEngineText text;
    EXPECT_TRUE(text.AppendLine("feature done=1"));
    EXPECT_FALSE(text.AppendLine(std::string(255, 'x'))); // 255 or more: not shown
    EXPECT_TRUE(text.AppendLine(std::string(254, 'y')));
    EXPECT_EQ(text.LineCount(), 2u);
    // Lines count from 0, so starting at 1 leaves out "feature done=1".
    text.ShowFromLine(1);
    EXPECT_EQ(text.Text(), std::string(254, 'y') + "\n");
    text.ShowFromLine(5); // beyond the end: empty
    EXPECT_EQ(text.Text(), "");

    for (size_t i = 0; i < CEngineText::kMaxLines + 50; ++i)
        text.AppendLine("line " + std::to_string(i));
    EXPECT_EQ(text.LineCount(), CEngineText::kMaxLines);
    EXPECT_EQ(text.Text().substr(0, 8), "line 50\n");
}

} // namespace
