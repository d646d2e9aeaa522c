/*
 * Checks how INI sections become pictures: which rectangle of a sheet each tile shows, where it
 * lands, what is drawn and how long its texture lives. The fixture writes one small sheet and the
 * INI files that refer to it, then loads the layout. Most tests go through Make, which hands a
 * section to the factory; others call the factory or the texture cache directly. Results are read
 * from the tiles, the log text, the cache's counts and the draw calls and textures recorded in
 * rec_. Expected numbers depend on the pixels and rectangles defined at the top, so those must
 * change together.
 */
#include "DrawFixture.h"

#include "display/PictureDX8.h"
#include "display/SpriteDX8.h"

using platform::Image;

namespace {

// A 20 x 10 sheet: left half red, right half blue; the top-left pixel of
// the right half fully transparent, the one below it alpha 1.
Image SheetImage()
{
    Image img(20, 10, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            img.At(x, y) = x < 10 ? 0xFFFF0000 : 0xFF0000FF;
    // Only the alpha differs from the surrounding blue here, so the transparency tests cannot pass
    // by comparing colours.
    img.At(10, 0) = 0x000000FF;
    img.At(10, 1) = 0x010000FF;
    img.At(15, 5) = 0xFF00FF00; // one green pixel
    return img;
}

// The r and b edges are inclusive: l=0 with r=9 is ten pixels. Wide runs past the 20-pixel sheet,
// NoBottom lacks an edge and Negative starts outside. Strip is 12 wide so that it crosses the red
// and blue border at x 10, which makes a wrongly placed column visible when it is tiled.
const char *kSheet = "[Description]\nfilename=Sheet.png\n"
                     "[Red]\nl=0\nt=0\nr=9\nb=9\n"
                     "[Blue]\nl=10\nt=0\nr=19\nb=9\n"
                     "[Wide]\nl=10\nt=0\nr=99\nb=9\n"
                     "[NoBottom]\nl=0\nt=0\nr=9\n"
                     "[Negative]\nl=-1\nt=0\nr=9\nb=9\n"
                     "[Cursor]\nl=0\nt=0\nr=3\nb=3\n"
                     "[Cursor0]\nl=4\nt=0\nr=7\nb=3\nx=4\n"
                     "[Cursor1]\nl=8\nt=0\nr=11\nb=3\nx=8\n"
                     "[Strip]\nl=0\nt=0\nr=11\nb=9\n";

// A value is either "file,section" for one sheet rectangle, a list of sections in the same INI, or
// "section@file" for a section elsewhere. Target and Single2 hold only an "images" key although
// the redirects to them are read from "image", so following a redirect must not depend on the key
// it started from.
const char *kLayout = "[Single]\nimage=Sheet.ini,Red\n"
                      "[Composite]\nimages=TileA,TileB,TileMissing\n"
                      "[TileA]\nimage=Sheet.ini,Red\n"
                      "[TileB]\nimage=Sheet.ini,Blue\nx=10\ny=5\n"
                      "[FirstMissing]\nimages=TileMissing,TileA\n"
                      "[Redirect]\nimage=Target@Interface\\Other.ini\n"
                      "[Fallback]\nimage=Single2@NoSuchFile.ini\n"
                      "[Single2]\nimages=Sheet.ini,Blue\n"
                      "[Loop]\nimages=Loop@Interface\\Layout.ini\n"
                      "[Missing]\nimages=Missing@NoSuchFile.ini\n"
                      "[NoImageName]\nimage=Sheet.ini\n";

class PictureTest : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        WritePicture("Interface\\Sheet.png", SheetImage());
        Write("Interface\\Sheet.ini", kSheet);
        Write("Interface\\Layout.ini", kLayout);
        Write("Interface\\Other.ini", "[Target]\nimages=Sheet.ini,Blue\n");
        layout_ = LoadIni("Interface\\Layout.ini", base_.c_str());
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a
        // null layout.
        ASSERT_TRUE(layout_);
    }
    // Returns null when no picture was made; otherwise the caller owns the result. The factory's
    // return value is dropped, so tests judge success by the pointer alone.
    CPictureDX8 *Make(const char *section, const char *key = "image", DisplayPoint at = {100, 50})
    {
        CPictureDX8 *p = nullptr;
        factory_->CreatePicture(&p, layout_, section, key, at, 0, 0, 3);
        return p;
    }
    CIniFile *layout_ = nullptr;
};

} // namespace

