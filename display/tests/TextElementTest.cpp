/*
 * Checks how INI sections become fonts and how text elements are made, drawn and measured. The
 * factory makes the fonts and elements, the resources keep them, and a recorder takes the draw
 * calls so that vertices and colours can be compared. Fonts are shared by name, while each element
 * has its own entry in the list of texts. An element keeps its layout from one draw to the next,
 * so several tests depend on the order of drawing, moving and changing the text.
 */
#include "DrawFixture.h"

#include "display/FontDX8.h"
#include "display/TextDX8.h"

using TextElementTest = DrawFixture;

TEST_F(TextElementTest, FontSectionsFillInTheirDefaults)
{
    CIniFile ini;
    ini.LoadText(nullptr, "[Small]\nheight=12\n[Serif]\nface=Times New Roman\nweight=400\nitalic=1\nunderline=1\n",
                 "Fonts.ini", base_.c_str(), 1);
    // The section sets only the height, so face, weight and pitch come from the defaults. A
    // section that does not exist gives defaults throughout, with a height of 25.
    platform::LogFont small = CElementFactory::ReadFontSection(&ini, "Small");
    EXPECT_EQ(small.faceName, "Arial");
    EXPECT_EQ(small.weight, 700);
    EXPECT_EQ(small.height, 12);
    EXPECT_EQ(small.pitchAndFamily, 16);
    EXPECT_FALSE(small.italic);
    platform::LogFont missing = CElementFactory::ReadFontSection(&ini, "NotThere");
    EXPECT_EQ(missing.height, 25);
    EXPECT_EQ(missing.weight, 700);
    platform::LogFont serif = CElementFactory::ReadFontSection(&ini, "Serif");
    EXPECT_TRUE(serif.italic);
    EXPECT_TRUE(serif.underline);

    ASSERT_EQ(factory_->CreateFont(&ini, "Small"), 1);
    CFontDX8 *font = nullptr;
    ASSERT_EQ(resources_->FindFont("Small", &font), 1);
    EXPECT_EQ(font->Face().LineHeight(), 12);
    // Arial at weight 700 is served by the bold Liberation Sans file, so the test depends on that
    // font being found.
    EXPECT_NE(font->Face().File().find("LiberationSans-Bold"), std::string::npos);
}

TEST_F(TextElementTest, TheFirstIniToDefineAFontNameWins)
{
    Write("A.ini", "[Font1]\nheight=10\n");
    Write("B.ini", "[Font1]\nheight=40\n");
    CTextDX8 *a = nullptr, *b = nullptr;
    ASSERT_EQ(factory_->CreateTextFromIni(&a, {0, 0}, {100, 50}, "a", 0xFFFFFF, 0, "A.ini", "Font1"), 1);
    // The name Font1 is already taken by A.ini, so the height of 40 in B.ini has no effect and
    // both elements share one font.
    ASSERT_EQ(factory_->CreateTextFromIni(&b, {0, 0}, {100, 50}, "b", 0xFFFFFF, 0, "B.ini", "Font1"), 1);
    EXPECT_EQ(a->Font(), b->Font());
    EXPECT_EQ(b->Font()->Face().LineHeight(), 10);
    EXPECT_EQ(resources_->texts.size(), 2u);
    EXPECT_EQ(factory_->DestroyElement(a), 1);
    EXPECT_EQ(resources_->texts.size(), 1u);
}

TEST_F(TextElementTest, UnknownFontGivesNoElementAndNoMessage)
{
    CTextDX8 *t = nullptr;
    EXPECT_EQ(factory_->CreateTextElement(&t, {0, 0}, {10, 10}, "x", 0, 0, "NeverMade"), 0);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(Log(), "");
}

