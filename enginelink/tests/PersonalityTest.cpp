/*
 * Tests how an opponent's settings are turned into text and back. FormatSettings writes the form
 * that is stored, with one decimal for piece values, and ParseSettings reads it. FormatEngineLine
 * writes the line for the engine, with whole numbers, a line feed and, when there is a challenge,
 * the answer to it. Limits apply both when reading and when writing, and the tests compare whole
 * texts, so the order of keys and the spacing count too.
 */
#include "enginelink/Personality.h"

#include "common/Handshake.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keys beginning with O are the opponent's piece values and those with C, apart from CD, the
// computer's. EL is the strength, MP the piece-square weight and CD the contempt.
const char *const kDefaultSettings = "QUORLIX OP=1.0 OQ=9.0 ON=3.0 OB=3.0 OR=5.0 CP=1.0 CQ=9.0 CN=3.0 CB=3.0 CR=5.0 "
                                     "EL=100 KS=100 PW=100 FD=0 MP=0 CD=0";

TEST(Personality, DefaultsAndTheirTwoTexts)
{
    CPersonality p;
    EXPECT_EQ(p.key, "X-100");
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.easy, 1);
    EXPECT_EQ(p.player.isComputer, 1);
    EXPECT_EQ(p.player.name, "Player");
    EXPECT_EQ(p.player.avatar, "Avatar11");
    EXPECT_EQ(p.FormatSettings(), kDefaultSettings);
    // Challenge 0 gives a line without SR. Piece values are padded to two places here, as in "OP=
    // 1".
    EXPECT_EQ(p.FormatEngineLine(0), "QUORLIX OP= 1 OQ= 9 ON= 3 OB= 3 OR= 5 CP= 1 CQ= 9 CN= 3 CB= 3 CR= 5 "
                                     "EL=100 KS=100 PW=100 FD=0 MP=0 CD=0\n");
    // The overload that writes to a buffer gets no length, so the caller must provide
    // kSettingsTextSize characters.
    char buffer[CPersonality::kSettingsTextSize];
    p.FormatSettings(buffer);
    EXPECT_STREQ(buffer, kDefaultSettings);
    p.FormatSettings(nullptr); // nothing happens
}

TEST(Personality, EngineLineAnswersTheChallengeFirst)
{
    CPersonality p;
    p.computerValues[CPersonality::kQueen] = 12.5f;
    p.opponentValues[CPersonality::kPawn] = 0.5f;
    p.strength = 55;
    p.pieceSquareWeight = -40;
    const std::uint32_t challenge = 123456789;
    std::string line = p.FormatEngineLine(challenge);
    // SR comes directly after the first word, ahead of the settings. The engine line drops
    // decimals, so 12.5 becomes 12 and 0.5 becomes " 0", while the stored text below keeps them.
    EXPECT_EQ(line, "QUORLIX SR=" + std::to_string(vc::HandshakeAnswer(challenge)) +
                        " OP= 0 OQ= 9 ON= 3 OB= 3 OR= 5 CP= 1 CQ=12 CN= 3 CB= 3 CR= 5 EL=55 KS=100 PW=100 FD=0 "
                        "MP=-40 CD=0\n");
    EXPECT_NE(p.FormatSettings().find("CQ=12.5 "), std::string::npos);
    EXPECT_NE(p.FormatSettings().find("OP=0.5 "), std::string::npos);
}

TEST(Personality, ParsingSettingsTexts)
{
    // Worked cases: "12.34567891" is cut to "12.34567" and written as 12.3; "123456789" is cut to
    // 12345678 and then limited to 100. Reading a number stops at the first character that cannot
    // belong to a plain decimal, so 1e9 gives 1.0, while nan and inf give nothing and end at the
    // lowest piece value, 0.1.
    struct Case {
        const char *text;
        const char *expected; // the settings text written back
    } cases[] = {
        {"", kDefaultSettings},
        {nullptr, kDefaultSettings},
        {"EL=55 KS=80", "QUORLIX OP=1.0 OQ=9.0 ON=3.0 OB=3.0 OR=5.0 CP=1.0 CQ=9.0 CN=3.0 CB=3.0 CR=5.0 "
                        "EL=55 KS=80 PW=100 FD=0 MP=0 CD=0"},
        // A value is read from its first 8 characters.
        {"OQ=12.34567891", "QUORLIX OP=1.0 OQ=12.3 ON=3.0 OB=3.0 OR=5.0 CP=1.0 CQ=9.0 CN=3.0 CB=3.0 CR=5.0 "
                           "EL=100 KS=100 PW=100 FD=0 MP=0 CD=0"},
        {"EL=123456789", "QUORLIX OP=1.0 OQ=9.0 ON=3.0 OB=3.0 OR=5.0 CP=1.0 CQ=9.0 CN=3.0 CB=3.0 CR=5.0 "
                         "EL=100 KS=100 PW=100 FD=0 MP=0 CD=0"},
        // Out of range or not a number: limited to the range (which puts
        // junk at the bottom of it).
        {"EL=-5 KS=250 MP=-300 CD=999 FD=x CQ=500 OB=junk", "QUORLIX OP=1.0 OQ=9.0 ON=3.0 OB=0.1 OR=5.0 CP=1.0 "
                                                            "CQ=99.9 CN=3.0 CB=3.0 CR=5.0 EL=0 KS=100 PW=100 FD=0 "
                                                            "MP=-100 CD=100"},
        {"CQ=nan OQ=inf OR=1e9", "QUORLIX OP=1.0 OQ=0.1 ON=3.0 OB=3.0 OR=1.0 CP=1.0 CQ=0.1 CN=3.0 CB=3.0 CR=5.0 "
                                 "EL=100 KS=100 PW=100 FD=0 MP=0 CD=0"},
    };
    for (const Case &c : cases) {
        CPersonality p;
        // 7 is not the default, so a key missing from the text shows whether it was reset: EL must
        // come back as 100.
        p.strength = 7; // every key is set, present or not
        p.ParseSettings(c.text);
        EXPECT_EQ(p.FormatSettings(), c.expected) << (c.text ? c.text : "(null)");
    }
}