TEST_F(PictureTest, TheThreeReferenceFormsMakePictures)
{
    std::unique_ptr<CPictureDX8> single(Make("Single"));
    ASSERT_TRUE(single);
    ASSERT_EQ(single->Tiles().size(), 1u);
    EXPECT_EQ(single->GetWidth(), 10); // r = 9, l = 0: ten pixels
    EXPECT_EQ(single->GetHeight(), 10);
    // Source() has an exclusive right edge: r=9 in the INI becomes 10.
    EXPECT_EQ(single->Tiles()[0]->Source().right, 10);

    std::unique_ptr<CPictureDX8> composite(Make("Composite", "images"));
    ASSERT_TRUE(composite);
    ASSERT_EQ(composite->Tiles().size(), 2u); // the third section is missing
    // A tile's x and y are added to the picture's position: 100 + 10 and 50 + 5.
    EXPECT_EQ(composite->Tiles()[1]->GetX(), 110);
    EXPECT_EQ(composite->Tiles()[1]->GetY(), 55);
    // The size spans all tiles from the picture's origin: TileB starts at (10, 5) and is 10 x 10,
    // which gives 20 x 15.
    EXPECT_EQ(composite->GetWidth(), 20);
    EXPECT_EQ(composite->GetHeight(), 15);
    // Order in the list matters: a missing later section is skipped, but a missing first one fails
    // the whole picture.
    EXPECT_FALSE(Make("FirstMissing", "images"));

    std::unique_ptr<CPictureDX8> redirect(Make("Redirect"));
    ASSERT_TRUE(redirect);
    EXPECT_EQ(redirect->Tiles()[0]->Source().left, 10);
    // An '@' file that cannot be loaded looks the section up in the referring INI.
    std::unique_ptr<CPictureDX8> fallback(Make("Fallback"));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->Tiles()[0]->Source().left, 10);

    EXPECT_FALSE(Make("Nothing"));
    EXPECT_FALSE(Make("NoImageName"));
    EXPECT_NE(Log().find("failed to Create Picture. Image name not found"), std::string::npos);
}

TEST_F(PictureTest, SelfReferencesAndMissingFilesEndAtTheDepthLimit)
{
    EXPECT_FALSE(Make("Loop", "images"));
    // NoSuchFile.ini cannot be loaded, so the lookup falls back to the referring INI and finds the
    // same section again, a loop without any file naming itself.
    EXPECT_FALSE(Make("Missing", "images"));
    // One message for each of the two requests, not one for each level of nesting.
    EXPECT_EQ(Count(Log(), "nested too deeply"), 2);
}

TEST_F(PictureTest, SheetRectanglesAreCheckedAndClamped)
{
    CIniFile *sheet = LoadIni("Interface\\Sheet.ini", base_.c_str());
    ASSERT_TRUE(sheet);
    DisplayRect r;
    EXPECT_EQ(CElementFactory::ReadImageRect(&r, sheet, "Blue"), 1);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 10);
    // A missing edge and a negative one both make the rectangle unusable, unlike an edge that is
    // too large, which is clamped below.
    EXPECT_EQ(CElementFactory::ReadImageRect(&r, sheet, "NoBottom"), 0);
    EXPECT_EQ(CElementFactory::ReadImageRect(&r, sheet, "Negative"), 0);

    std::string before = Log();
    CPictureElementDX8 *tile = nullptr;
    EXPECT_EQ(factory_->CreatePictureFromSheet(&tile, {0, 0}, "Interface\\Sheet.ini", "NoBottom", 0, 0, 3, nullptr), 0);
    EXPECT_EQ(Log(), before); // no message for an unusable image section

    ASSERT_EQ(factory_->CreatePictureFromSheet(&tile, {0, 0}, "Interface\\Sheet.ini", "Wide", 0, 0, 3, nullptr), 1);
    EXPECT_EQ(tile->Source().right, 20); // r = 99 clamped to the file's width
    EXPECT_EQ(tile->GetWidth(), 10);
    delete tile;
}

