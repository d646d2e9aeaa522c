/*
 * Pins down the edge cases of the string helpers, the tagged string and the random generator:
 * bounds, empty and null input, overflow and truncation. Most checks use fixed local buffers, and
 * several edit one buffer step by step, so the order of statements within a test matters.
 */
#include "chess/StringUtil.h"
#include "chess/Random.h"
#include "chess/TaggedString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using S = StringUtilClass;

TEST(StringUtil, BoundedCopiesAndNumbers)
{
    char buf[16];
    // The bound counts characters without the terminator: 3 copies "abc" and a zero.
    S::StrCpy(buf, "abcdef", 3);
    EXPECT_STREQ(buf, "abc");

    // When max is too small the leading digits stay, so 305 with max 2 gives "30". The smallest
    // int is included because its negation doesn't fit an int.
    struct {
        int value, max;
        char const *text;
    } itoa[] = {{-305, 10, "-305"},
                {0, 10, "0"},
                {305, 2, "30"},
                {-2147483647 - 1, 15, "-2147483648"},
                {1234567890, 15, "1234567890"}};
    for (auto const &c : itoa)
        EXPECT_STREQ(S::ItoA(c.value, buf, c.max), c.text) << c.value;

    // Characters that aren't digits are skipped, a minus counts even after the digits, and too
    // large a value stops at the int maximum.
    struct {
        char const *text;
        int value;
    } atoi[] = {{" 42 ", 42}, {"-7", -7}, {"", 0}, {"1a2", 12}, {"5-", -5}, {"99999999999999", 2147483647}};
    for (auto const &c : atoi)
        EXPECT_EQ(S::AtoI(c.text), c.value) << c.text;
}

TEST(StringUtil, StrCatNeverGrowsPastItsBound)
{
    char buf[8] = "abc";
    // 7 limits the total length: 3 characters are there, so 4 are added and the terminator takes
    // the last byte.
    S::StrCat(buf, "defghijk", 7, 100);
    EXPECT_STREQ(buf, "abcdefg");
    char full[4] = {'x', 'y', 'z', 0};
    S::StrCat(full, "q", 2, 5); // terminator not within the first 2 characters
    EXPECT_STREQ(full, "xyz");
}

TEST(StringUtil, SearchTrimAndEdit)
{
    char const *aab = "aab";
    EXPECT_EQ(S::FindStringInString(aab, "ab"), aab + 1);
    EXPECT_EQ(S::FindStringInString(aab, ""), nullptr);
    EXPECT_EQ(S::FindCharInString(aab, 0), nullptr);
    EXPECT_EQ(S::StringsMatch(nullptr, nullptr), 0);
    EXPECT_EQ(S::StringsMatchNoCase("Knight", "kNIGHT"), 1);

    char text[32] = " \t hello \t";
    EXPECT_STREQ(S::TrimTrailingSpaces(S::TrimLeadingSpaces(text, 31)), "hello");
    char line[8] = "ab\r\n";
    // Only the final newline goes; the carriage return before it stays.
    EXPECT_STREQ(S::TrimTrailingCR(line), "ab\r");
    char empty[2] = "";
    EXPECT_STREQ(S::TrimTrailingCR(empty), "");
    char edit[32] = "abcdef";
    EXPECT_STREQ(S::DeleteCharsFromString(edit, 2), "cdef");
    char xy[] = "XY";
    // The deletion above worked in place, so edit now holds "cdef" and the insertion lands after
    // the "c".
    S::InsertStringIntoString(edit + 1, xy);
    EXPECT_STREQ(edit, "cXYdef");
    EXPECT_STREQ(S::DeleteCharsFromString(edit, 99), "");
}

TEST(StringUtil, IndexedPrintfReplacesTagsAndStaysInItsBuffer)
{
    char out[64];
    EXPECT_STREQ(S::IndexedPrintf(out, sizeof out, "%1 takes %2", "Knight", "pawn", nullptr), "Knight takes pawn");
    // Inserted text isn't scanned again, and a tag with no argument stays as written.
    EXPECT_STREQ(S::IndexedPrintf(out, sizeof out, "%1 takes %2", "%1", nullptr), "%1 takes %2");
    EXPECT_STREQ(S::IndexedPrintf(out, sizeof out, "%1-%1 %3", "ab"), "ab-ab %3");
    // The first null ends the arguments, so "c" is never used and %2 remains.
    EXPECT_STREQ(S::IndexedPrintf(out, sizeof out, "%2%1", "a", nullptr, "c"), "%2a");

    // Expansion past the buffer is cut, never written beyond it.
    char small[12];
    std::memset(small, '#', sizeof small);
    char guard[4] = "zzz";
    S::IndexedPrintf(small, 8, "%1 and %1", "a long text", nullptr);
    EXPECT_EQ(std::strlen(small), 7u);
    // Size 8 leaves room for 7 characters and the terminator; index 8 is the first byte that must
    // keep its '#' fill.
    EXPECT_EQ(small[8], '#');
    EXPECT_STREQ(guard, "zzz");

    std::string huge(3000, 'x');
    char big[2000];
    S::IndexedPrintf(big, sizeof big, huge.c_str(), nullptr);
    // Output stops at 1000 characters although the buffer could hold 1999.
    EXPECT_EQ(std::strlen(big), 1000u);
}

TEST(StringUtil, TaggedStringAppends)
{
    TaggedStringClass t;
    EXPECT_STREQ(t.Append("hello world", 1, 5), "hello");
    // The separating space appears only when there is text already, as the append after the empty
    // Assign shows.
    EXPECT_STREQ(t.Append("there", 1, 99), "hello there");
    EXPECT_STREQ(t.Assign("", 5), "");
    EXPECT_STREQ(t.Append("x", 1, 5), "x");
}

TEST(Random, ZeroRangeSeedsAndStaysInRange)
{
    // Deriving from RandomClass gives the test access to seeded_.
    struct Probe : RandomClass {
        int Seeded() const { return seeded_; }
    } random;
    EXPECT_EQ(random.Random(0), 0);
    EXPECT_EQ(random.Seeded(), 1);
    for (int i = 0; i < 100; ++i) {
        int r = random.Random(7);
        EXPECT_TRUE(r >= 0 && r < 7);
    }
}
