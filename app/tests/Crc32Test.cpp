/*
 * Holds CCrc32 to the standard check value for "123456789", to zero for empty input, and to zlib's
 * crc32 over 1000 patterned bytes.
 */
#include "app/Crc32.h"

#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

TEST(Crc32, CheckValueAndAgreementWithZlib)
{
    CCrc32 crc;
    EXPECT_EQ(crc.Compute("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc.Compute("", 0), 0u);
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += char(i * 7 + 3);
    EXPECT_EQ(crc.Compute(text.data(), text.size()),
              uint32_t(crc32(0, reinterpret_cast<const Bytef *>(text.data()), uInt(text.size()))));
}