TEST_F(PictureTest, TiledTexturesRepeatTheSource)
{
    CPictureElementDX8 *tile = nullptr;
    // The 0 and 40 ask for a tiled size: 0 keeps the strip's own width of 12, and 40 repeats its
    // ten rows four times.
    ASSERT_EQ(factory_->CreatePictureFromSheet(&tile, {0, 0}, "Interface\\Sheet.ini", "Strip", 0, 40, 0, nullptr), 1);
    std::unique_ptr<CPictureElementDX8> owned(tile);
    const CTexture *t = tile->Texture();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->SurfaceWidth(), 12);
    EXPECT_EQ(t->SurfaceHeight(), 40);
    EXPECT_EQ(tile->Source().right, 12);
    EXPECT_EQ(tile->Source().bottom, 40);
    Image sheet = SheetImage();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(t->surface.At(x, y), sheet.At(x, y % 10)) << x << "," << y;
    // The backend received the tiled pixels.
    ASSERT_GE(t->texture, 1u);
    // Recorded texture handles start at 1, so handle 1 is entry 0; the check before this keeps the
    // subtraction from wrapping.
    EXPECT_EQ(rec_.textures[t->texture - 1].pixels, t->surface.pixels);
}

TEST_F(PictureTest, PixelTestsReadTheSourcePixel)
{
    std::unique_ptr<CPictureDX8> blue(Make("Single2", "images", {0, 0}));
    ASSERT_TRUE(blue);
    CPictureElementDX8 *tile = blue->Tiles()[0];
    EXPECT_EQ(blue->IsPixelTransparent({0, 0}, 1), 1); // alpha 0
    EXPECT_EQ(blue->IsPixelTransparent({0, 1}, 1), 0); // alpha 1
    // The second argument is a threshold: a pixel is transparent when its alpha is below it, so
    // alpha 1 is opaque at 1 and transparent at 2.
    EXPECT_EQ(blue->IsPixelTransparent({0, 1}, 2), 1);
    EXPECT_EQ(blue->IsPixelTransparent({-1, 3}, 1), 1); // outside
    EXPECT_EQ(blue->IsPixelTransparent({10, 3}, 1), 1);
    // Sheet pixel (15, 5) is (5, 5) here because Blue starts at x 10.
    EXPECT_EQ(blue->IsPixelColor({5, 5}, 0x00FF00), 1); // colour reference: green
    EXPECT_EQ(blue->IsPixelColor({4, 5}, 0x00FF00), 0);
    DisplayPoint p{0, 0};
    ASSERT_EQ(tile->FindPixelOfColor(&p, 0x00FF00), 1);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);

    // Stretched to twice its size, (10, 10) tests the source pixel (5, 5).
    tile->SetSize(20, 20);
    tile->SetDrawMode(CPictureElementDX8::kStretch);
    EXPECT_FLOAT_EQ(tile->ScaleX(), 2.0f);
    EXPECT_EQ(tile->IsPixelColor({10, 10}, 0x00FF00), 1);
    // 12 / 2 is source column 6, one past the green pixel.
    EXPECT_EQ(tile->IsPixelColor({12, 10}, 0x00FF00), 0);

    // SetAlpha after SetColor keeps the tint.
    tile->SetColor(0x204060);
    tile->SetAlpha(0x80);
    // SetColor takes a colour reference, with red in the low byte: 0x204060 is red 60, green 40,
    // blue 20 in hex. Color() holds alpha, red, green, blue, hence 0x80604020.
    EXPECT_EQ(tile->Color(), 0x80604020u);
}

