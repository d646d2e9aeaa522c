/*
 * Builds a fixed scene of lines, shapes, pictures and texts through an element factory and draws
 * it as one element. Build first writes a sheet picture and its INI into the work folder and loads
 * the fonts from memory, because the later steps read them. Each created element goes through
 * Keep, which either stores it or records a failure, and the order of storing is the order of
 * drawing. The destructor gives the elements back to the factory and removes the files, so the
 * factory must outlive the demo.
 */
#include "display/DrawDemo.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/ArrowDX8.h"
#include "display/ElementFactory.h"
#include "display/LineDX8.h"
#include "display/PictureDX8.h"
#include "display/QuadDX8.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "platform/Image.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *kSheetName = "DrawDemo.ini";

// The sheet: a 16 x 16 tile with distinct corners, an asymmetric "flag"
// that shows mirroring, and a round token with transparent corners.
platform::Image SheetImage()
{
    // Pixels that are not written below keep the fill value 0, which is what leaves the corners
    // around the token transparent.
    platform::Image img(64, 32, 0);
    // Red grows to the right and green downwards, from 40 to 40 + 15 * 12 = 220, so neither
    // channel can overflow its byte into the next one.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.At(x, y) = 0xFF000000u | uint32_t(40 + x * 12) << 16 | uint32_t(40 + y * 12) << 8 | 0x80;
    img.At(0, 0) = 0xFFFFFFFF;
    img.At(15, 15) = 0xFF000000;
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x) {
            bool pole = x < 19;
            // The cloth narrows by one pixel per row: 12 pixels wide at y 0 and 5 at y 7. That
            // makes the shape differ under both a horizontal and a vertical flip.
            bool flag = y < 8 && x >= 19 && x - 19 < 12 - y;
            img.At(x, y) = pole ? 0xFF8B5A2B : flag ? 0xFFE03030 : 0x00000000;
        }
    for (int y = 0; y < 16; ++y)
        for (int x = 32; x < 48; ++x) {
            int dx = x - 40, dy = y - 8;
            // Squared distances avoid a root: 49 is the outer radius 7 and 16 the inner radius 4,
            // around the centre (40, 8).
            if (dx * dx + dy * dy <= 49)
                img.At(x, y) = dx * dx + dy * dy <= 16 ? 0xFFF0D040 : 0xFF906010;
        }
    // Three numbered frames for the composite picture.
    for (int i = 0; i < 3; ++i)
        for (int y = 16; y < 32; ++y)
            for (int x = i * 16; x < i * 16 + 16; ++x)
                img.At(x, y) = 0xFF000000u | (i == 0 ? 0xFF4040u : i == 1 ? 0x40FF40u : 0x4040FFu);
    return img;
}

// The l, t, r, b edges are inclusive here, so r=15 ends a tile 16 pixels wide, unlike the
// exclusive edges of DisplayRect. The filename must match the PNG that WriteSheet saves. Bar0 and
// Bar1 are further parts of Bar; their x of 18 and 36 leaves 2 pixels between frames 16 wide.
const char *kSheet = "[Description]\nfilename=DrawDemo.png\n"
                     "[Tile]\nl=0\nt=0\nr=15\nb=15\n"
                     "[Flag]\nl=16\nt=0\nr=31\nb=15\n"
                     "[Token]\nl=32\nt=0\nr=47\nb=15\n"
                     "[Bar]\nl=0\nt=16\nr=15\nb=31\n"
                     "[Bar0]\nl=16\nt=16\nr=31\nb=31\nx=18\n"
                     "[Bar1]\nl=32\nt=16\nr=47\nb=31\nx=36\n";

const char *kFonts = "[DemoTitle]\nheight=30\n"
                     "[DemoText]\nheight=18\nweight=400\n"
                     "[DemoSmall]\nheight=13\nweight=400\n"
                     "[DemoSerif]\nface=Times New Roman\nheight=22\nweight=400\nitalic=1\n"
                     "[DemoMono]\nface=Courier New\nheight=16\nweight=400\nunderline=1\n";

