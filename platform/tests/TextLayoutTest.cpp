/*
 * Tests text layout with Win32-style flags on real fonts: measuring, wrapping, aligning, clipping
 * and the glyph atlas behind the quads. Most tests make a face of known height, lay a text out in
 * a box and compare the extents of the resulting quads with that box. With DT_CALCRECT the
 * rectangle is an output that receives the measured size, and no layout is needed; the other calls
 * fill a TextLayout. The atlas tests check that glyphs are cached, and that quads stay usable when
 * a full atlas starts over.
 */
#include "platform/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::FontFace;
using platform::LogFont;
using platform::TextLayout;
using platform::TextRect;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // The font folders are a setting shared by the whole process, so the suite points them at the
    // source tree and sets the relative folder again when it ends.
    static void SetUpTestSuite() { platform::SetFontFolders({VC_SOURCE_DIR "/res/Fonts"}); }
    static void TearDownTestSuite() { platform::SetFontFolders({"res/Fonts"}); }

    // Gives null when the face cannot be made, after reporting the error; callers check the
    // pointer with ASSERT before they use it.
    std::unique_ptr<FontFace> Make(int height, int weight = 700, const char *face = "Arial")
    {
        LogFont lf;
        lf.height = height;
        lf.weight = weight;
        lf.faceName = face;
        std::string error;
        auto f = FontFace::Create(lf, &error);
        EXPECT_TRUE(f) << error;
        return f;
    }
};

// These four helpers find the outer edges over all quads, underlines included. They start from the
// opposite extreme, so the first quad always replaces it; a layout without quads returns that
// start value.
int Right(const TextLayout &l)
{
    int r = INT32_MIN;
    for (auto &q : l.quads)
        r = std::max(r, q.x1);
    return r;
}
int Left(const TextLayout &l)
{
    int r = INT32_MAX;
    for (auto &q : l.quads)
        r = std::min(r, q.x0);
    return r;
}
int Top(const TextLayout &l)
{
    int r = INT32_MAX;
    for (auto &q : l.quads)
        r = std::min(r, q.y0);
    return r;
}
int Bottom(const TextLayout &l)
{
    int r = INT32_MIN;
    for (auto &q : l.quads)
        r = std::max(r, q.y1);
    return r;
}

} // namespace

TEST_F(TextLayoutTest, FaceNamesMapToShippedFonts)
{
    // Names match in any case, and a face without a counterpart of its own, such as Verdana, gets
    // the sans font. Weight and italic choose the file within the family.
    struct Case {
        const char *face;
        int weight;
        bool italic;
        const char *file;
    } cases[] = {
        {"Arial", 700, false, "LiberationSans-Bold.ttf"},
        {"arial", 400, false, "LiberationSans-Regular.ttf"},
        {"Times New Roman", 400, true, "LiberationSerif-Italic.ttf"},
        {"Courier New", 700, true, "LiberationMono-BoldItalic.ttf"},
        {"Verdana", 400, false, "LiberationSans-Regular.ttf"},
    };
    for (const Case &c : cases) {
        LogFont lf;
        lf.faceName = c.face;
        lf.weight = c.weight;
        lf.italic = c.italic;
        std::string file = platform::FindFontFile(lf);
        // The result carries its folder as well, so just the file name is looked for in it.
        EXPECT_NE(file.find(c.file), std::string::npos) << c.face << " -> " << file;
    }
}

TEST_F(TextLayoutTest, PositiveHeightIsTheCellHeight)
{
    for (int h : {12, 16, 25, 40}) {
        auto f = Make(h);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->LineHeight(), h);
        EXPECT_GT(f->Ascent(), f->Descent());
        // The box starts with no height, so the bottom edge checked below can come only from the
        // measuring.
        TextRect r{10, 20, 500, 20};
        EXPECT_EQ(platform::LayoutText(*f, "Hg", r, DT_CALCRECT | DT_NOPREFIX, nullptr), h);
        EXPECT_EQ(r.bottom, 20 + h);
        EXPECT_GT(r.right, 10);
    }
}