TEST_F(PictureTest, PlainAndMirroredPicturesCoverTheSamePixels)
{
    std::unique_ptr<CPictureDX8> pic(Make("Single2", "images", {100, 50}));
    ASSERT_TRUE(pic);
    auto drawn = [&]() {
        // Clearing first leaves only this draw's calls in the recorder. The count check does not
        // stop the test, so at(0) throws instead of reading past the end if nothing was drawn.
        rec_.Clear();
        pic->Draw(nullptr);
        EXPECT_EQ(rec_.calls.size(), 1u);
        return rec_.calls.at(0).vertices;
    };
    std::vector<Vertex2D> plain = drawn();
    ASSERT_EQ(plain.size(), 4u);
    // 1:1 on whole pixels: edges at -0.5 in the Direct3D convention.
    EXPECT_FLOAT_EQ(plain[0].x, 99.5f);
    EXPECT_FLOAT_EQ(plain[3].x, 109.5f);
    EXPECT_FLOAT_EQ(plain[3].y, 59.5f);
    EXPECT_FLOAT_EQ(plain[0].u, 0.5f); // x 10 of a 20-wide texture
    EXPECT_FLOAT_EQ(plain[3].u, 1.0f);

    pic->MirrorHorizontal();
    std::vector<Vertex2D> mirrored = drawn();
    // Mirroring may swap either the corners or the texture coordinates, so the edges are compared
    // by position and not by vertex index.
    float lo = std::min(mirrored[0].x, mirrored[1].x), hi = std::max(mirrored[0].x, mirrored[1].x);
    EXPECT_FLOAT_EQ(lo, 99.5f);
    EXPECT_FLOAT_EQ(hi, 109.5f);
    // The left screen edge now shows the right edge of the source.
    const Vertex2D &left = mirrored[0].x < mirrored[1].x ? mirrored[0] : mirrored[1];
    EXPECT_FLOAT_EQ(left.u, 1.0f);
    // Pixel tests follow the mirror: the green pixel (5, 5) shows at x 4.
    EXPECT_EQ(pic->IsPixelColor({4, 5}, 0x00FF00), 1);
    // The transparent pixel moves from x 0 to 9 - 0 = 9. The picture stands at (100, 50), so these
    // points count from its own corner, not from the screen's.
    EXPECT_EQ(pic->IsPixelTransparent({9, 0}, 1), 1);

    // A second horizontal mirror undoes the first, so positions and texture coordinates must
    // return to the plain ones.
    pic->Mirror(1);
    std::vector<Vertex2D> again = drawn();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(again[i].x, plain[i].x);
        EXPECT_FLOAT_EQ(again[i].u, plain[i].u);
    }
}

TEST_F(PictureTest, CreatePictureFromIniReadsNumberedImagesUntilOneIsMissing)
{
    CPictureDX8 *p = nullptr;
    ASSERT_EQ(factory_->CreatePictureFromIni(&p, {0, 0}, "Interface\\Sheet.ini", "Cursor", 0, 0, 3, nullptr), 1);
    // Ownership is taken before p is passed in again, because the failing call below sets it to
    // null.
    std::unique_ptr<CPictureDX8> owned(p);
    // Cursor, Cursor0 and Cursor1 each give a tile; the absent Cursor2 ends the search.
    ASSERT_EQ(p->Tiles().size(), 3u);
    EXPECT_EQ(p->Tiles()[2]->GetX(), 8);
    EXPECT_EQ(p->GetWidth(), 12);
    EXPECT_EQ(factory_->CreatePictureFromIni(&p, {0, 0}, "Interface\\Sheet.ini", "Nope", 0, 0, 3, nullptr), 0);
    EXPECT_EQ(p, nullptr);
}