TEST_F(TextElementTest, FormatZeroIsOneLeftAlignedLineAndShowsAmpersands)
{
    CTextDX8 *t = nullptr;
    // With no INI given, Font1 has the default height of 25, which the limits below rely on.
    ASSERT_EQ(factory_->CreateText(&t, nullptr, {100, 200}, {300, 40}, "A&B", 0x123456, 0, "Font1"), 1);
    EXPECT_EQ(t->Format(), DT_NOPREFIX);
    rec_.Clear();
    t->SetAlpha(0x80);
    t->Draw(nullptr);
    ASSERT_EQ(rec_.calls.size(), 1u);
    const auto &v = rec_.calls[0].vertices;
    EXPECT_EQ(v.size(), 3u * 6u); // three glyphs: the '&' is shown
    // The alpha goes into the top byte above the RGB colour: 0x80 and 0x123456 give 0x80123456.
    EXPECT_EQ(v[0].color, 0x80123456u);
    float minX = 1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vertex2D &p : v) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The first glyph need not touch the left edge exactly, hence the three pixels of play.
    EXPECT_NEAR(minX, 100, 3);
    EXPECT_GE(minY, 199.5f);
    // The box is 40 high, but the text must stay within one line of 25 from the top.
    EXPECT_LE(maxY, 200 + 25);
    EXPECT_NE(rec_.calls[0].texture, 0u);
}

TEST_F(TextElementTest, LayoutIsKeptBetweenFramesAndMovesWithTheElement)
{
    CTextDX8 *t = nullptr;
    ASSERT_EQ(factory_->CreateText(&t, nullptr, {10, 10}, {200, 100}, "Hello there", 0xFFFFFF, DT_CENTER, "Font1"), 1);
    rec_.Clear();
    t->Draw(nullptr);
    t->Draw(nullptr);
    EXPECT_EQ(t->LayoutCount(), 1);
    t->MoveBy(5, 7);
    t->Draw(nullptr);
    // Moving shifts the vertices of the kept layout. Only a new text makes the next draw lay it
    // out again.
    EXPECT_EQ(t->LayoutCount(), 1);
    ASSERT_EQ(rec_.calls.size(), 3u);
    EXPECT_FLOAT_EQ(rec_.calls[2].vertices[0].x, rec_.calls[0].vertices[0].x + 5);
    EXPECT_FLOAT_EQ(rec_.calls[2].vertices[0].y, rec_.calls[0].vertices[0].y + 7);
    t->SetText("Changed");
    t->Draw(nullptr);
    EXPECT_EQ(t->LayoutCount(), 2);
    // The glyph atlas went to the backend once and is updated in place.
    EXPECT_EQ(rec_.LiveTextures(), 1);
}

TEST_F(TextElementTest, MeasuringWrapsToTheBoxWidth)
{
    const char *text = "one two three four five six seven eight nine ten";
    DisplayRect wide{0, 0, 2000, 0}, narrow{0, 0, 120, 0};
    ASSERT_EQ(factory_->MeasureText(text, 0, nullptr, "Font1", &wide), 1);
    ASSERT_EQ(factory_->MeasureText(text, DT_WORDBREAK, nullptr, "Font1", &narrow), 1);
    // Without DT_WORDBREAK the text stays on one line, so the height is one line of 25. The
    // wrapped height is a whole number of such lines, and more than three.
    EXPECT_EQ(wide.bottom, 25);
    EXPECT_GT(narrow.bottom, 3 * 25);
    EXPECT_EQ(narrow.bottom % 25, 0);
    EXPECT_LE(narrow.right, 120);

    CTextDX8 *t = nullptr;
    ASSERT_EQ(factory_->CreateText(&t, nullptr, {0, 0}, {120, 30}, "", 0, 0, "Font1"), 1);
    DisplayRect box{0, 0, 120, 30};
    // The element was made with format 0, yet its own measuring wraps to the box and gives the
    // same height as DT_WORDBREAK above.
    EXPECT_EQ(t->MeasureText(text, box), narrow.bottom);
    EXPECT_EQ(box.bottom, 30); // the caller's rectangle is not changed
}
