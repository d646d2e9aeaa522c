#include "app/VersionInfo.h"

#include <gtest/gtest.h>

TEST(VersionInfo, DotsWholeNumbers)
{
    const struct {
        const char *block;
        const char *text;
    } cases[] = {
        {"1, 10, 0, 0", "1.10.0.0"},
        {"1, 1, 1, 0", "1.1.1.0"},
        {"2,0,15,1234", "2.0.15.1234"},
        {"1.2.3.4.5", "1.2.3.4"}, // at most four numbers
        {"3, 1", "3.1"},          // fewer numbers: no dot left hanging
        {"v7", "7"},
        {"", "0.0.0.0"},
        {"none", "0.0.0.0"},
        {nullptr, "0.0.0.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFileVersion(c.block), c.text) << (c.block ? c.block : "(null)");
}
