// The game views' bar with the game's own data and fonts on the real
// device: every text its status lines show stands whole in its line, clear
// of the other line and of the buttons, in a window of the game's own size
// and in a small one. VORNAL_STATUS_DUMP=folder keeps a PNG of each text.

#include "display/DX8Vars.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "platform/GLDevice.h"
#include "platform/PngWriter.h"
#include "ui/TextPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/testing/GameWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The longest name the game lets a player or an opponent be given (the
// opponent editor's name field takes 24 letters).
const char *const kLongName = "Wilhelmina Montgomery Wu";

std::string Entry(int entry)
{
    const char *text = CDisplay::GetString(entry);
    return text ? text : "";
}

std::string ToMove(const std::string &name)
{
    std::string text = Entry(IDS_VIEW_TOMOVE);
    if (size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

struct Shown {
    std::string text;
    int line;
};

// What the single-player view writes into the two lines: the end of a game
// or whose move it is in the first, a notice beside a move in the second.
std::vector<Shown> StatusTexts()
{
    std::vector<Shown> texts;
    for (int entry :
         {IDS_RESULT_WHITEMATES, IDS_VIEW_BLACKMATES, IDS_RESULT_STALEMATE, IDS_RESULT_DRAWMATERIAL,
          IDS_RESULT_DRAWREPETITION, IDS_RESULT_DRAW100MOVES, IDS_RESULT_DRAW50MOVES, IDS_RESULT_WHITEOUTOFTIME,
          IDS_RESULT_BLACKOUTOFTIME, IDS_RESULT_WHITERESIGNS, IDS_RESULT_BLACKRESIGNS, IDS_RESULT_DRAWAGREED})
        texts.push_back({Entry(entry), 0});
    texts.push_back({ToMove(kLongName), 0});
    texts.push_back({ToMove("Player"), 0});
    for (int entry : {IDS_VIEW_HINTSEARCH, IDS_VIEW_GOINGTHROUGH, IDS_VIEW_THINKING, IDS_VIEW_PAUSED, IDS_VIEW_CHECK,
                      IDS_VIEW_DRAWOFFERED, IDS_VIEW_NOENGINE})
        texts.push_back({Entry(entry), 1});
    return texts;
}

struct WindowSize {
    int width, height;
};

} // namespace

TEST(StatusLine, EveryTextStandsWholeInItsLineInAWindowOfTheGamesSizeAndInASmallOne)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
    const char *dump = std::getenv("VORNAL_STATUS_DUMP");
    // The frame is laid out in design units and scaled into the window, so a
    // small window shrinks the picture and leaves the room of each text as it is.
    for (const WindowSize size : {WindowSize{1024, 768}, WindowSize{640, 480}}) {
        const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(where);
        const auto root = scratch::MakeTempGameFolder("status");
        platform::MessagePump pump;
        std::unique_ptr<platform::Window> window;
        std::unique_ptr<CDisplay> display;
        ASSERT_NO_FATAL_FAILURE(scratch::OpenGameWindow(root, "[3dSettings]\nmultisample=0\n32bit_color=1\n", "status",
                                                        pump, window, display, {}, {}, size.width, size.height));
        auto *panel = new CButtonPanel(display.get());
        ASSERT_EQ(panel->LoadFromIni(nullptr, "SinglePlayerPanel"), 1);
        display->AddPane(panel);
        ASSERT_FALSE(panel->Children().empty());
        int buttonsLeft = display->Width();
        for (CPane *button : panel->Children())
            buttonsLeft = std::min(buttonsLeft, button->X());

        CTextPane *lines[2] = {panel->StatusLine(0), panel->StatusLine(1)};
        ASSERT_TRUE(lines[0] && lines[1] && lines[0]->TextElement() && lines[1]->TextElement());
        for (CTextPane *line : lines) {
            EXPECT_LE(line->X() + line->Width(), buttonsLeft) << "a line runs under the buttons";
            EXPECT_GE(line->Y(), panel->Y());
            EXPECT_LE(line->Y() + line->Height(), panel->Y() + panel->Height());
        }
        int n = 0;
        for (const Shown &shown : StatusTexts()) {
            ASSERT_FALSE(shown.text.empty());
            CTextPane *line = lines[shown.line];
            panel->SetStatusText(shown.text.c_str(), shown.line);
            scratch::RunFrames(pump, *display, 1);
            int width = 0, height = 0;
            line->MeasureBox(shown.text, 4 * display->Width(), &width, &height);
            EXPECT_GT(width, 0) << shown.text;
            EXPECT_LE(width, line->Width()) << "\"" << shown.text << "\" is cut";
            // The first line's text stays on its row, above the second line.
            if (shown.line == 0)
                EXPECT_LE(line->Y() + height, lines[1]->Y()) << shown.text;
            else
                EXPECT_LE(line->Y() + height, line->Y() + line->Height()) << shown.text;
            if (dump) {
                std::vector<uint8_t> rgba;
                int w = 0, h = 0;
                if (display->Device()->Device()->ReadBackBuffer(rgba, &w, &h))
                    platform::WritePng(std::string(dump) + "/status-" + where + "-" + std::to_string(n) + ".png", rgba,
                                       w, h, true);
            }
            panel->SetStatusText("", shown.line);
            ++n;
        }
        display->RemovePane(panel);
        delete panel;
        scratch::CloseGameWindow(root, window, display);
    }
}
