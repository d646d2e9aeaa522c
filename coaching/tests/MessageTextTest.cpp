/*
 * Checks how placeholders are filled and counted, how text is cut to fit its buffer, and how
 * sentences already said are dropped from an addition. BoundedText writes into an array the test
 * owns, so the results are read straight from that array.
 */
#include "coaching/MessageText.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

struct FillCase {
    char const *format;
    char const *expected;
};

// Values: "A", "B", null, "D".
const FillCase kFillCases[] = {
    {"%s and %s", "A and B"},
    {"%d-%d-%d-%d-%d", "A-B--D-"}, // a null value and a missing fifth fill nothing
    {"%2 before %1, %2 again", "B before A, B again"},
    {"%s %1 %s", "A A B"}, // numbered values do not move the order on
    {"100%% sure", "100% sure"},
    {"%n %x %99$s %", "%n %x 9$s %"}, // printf's own forms are text here
    {"%9 %3", " "},
    {"trailing %", "trailing %"},
    {"", ""},
};

TEST(MessageText, FillsOnlyItsOwnPlaceholders)
{
    char const *values[] = {"A", "B", nullptr, "D"};
    for (FillCase const &c : kFillCases) {
        char out[64];
        BoundedText text(out, sizeof out);
        text.Clear();
        FillPlaceholders(text, c.format, values, 4);
        EXPECT_STREQ(out, c.expected) << c.format;
    }
}

TEST(MessageText, NeverWritesPastTheBuffer)
{
    char out[12];
    std::memset(out, '#', sizeof out);
    // The writer is told of 8 of the 12 bytes, so seven characters and the terminator fit: "abc"
    // and "defgh" end as "abcdefg". The '#' left at index 8 shows that nothing went past the
    // limit.
    BoundedText text(out, 8);
    text.Clear();
    FillPlaceholders(text, "%s%s%s", {"abc", "defgh", "ijk"});
    EXPECT_STREQ(out, "abcdefg");
    EXPECT_EQ(out[8], '#');
    text.Append(" more").Append('x').AppendNumber(12345);
    EXPECT_STREQ(out, "abcdefg");

    char tiny[1];
    // One byte has room for the terminator alone.
    BoundedText none(tiny, 1);
    none.Clear();
    none.Append("anything");
    EXPECT_EQ(tiny[0], 0);
    BoundedText nothing(nullptr, 10);
    nothing.Append("safe");
    EXPECT_EQ(nothing.Length(), 0);
}

TEST(MessageText, CountsPlaceholdersTheWayTheyAreFilled)
{
    PlaceholderCounts counts = ScanPlaceholders("%s %d %s %3 %1 %% 5% %");
    EXPECT_EQ(counts.sequentialText, 2);
    EXPECT_EQ(counts.sequentialNumber, 1);
    // Bit n stands for %n, so %1 and %3 give 2 + 8 = 10.
    EXPECT_EQ(counts.indexedMask, (1 << 1) | (1 << 3));
    EXPECT_EQ(counts.highestIndex, 3);
    // The percent after 5 and the last one are stray; the doubled one is not.
    EXPECT_EQ(counts.strayPercents, 2);
}

} // namespace

TEST(MessageText, ASentenceAlreadySaidIsNotSaidAgain)
{
    struct Case {
        char const *text, *added, *fresh;
    } const cases[] = {
        {"", "The knight is pinned. It cannot move.", "The knight is pinned. It cannot move."},
        {"The knight is pinned.", "The knight is pinned. It cannot move.", "It cannot move."},
        {"The knight is pinned.\nIt cannot move.", "The knight is pinned.", ""},
        {"", "Twice. Twice. Once!", "Twice. Once!"},
        {"It wins 0.5 pawns.", "It wins 0.5 pawns? It wins 1.5 pawns.", "It wins 0.5 pawns? It wins 1.5 pawns."},
        {"Nxe5 wins a pawn.", "A text without a closing mark", "A text without a closing mark"},
    };
    // Whole sentences are compared, closing mark included, and the point inside 0.5 ends none.
    for (Case const &c : cases)
        EXPECT_EQ(NewSentences(c.text, c.added), c.fresh) << c.text << " | " << c.added;
}