TEST_F(TextLayoutTest, WordBreakWrapsAtBlanksAndCalcRectMeasuresIt)
{
    auto f = Make(20);
    ASSERT_TRUE(f);
    const char *text = "The quick brown fox jumps over the lazy dog";
    TextRect oneLine{0, 0, 2000, 0};
    platform::LayoutText(*f, text, oneLine, DT_CALCRECT, nullptr);
    int full = oneLine.Width();

    // A third of the full width needs at least three lines. Breaking at blanks leaves room unused
    // at line ends, so up to five are accepted.
    TextRect narrow{0, 0, full / 3, 0};
    int h = platform::LayoutText(*f, text, narrow, DT_CALCRECT | DT_WORDBREAK, nullptr);
    EXPECT_GE(h, 3 * 20);
    EXPECT_LE(h, 5 * 20);
    EXPECT_EQ(h % 20, 0);
    EXPECT_LE(narrow.Width(), full / 3);

    // Drawn with the same box, every glyph stays inside its width.
    TextLayout l;
    TextRect box{100, 50, 100 + full / 3, 50 + h};
    platform::LayoutText(*f, text, box, DT_WORDBREAK, &l);
    EXPECT_EQ(l.lineCount, h / 20);
    EXPECT_GE(Left(l), 100);
    EXPECT_LE(Right(l), 100 + full / 3);

    // A word longer than the box is kept whole, on a line of its own.
    TextRect tiny{0, 0, 5, 0};
    // The long word and "word" take a line each, 2 * 20 = 40, and the measured width grows past
    // the 5 units given.
    EXPECT_EQ(platform::LayoutText(*f, "Supercalifragilistic word", tiny, DT_CALCRECT | DT_WORDBREAK, nullptr), 40);
    EXPECT_GT(tiny.Width(), 5);

    // Line feeds break even without DT_WORDBREAK, but not with DT_SINGLELINE.
    TextRect r1{0, 0, 500, 0}, r2{0, 0, 500, 0};
    // "\r\n" counts as one break, so there are three lines of 20.
    EXPECT_EQ(platform::LayoutText(*f, "a\r\nb\nc", r1, DT_CALCRECT, nullptr), 60);
    EXPECT_EQ(platform::LayoutText(*f, "a\r\nb\nc", r2, DT_CALCRECT | DT_SINGLELINE, nullptr), 20);
}

TEST_F(TextLayoutTest, AlignmentFlagsPlaceTheText)
{
    auto f = Make(20);
    ASSERT_TRUE(f);
    TextRect box{100, 100, 400, 200};
    TextLayout left, centre, right, vcentre, bottom;
    platform::LayoutText(*f, "Hello", box, 0, &left);
    platform::LayoutText(*f, "Hello", box, DT_CENTER, &centre);
    platform::LayoutText(*f, "Hello", box, DT_RIGHT, &right);
    // DT_VCENTER and DT_BOTTOM work here without DT_SINGLELINE, which Win32's DrawText asks for.
    platform::LayoutText(*f, "Hello", box, DT_VCENTER, &vcentre);
    platform::LayoutText(*f, "Hello", box, DT_BOTTOM, &bottom);
    int w = left.textWidth;
    // Quads bound the ink of the glyphs, which may start a little beside the pen position, hence
    // the tolerance of 3.
    EXPECT_NEAR(Left(left), 100, 3);
    EXPECT_NEAR(Left(centre), 100 + (300 - w) / 2, 3);
    EXPECT_NEAR(Right(right), 400, 3);
    EXPECT_LT(Top(left), 100 + 20);
    EXPECT_GE(Top(left), 100);
    // Comparing two tops cancels the glyphs' own offset within the line, leaving the shift alone:
    // (100 - 20) / 2 = 40 for the centre and 100 - 20 = 80 for the bottom.
    EXPECT_NEAR(Top(vcentre) - Top(left), (100 - 20) / 2, 1);
    EXPECT_NEAR(Top(bottom) - Top(left), 80, 1);
    EXPECT_LE(Bottom(bottom), 200);
}