// Succeeds if the folder is already there, and fails if the path names something other than a
// folder. Only the last level is created, so the parent must exist.
bool MakeFolder(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return mkdir(path.c_str(), 0755) == 0;
}

} // namespace

// Kind 0 is none of the DisplayElementKind values, so the demo itself must not be handed to
// DestroyElement as if it were a factory element.
CDrawDemo::CDrawDemo(CElementFactory &factory, std::string workFolder)
    : CDisplayElement(0), m_factory(factory), m_folder(std::move(workFolder))
{}

CDrawDemo::~CDrawDemo()
{
    // Newest first, the reverse of the order in which they were built.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it)
        m_factory.DestroyElement(*it);
    // Only the files the demo wrote; the folder goes when that leaves it empty.
    if (m_fonts) {
        // WriteSheet sets m_fonts only after writing both files, so a non-null pointer doubles as
        // the mark that there is something to remove. rmdir refuses a folder that still has other
        // entries.
        unlink((m_folder + "/DrawDemo.png").c_str());
        unlink((m_folder + "/" + kSheetName).c_str());
        rmdir(m_folder.c_str());
    }
}

bool CDrawDemo::WriteSheet()
{
    if (!MakeFolder(m_folder)) {
        VC_LOG_ERROR("CDrawDemo: cannot make the work folder", {"Folder", m_folder});
        return false;
    }
    if (!platform::SavePng(SheetImage(), m_folder + "/DrawDemo.png")) {
        VC_LOG_ERROR("CDrawDemo: cannot write the sheet picture", {"Folder", m_folder});
        return false;
    }
    // The stream is a temporary that closes at the end of this statement, so the sheet is flushed
    // before BuildPictures has it read.
    std::ofstream(m_folder + "/" + kSheetName) << kSheet;
    m_fonts = std::make_unique<CIniFile>();
    m_fonts->LoadText(nullptr, kFonts, "DrawDemoFonts.ini", m_folder.c_str(), 1);
    return true;
}

// Takes the element into the list that the destructor empties. A null pointer becomes a failure
// entry under the given name, so one missing element does not stop the rest.
void CDrawDemo::Keep(CDisplayElement *element, const char *what)
{
    if (element)
        m_elements.push_back(element);
    else
        m_failures.push_back(what);
}

// Meant to be called once, since each call appends to the same lists. False can also mean that
// only some elements failed; the ones that succeeded are kept and still drawn.
bool CDrawDemo::Build(const Options &options)
{
    if (!WriteSheet())
        return false;
    BuildPrimitives();
    BuildPictures();
    BuildTexts();
    BuildLoad(options);
    return m_failures.empty();
}

void CDrawDemo::BuildPrimitives()
{
    // A dark panel behind everything, with a translucent border.
    CRectDX8 *panel = nullptr;
    m_factory.CreateRect(&panel, {8, 48}, {1008, 712}, 0x302018, 6, 0xC08040, 160);
    Keep(panel, "panel");

    // Widths run from 1 to 5 while the slope changes: the first line rises from y 80 to 70, the
    // last falls from 136 to 190.
    for (int i = 0; i < 5; ++i) {
        CLineDX8 *line = nullptr;
        m_factory.CreateLine(&line, {30, 80 + i * 14}, {230, 70 + i * 30}, 0xFFFFFF, i + 1, 255);
        Keep(line, "line");
    }
    // With both ends equal there is no direction to lay the width across, so this covers the
    // degenerate case.
    CLineDX8 *point = nullptr;
    m_factory.CreateLine(&point, {240, 80}, {240, 80}, 0x00FFFF, 4, 255);
    Keep(point, "zero-length line");

    const DisplayPoint tips[4] = {{360, 70}, {440, 130}, {360, 190}, {280, 130}};
    for (const DisplayPoint &tip : tips) {
        CArrowDX8 *arrow = nullptr;
        m_factory.CreateArrow(&arrow, {360, 130}, tip, 0x40C0FF, 3, 14, 16, 255);
        Keep(arrow, "arrow");
    }

    CRectDX8 *plain = nullptr, *bordered = nullptr, *thick = nullptr;
    m_factory.CreateRect(&plain, {470, 70}, {80, 50}, 0x4080FF, 0, 0, 255);
    m_factory.CreateRect(&bordered, {560, 70}, {80, 50}, 0x0000C0, 4, 0x00FF00, 128);
    m_factory.CreateRect(&thick, {650, 70}, {80, 50}, 0x202020, 12, 0xFF8000, 200);
    Keep(plain, "rect");
    Keep(bordered, "bordered rect");
    Keep(thick, "thick rect");

    // The corners go row by row, upper left, upper right, lower left, lower right, and not around
    // the outline.
    DisplayPoint corners[4] = {{760, 70}, {860, 70}, {740, 130}, {880, 130}};
    CQuadDX8 *quad = nullptr;
    m_factory.CreateQuad(&quad, corners, 4, 0x8000FF, 0, 0, 220);
    Keep(quad, "quad");
}