TEST_F(PictureTest, TexturesAreSharedAndCountedByTheirUsers)
{
    std::string name = base_ + "\\Interface\\Sheet.png";
    CPictureDX8 *a = Make("Single");
    CPictureDX8 *b = Make("Single2", "images");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Tiles()[0]->Texture(), b->Tiles()[0]->Texture());
    EXPECT_EQ(a->Tiles()[0]->Texture()->references, 2);
    // Each picture has one tile with its own sprite element, while the texture behind them is a
    // single shared one.
    EXPECT_EQ(resources_->SpriteElements().size(), 2u);
    delete a;
    EXPECT_EQ(resources_->TextureCount(), 1u);
    delete b;
    EXPECT_EQ(resources_->TextureCount(), 0u);
    EXPECT_TRUE(resources_->SpriteElements().empty());
    EXPECT_EQ(rec_.LiveTextures(), 0);

    CTexture *t1 = nullptr, *t2 = nullptr;
    ASSERT_EQ(resources_->LoadTexture(nullptr, name.c_str(), &t1, 0), 0);
    ASSERT_EQ(resources_->LoadTexture(nullptr, name.c_str(), &t2, 1), 0);
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(t1->references, 2);
    // Releasing by name gives back one reference; the entry stays until the count reaches zero, so
    // two loads need two releases.
    EXPECT_EQ(resources_->ReleaseTextureByName(name.c_str()), 1);
    EXPECT_EQ(resources_->TextureCount(), 1u);
    EXPECT_EQ(resources_->ReleaseTextureByName(name.c_str()), 1);
    EXPECT_EQ(resources_->TextureCount(), 0u);
    // A name that is not cached still reports success; only a null name is refused.
    EXPECT_EQ(resources_->ReleaseTextureByName("not cached"), 1);
    EXPECT_EQ(resources_->ReleaseTextureByName(nullptr), 0);

    // Another letter case is another cache entry (the same file on disk).
    std::string upper = base_ + "\\INTERFACE\\SHEET.PNG";
    ASSERT_EQ(resources_->LoadTexture(nullptr, name.c_str(), &t1, 0), 0);
    ASSERT_EQ(resources_->LoadTexture(nullptr, upper.c_str(), &t2, 0), 0);
    EXPECT_NE(t1, t2);
    EXPECT_EQ(resources_->ReleaseTexture(&t1), 1);
    EXPECT_EQ(t1, nullptr);
}

TEST_F(PictureTest, OversizedTexturesWarnAndLoad)
{
    // Both pictures have 262,144 pixels, yet only the 1024-wide one warns: the limit concerns the
    // length of a side, not the area.
    WritePicture("Big.png", Image(1024, 256, 0xFF000000));
    WritePicture("Edge.png", Image(512, 512, 0xFF000000));
    CTexture *t = nullptr;
    ASSERT_EQ(resources_->LoadTexture(nullptr, (base_ + "\\Edge.png").c_str(), &t, 0), 0);
    // This must be checked before Big.png is loaded, since the log keeps growing.
    EXPECT_EQ(Log().find("OVERSIZED_TEXTURE"), std::string::npos);
    ASSERT_EQ(resources_->LoadTexture(nullptr, (base_ + "\\Big.png").c_str(), &t, 0), 0);
    std::string log = Log();
    EXPECT_NE(log.find("[OVERSIZED_TEXTURE]\r\ndescription = size of texture  \r\n Name= "), std::string::npos);
    EXPECT_NE(log.find("Big.png 1024x256 1048576 Bytes"), std::string::npos);
}

TEST_F(PictureTest, TryingSeveralFormsLogsOnlyTheFinalFailure)
{
    CTexture *t = nullptr;
    std::string dds = base_ + "\\wood.DDS", bmp = base_ + "\\wood.bmp", png = base_ + "\\Interface\\Sheet.png";
    EXPECT_NE(resources_->LoadFirstTexture(nullptr, {dds.c_str(), bmp.c_str()}, &t), 0);
    EXPECT_EQ(t, nullptr);
    std::string log = Log();
    EXPECT_EQ(Count(log, "[ERROR_TEXTURE_LOAD]"), 1);
    EXPECT_NE(log.find("wood.bmp"), std::string::npos);
    EXPECT_EQ(log.find("wood.DDS"), std::string::npos);
    // The first form that loads wins, silently.
    ASSERT_EQ(resources_->LoadFirstTexture(nullptr, {dds.c_str(), png.c_str()}, &t), 0);
    EXPECT_EQ(t->name, png);
    // Still the one block from the first attempt: the missing wood.DDS added none because a later
    // form loaded.
    EXPECT_EQ(Count(Log(), "[ERROR_TEXTURE_LOAD]"), 1);
    // A failed load leaves no cache entry, so a later request tries again.
    EXPECT_EQ(resources_->TextureCount(), 1u);
}
