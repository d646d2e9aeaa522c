// A pane tree drawn by the real device under Xvfb: pixel probes of a frame,
// its fill, its caption and a static text, read back from the frame.

#include "app/AppLog.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/Image.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "ui/DlgTextPane.h"
#include "ui/FramePane.h"
#include "ui/RootPane.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Alpha is FF in both colours because the sheet is saved with it; At() returns no alpha, so the
// probes compare against the value masked with 0xFFFFFF.
constexpr uint32_t kTitle = 0xFFC03020;  // the title parts: solid red-brown
constexpr uint32_t kBorder = 0xFF2040C0; // sides and bottom: blue

// Each test gets its own temporary game folder, window and device. SetUp writes the INI files and
// a generated frame sheet, a test then adds panes and calls Frame(), and At() reads the pixels
// that call stored.
class PanePixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        // mkdtemp replaces the six X's inside the string itself, so the buffer must be writable
        // and root_ can only be taken from it afterwards.
        std::string tmpl = testing::TempDir() + "/vcpanepixXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ / "res");
        CAppLog::SetLogFileName((root_ / "log.txt").string());
        platform::SetFontFolders({VC_SOURCE_DIR "/res/Fonts"});
        Write("Init3d.ini", "[Init3d]\n");
        Write("User.ini", "[3dSettings]\nmultisample=0\n32bit_color=1\n");
        // The probe coordinates of the test follow from [Win]: at X=100, Y=100, W=400, H=200 the
        // frame covers x 100 to 499 and y 100 to 299. Change the rectangle and the probes have to
        // move with it.
        std::string app = "[App]\nwidth=1024\nheight=768\n"
                          "[CaptionFont]\nface=Arial\nheight=24\nweight=700\n"
                          "[Font1]\nface=Arial\nheight=16\nweight=400\n"
                          "[Text]\nColor=0,255,255\nFont=Font1\nFormat=DT_WORDBREAK\n" // yellow: value 2 is red
                          "[Win]\nX=100\nY=100\nW=400\nH=200\nBgColor=0,128,0\n";
        for (const char *part : {"TL", "TC", "TR", "ML", "MR", "BL", "BC", "BR"})
            app += std::string("Img") + part + "=Frame.ini," + part + "\n";
        Write("VornalChess.ini", app);
        // The parts: 16 wide corners, a 32-pixel title, 8-pixel sides.
        platform::Image sheet(80, 32, 0);
        std::string ini = "[Description]\nfilename=Frame.png\n";
        // The parts lie side by side from x=0, and their widths add up to the sheet's 80 pixels:
        // 16+8+16 for the title, then five times 8. The rows below an 8-pixel part stay at 0.
        struct Part {
            const char *name;
            int x, w, h;
            uint32_t colour;
        } parts[] = {{"TL", 0, 16, 32, kTitle}, {"TC", 16, 8, 32, kTitle}, {"TR", 24, 16, 32, kTitle},
                     {"ML", 40, 8, 8, kBorder}, {"MR", 48, 8, 8, kBorder}, {"BL", 56, 8, 8, kBorder},
                     {"BC", 64, 8, 8, kBorder}, {"BR", 72, 8, 8, kBorder}};
        for (const Part &p : parts) {
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x)
                    sheet.At(p.x + x, y) = p.colour;
            // The right and bottom edges are inclusive, hence the -1: TC at x=16, 8 wide and 32
            // high, is written as l=16, r=23, t=0, b=31.
            ini += std::string("[") + p.name + "]\nl=" + std::to_string(p.x) +
                   "\nt=0\nr=" + std::to_string(p.x + p.w - 1) + "\nb=" + std::to_string(p.h - 1) + "\n";
        }
        ASSERT_TRUE(platform::SavePng(sheet, (root_ / "res" / "Frame.png").string()));
        Write("Frame.ini", ini);

        window_ = std::make_unique<platform::Window>(pump_);
        ASSERT_TRUE(window_->Create("pane pixels", 1024, 768, true, [](const platform::WindowMessage &) { return 0; }))
            << window_->LastError();
        display_ = std::make_unique<CDisplay>();
        // The factory has to be in place before Init() runs.
        display_->SetRootPaneFactory(CRootPane::Factory());
        ASSERT_EQ(display_->Init(window_.get(), "VornalChess.ini", (root_ / "res").c_str(), "test", "1"), 0);
    }
    void TearDown() override
    {
        // The display goes first because Init() was given a bare pointer to the window. The log
        // name and the font folders are not members of the fixture, so they are set back by hand
        // for whatever test runs next in the process.
        display_.reset();
        window_.reset();
        CAppLog::SetLogFileName("");
        platform::SetFontFolders({"res/Fonts"});
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string &name, const std::string &text)
    {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before anything reads the file.
        std::ofstream(root_ / "res" / name, std::ios::binary) << text;
    }
    void Frame()
    {
        display_->Render();
        ASSERT_TRUE(display_->Device()->Device()->ReadBackBuffer(rgba_, &width_, &height_));
    }
    // Valid only after Frame() has filled rgba_. Pixels are four bytes in rows of width_, red
    // first, and come back as 0xRRGGBB: at width 1024, point (105, 105) starts at byte
    // (105*1024+105)*4 = 430500.
    uint32_t At(int x, int y) const
    {
        const uint8_t *p = &rgba_[(size_t(y) * width_ + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    std::filesystem::path root_;
    // Declared before window_, which is constructed with it, so that it is also destroyed after
    // the window.
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    std::vector<uint8_t> rgba_;
    int width_ = 0, height_ = 0;
};

} // namespace

TEST_F(PanePixelTest, FrameFillAndCaptionReachTheBackBuffer)
{
    auto *frame = new CFramePane(display_.get());
    frame->LoadFromIni("Win");
    frame->SetFadeStep(255); // opaque from the first frame
    frame->SetCaption("Caption");
    // The four numbers are edges, not a size: left 130, top 180, right 470, bottom 260. The inBox
    // check below uses the same four.
    auto *text = new CDlgTextPane(display_.get(), 130, 180, 470, 260, 1, 1);
    ASSERT_NE(text->LoadFromIniAndWrap("Static text", nullptr, "Text", 0), nullptr);
    display_->AddPane(frame);
    display_->AddPane(text); // drawn after the frame (layer 1)
    Frame();

    // Each probe sits inside one part: the corner spans x 100 to 115, the title y 100 to 131, the
    // left side x 100 to 107, the right side x 492 to 499 and the bottom y 292 to 299.
    EXPECT_EQ(At(105, 105), kTitle & 0xFFFFFF) << "title corner";
    EXPECT_EQ(At(300, 110), kTitle & 0xFFFFFF) << "stretched title";
    EXPECT_EQ(At(103, 200), kBorder & 0xFFFFFF) << "left side";
    EXPECT_EQ(At(496, 200), kBorder & 0xFFFFFF) << "right side";
    EXPECT_EQ(At(300, 296), kBorder & 0xFFFFFF) << "bottom";
    EXPECT_EQ(At(300, 150), 0x008000u) << "fill";
    EXPECT_EQ(At(90, 150), 0x000040u) << "outside: the clear colour";

    // The caption: lighter pixels right of centre in the title row, none on
    // its left end.
    int lit = 0, litLeft = 0;
    // The title art has green 0x30, so a green above 0x60 can only come from the caption's glyphs;
    // faint edge pixels are not counted. x=300 is the middle of the frame.
    for (int y = 100; y < 132; ++y)
        for (int x = 100; x < 500; ++x)
            if (At(x, y) != (kTitle & 0xFFFFFF) && (At(x, y) >> 8 & 0xFF) > 0x60) {
                ++lit;
                litLeft += x < 300;
            }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(litLeft, 0);

    // The static text: yellow glyphs over the fill, inside its box only.
    int yellow = 0, outside = 0;
    // The scan reaches 10 pixels beyond the text box on each side, so a glyph that spills over is
    // counted as outside. The fill has no red and cannot pass for yellow.
    for (int y = 170; y < 270; ++y)
        for (int x = 120; x < 480; ++x) {
            uint32_t c = At(x, y);
            if ((c >> 16) > 0xA0 && (c >> 8 & 0xFF) > 0xA0 && (c & 0xFF) < 0x60) {
                bool inBox = x >= 130 && x < 470 && y >= 180 && y < 260;
                (inBox ? yellow : outside) += 1;
            }
        }
    EXPECT_GT(yellow, 30);
    EXPECT_EQ(outside, 0);

    // The test deletes the panes itself, and does so before TearDown destroys the display they
    // were constructed with.
    delete text;
    delete frame;
}