void CDrawDemo::BuildPictures()
{
    const char *dir = m_folder.c_str();
    // Returns the picture without keeping it, so callers can change it first. Starting from null
    // makes a failed creation come back as null.
    auto tile = [&](const char *image, DisplayPoint at, int w = 0, int h = 0, int direct = 3) {
        CPictureElementDX8 *e = nullptr;
        m_factory.CreatePictureFromSheet(&e, at, kSheetName, image, w, h, direct, dir);
        return e;
    };
    Keep(tile("Tile", {30, 220}), "plain picture");
    // The setters need a real element, so a failed creation takes the other branch, where Keep
    // records it under the same name.
    if (CPictureElementDX8 *big = tile("Tile", {60, 220})) {
        big->SetSize(48, 48);
        big->SetDrawMode(1);
        Keep(big, "stretched picture");
    } else {
        Keep(nullptr, "stretched picture");
    }
    Keep(tile("Flag", {130, 220}), "flag");
    if (CPictureElementDX8 *m = tile("Flag", {150, 220})) {
        m->MirrorHorizontal();
        Keep(m, "mirrored flag");
    } else {
        Keep(nullptr, "mirrored flag");
    }
    if (CPictureElementDX8 *m = tile("Flag", {170, 220})) {
        m->MirrorVertical();
        Keep(m, "flipped flag");
    } else {
        Keep(nullptr, "flipped flag");
    }
    Keep(tile("Token", {200, 220}), "token");
    if (CPictureElementDX8 *faded = tile("Token", {220, 220})) {
        faded->SetColor(0x80FF80);
        faded->SetAlpha(128);
        Keep(faded, "tinted token");
    } else {
        Keep(nullptr, "tinted token");
    }
    // The 16 pixel tile fits four times into the width of 64 but two and a half times into the
    // height of 40, which also covers a partial row.
    Keep(tile("Tile", {250, 220}, 64, 40, 0), "tiled picture");
    CPictureDX8 *bars = nullptr;
    m_factory.CreatePictureFromIni(&bars, {330, 220}, kSheetName, "Bar", 0, 0, 3, dir);
    Keep(bars, "composite picture");
}