TEST(Personality, SettingsTextRoundTripsEveryField)
{
    CPersonality p;
    // With 1 added for the computer, the ten piece values all differ, so two keys mixed up would
    // be noticed. One decimal is as much as the text can carry.
    float values[] = {8.5f, 4.5f, 3.2f, 2.9f, 1.1f};
    for (int i = 0; i < CPersonality::kPieceCount; ++i) {
        p.opponentValues[i] = values[i];
        p.computerValues[i] = values[i] + 1.0f;
    }
    p.strength = 42;
    p.kingSafety = 13;
    p.pawnStructure = 77;
    p.fixedDepth = 4;
    p.pieceSquareWeight = -100;
    p.contempt = 25;
    CPersonality q;
    q.ParseSettings(p.FormatSettings().c_str());
    for (int i = 0; i < CPersonality::kPieceCount; ++i) {
        EXPECT_FLOAT_EQ(q.opponentValues[i], p.opponentValues[i]) << i;
        EXPECT_FLOAT_EQ(q.computerValues[i], p.computerValues[i]) << i;
    }
    EXPECT_EQ(q.FormatSettings(), p.FormatSettings());
    // Both sides get the same challenge, 99, so any difference would come from the settings.
    EXPECT_EQ(q.FormatEngineLine(99), p.FormatEngineLine(99));
}

TEST(Personality, FieldsSetOutOfRangeAreLimitedWhenFormatted)
{
    CPersonality p;
    // The fields are public and take any number; the limits are applied when the text is written.
    p.strength = 1000;
    p.contempt = -1000;
    p.opponentValues[CPersonality::kRook] = 1e9f;
    p.computerValues[CPersonality::kPawn] = -3.0f;
    std::string line = p.FormatEngineLine(0);
    // 1e9 is limited to 99.9, and the engine line cuts this to 99 instead of rounding to 100. In
    // the same way -3 becomes 0.1 and prints as 0.
    EXPECT_NE(line.find("OR=99 "), std::string::npos) << line;
    EXPECT_NE(line.find("CP= 0 "), std::string::npos) << line;
    EXPECT_NE(line.find("EL=100 "), std::string::npos) << line;
    EXPECT_NE(line.find("CD=-100\n"), std::string::npos) << line;
    EXPECT_NE(p.FormatSettings().find("CP=0.1 "), std::string::npos);
}

TEST(Personality, KeyTableCoversEveryFieldOnceInTextOrder)
{
    const char *order[] = {"OP", "OQ", "ON", "OB", "OR", "CP", "CQ", "CN",
                           "CB", "CR", "EL", "KS", "PW", "FD", "MP", "CD"};
    // The sizes are compared first because the loop uses one index for both arrays.
    ASSERT_EQ(std::size(kPersonalityKeys), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_STREQ(kPersonalityKeys[i].name, order[i]);
        // A default within its own limits is never altered by them, so an untouched record keeps
        // its defaults when written.
        EXPECT_LE(kPersonalityKeys[i].low, kPersonalityKeys[i].defaultValue);
        EXPECT_GE(kPersonalityKeys[i].high, kPersonalityKeys[i].defaultValue);
    }
}

TEST(Personality, ReadQuotedValue)
{
    // Blanks around the equals sign are accepted, and a missing closing quote reads to the end of
    // the text. An empty quoted value is a value, so it gives "" and not the fallback. A value
    // without quotes counts as absent. A null fallback does no harm when the key is found.
    struct Case {
        const char *text, *key, *fallback, *expected;
    } cases[] = {
        {"name=\"Pip the Bold\" x", "name", "none", "Pip the Bold"},
        {"name = \"open to the end", "name", "none", "open to the end"},
        {"name=\"\"", "name", "none", ""},
        {"name=plain", "name", "none", "none"},
        {"other=\"x\"", "name", "none", "none"},
        {nullptr, "name", "none", "none"},
        {"name=\"x\"", nullptr, "none", "none"},
        {"name=\"x\"", "name", nullptr, "x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadQuotedValue(c.text, c.key, c.fallback), c.expected) << (c.text ? c.text : "(null)");
    std::string longText = "k=\"" + std::string(600, 'a') + "\"";
    // Long values are cut: 499 of the 600 characters remain.
    EXPECT_EQ(ReadQuotedValue(longText.c_str(), "k", "").size(), 499u);
}

} // namespace