TEST_F(TextLayoutTest, PrefixAndClipping)
{
    auto f = Make(20);
    ASSERT_TRUE(f);
    TextRect big{0, 0, 500, 100};
    TextLayout withPrefix, noPrefix, amp;
    platform::LayoutText(*f, "&File", big, 0, &withPrefix);
    platform::LayoutText(*f, "&File", big, DT_NOPREFIX, &noPrefix);
    platform::LayoutText(*f, "A&&B", big, 0, &amp);
    // '&' disappears and underlines the F (one more quad for the underline).
    EXPECT_LT(withPrefix.textWidth, noPrefix.textWidth);
    // "File" gives four glyphs and an underline, and "&File" taken literally gives five glyphs.
    EXPECT_EQ(withPrefix.quads.size(), noPrefix.quads.size());
    TextRect r{0, 0, 500, 0};
    TextRect r2{0, 0, 500, 0};
    platform::LayoutText(*f, "A&B", r, DT_CALCRECT | DT_NOPREFIX, nullptr);
    platform::LayoutText(*f, "A&&B", r2, DT_CALCRECT, nullptr);
    EXPECT_EQ(r.Width(), r2.Width());

    // Clipped to a box smaller than the text, nothing passes its edges; with
    // DT_NOCLIP it does.
    TextRect small{10, 10, 40, 20};
    TextLayout clipped, unclipped;
    platform::LayoutText(*f, "Wide text here", small, 0, &clipped);
    platform::LayoutText(*f, "Wide text here", small, DT_NOCLIP, &unclipped);
    EXPECT_LE(Right(clipped), 40);
    EXPECT_LE(Bottom(clipped), 20);
    EXPECT_GE(Top(clipped), 10);
    EXPECT_GT(Right(unclipped), 40);
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedOnceIntoTheAtlas)
{
    auto f = Make(30);
    ASSERT_TRUE(f);
    const auto &a1 = f->GetGlyph('A');
    // The position is copied before the second look-up, because both references may name the same
    // cached glyph and would then agree whatever happened.
    int x = a1.atlasX, y = a1.atlasY;
    EXPECT_GT(a1.width, 0);
    // With the flag cleared, a second rasterising of the glyph would show as a dirty atlas.
    f->MarkAtlasClean();
    const auto &a2 = f->GetGlyph('A');
    EXPECT_EQ(a2.atlasX, x);
    EXPECT_EQ(a2.atlasY, y);
    EXPECT_FALSE(f->AtlasDirty());
    // The glyph's coverage is in the atlas alpha.
    int covered = 0;
    for (int yy = 0; yy < a2.height; ++yy)
        for (int xx = 0; xx < a2.width; ++xx)
            covered += (f->Atlas().At(a2.atlasX + xx, a2.atlasY + yy) >> 24) > 128;
    EXPECT_GT(covered, 10);
    // Windows-1252 and UTF-8 texts both decode.
    EXPECT_EQ(platform::DecodeText("\x93q\x94"), std::u32string(U"\u201Cq\u201D"));
    EXPECT_EQ(platform::DecodeText("caf\xC3\xA9"), std::u32string(U"caf\u00E9"));
    EXPECT_EQ(platform::DecodeText("caf\xE9"), std::u32string(U"caf\u00E9"));
}

TEST_F(TextLayoutTest, GlyphsOfATextStayValidWhenTheAtlasStartsOver)
{
    // Glyphs this big fill the atlas (512 x at most 4096) after some forty.
    auto f = Make(400);
    ASSERT_TRUE(f);
    // The first text leaves room for a few glyphs of the second, not all.
    const std::string first = "ABCDEFGHIJKLMNOPQRSTU";
    const std::string second = "0123456789!#$%&()*+";
    TextRect big{0, 0, 100000, 1000};
    platform::TextLayout layout;
    uint32_t generation = f->AtlasGeneration();
    platform::LayoutText(*f, first, big, DT_NOCLIP, &layout);
    // This and the later generation check guard the set-up: the atlas must start over during the
    // second text, or the test would prove nothing.
    ASSERT_EQ(f->AtlasGeneration(), generation) << "the first text alone filled the atlas";
    TextRect r = big;
    platform::LayoutText(*f, second, r, DT_NOCLIP, &layout);
    ASSERT_NE(f->AtlasGeneration(), generation) << "the atlas never filled up";
    EXPECT_EQ(layout.atlasGeneration, f->AtlasGeneration());
    // Every glyph of the second text shows coverage in the current atlas.
    ASSERT_GE(layout.quads.size(), second.size());
    for (const platform::GlyphQuad &q : layout.quads) {
        int covered = 0;
        // The quad's atlas coordinates are used directly as pixel positions, with the right and
        // lower edges excluded.
        for (int y = int(q.ay0); y < int(q.ay1); ++y)
            for (int x = int(q.ax0); x < int(q.ax1); ++x)
                covered += (f->Atlas().At(x, y) >> 24) > 0;
        EXPECT_GT(covered, 0) << "a glyph from before the atlas started over";
    }
}