void CDrawDemo::BuildTexts()
{
    CIniFile *ini = m_fonts.get();
    // The text itself serves as the failure name, so a failed entry shows which sample is missing.
    auto text = [&](DisplayPoint at, DisplayPoint size, const char *s, uint32_t color, uint32_t format,
                    const char *font) {
        CTextDX8 *t = nullptr;
        m_factory.CreateText(&t, ini, at, size, s, color, format, font);
        Keep(t, s);
    };
    text({16, 10}, {992, 36}, "Drawing elements", 0xFFE080, DT_CENTER | DT_VCENTER | DT_SINGLELINE, "DemoTitle");

    // Alignment in framed boxes.
    const struct {
        // DT_VCENTER and DT_BOTTOM come with DT_SINGLELINE because the Windows text format defines
        // them for single lines only.
        uint32_t format;
        const char *label;
    } boxes[] = {
        {DT_LEFT, "Left"},
        {DT_CENTER, "Centre"},
        {DT_RIGHT, "Right"},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, "Middle"},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "Bottom right"},
    };
    // The bound must match the number of entries in boxes. A step of 190 with boxes 170 wide
    // leaves gaps of 20, and the last box ends at 790 + 170 = 960.
    for (int i = 0; i < 5; ++i) {
        DisplayPoint at{30 + i * 190, 290};
        CRectDX8 *frame = nullptr;
        m_factory.CreateRect(&frame, at, {170, 60}, 0x000000, 1, 0x808080, 255);
        // Kept before its text, so the filled frame is drawn underneath and does not cover the
        // label.
        Keep(frame, "text frame");
        text(at, {170, 60}, boxes[i].label, 0xFFFFFF, boxes[i].format, "DemoText");
    }

    const char *story = "Word wrap keeps every line inside the box: this sentence is long enough to need "
                        "several lines, and breaks only between words.";
    CRectDX8 *wrapFrame = nullptr;
    m_factory.CreateRect(&wrapFrame, {30, 370}, {300, 120}, 0x101010, 1, 0x808080, 255);
    Keep(wrapFrame, "wrap frame");
    text({30, 370}, {300, 120}, story, 0xE0E0E0, DT_WORDBREAK | DT_CENTER, "DemoText");

    CRectDX8 *clipFrame = nullptr;
    m_factory.CreateRect(&clipFrame, {350, 370}, {140, 30}, 0x101010, 1, 0x808080, 255);
    Keep(clipFrame, "clip frame");
    // Format 0 means left, top and clipped to the box. The next text has a box of the same size
    // but DT_NOCLIP, so the two can be compared.
    text({350, 370}, {140, 30}, "Clipped at the box edge", 0xFFC0C0, 0, "DemoText");
    text({350, 410}, {140, 30}, "Not clipped at all", 0xC0FFC0, DT_NOCLIP, "DemoText");
    text({510, 370}, {240, 30}, "Ampersands & stay as written", 0xFFFFFF, 0, "DemoText");
    text({510, 410}, {240, 30}, "Italic serif text", 0xFFFFFF, 0, "DemoSerif");
    text({510, 450}, {240, 30}, "Underlined mono", 0xFFFFFF, 0, "DemoMono");
    text({770, 370}, {220, 120}, "Line one\nLine two\nLine three", 0xA0C0FF, DT_RIGHT, "DemoText");
}

void CDrawDemo::BuildLoad(const Options &options)
{
    // A grid below the samples: small texts and pictures in cells of 40 x 16.
    for (int i = 0; i < options.extraTexts; ++i) {
        CTextDX8 *t = nullptr;
        char label[32];
        std::snprintf(label, sizeof label, "T%03d", i);
        // Columns are 41 pixels apart and rows 16, so text 25 lands at (61, 526). After 24 * 14 =
        // 336 texts the grid starts again at the first cell and new texts overlap old ones, which
        // keeps any count inside the panel.
        m_factory.CreateText(&t, m_fonts.get(), {20 + (i % 24) * 41, 510 + (i / 24) % 14 * 16}, {40, 16}, label,
                             0xC0C0C0, 0, "DemoSmall");
        Keep(t, "load text");
    }
    for (int i = 0; i < options.extraPictures; ++i) {
        CPictureElementDX8 *p = nullptr;
        // Cycles through the three sheet images, so neighbouring pictures differ.
        const char *image = i % 3 == 0 ? "Tile" : i % 3 == 1 ? "Flag" : "Token";
        // Uses the same grid as the texts, shifted by 4 and 2 pixels. Pictures are kept later, so
        // they are drawn over the text in a shared cell.
        m_factory.CreatePictureFromSheet(&p, {24 + (i % 24) * 41, 512 + (i / 24) % 14 * 16}, kSheetName, image, 0, 0, 3,
                                         m_folder.c_str());
        Keep(p, "load picture");
    }
}

void CDrawDemo::Draw(void *context)
{
    // Goes in the order of keeping, so the panel comes first and later elements cover earlier
    // ones. The context is handed on unread.
    for (CDisplayElement *e : m_elements)
        e->Draw(context);
}
