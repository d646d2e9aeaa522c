/*
 * Builds a throwaway game folder and runs a headless display on it, with the clock, keys, cursor
 * and beeps answered from the harness's own fields. The write helpers put INI files and picture
 * sheets into that folder. Send and its wrappers hand an event to the display at once but leave
 * posted notifications in the queue until Pump or Run delivers them. The log name and the font
 * folders are set for the whole process, so the destructor sets them again.
 */
#include "ui/testing/PaneHarness.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/Messages.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Fonts of fixed metrics: "Courier New" is served by a monospaced face.
const char *const kBaseAppIni = "[App]\n"
                                "width=%W%\n"
                                "height=%H%\n"
                                "[Font1]\nface=Courier New\nheight=14\nweight=400\n"
                                "[ButtonFont]\nface=Courier New\nheight=16\nweight=700\n"
                                "[CaptionFont]\nface=Courier New\nheight=18\nweight=700\n"
                                "[StaticText]\nColor=255,255,255\nFont=Font1\nFormat=DT_WORDBREAK\n";

std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// INI names may separate folders with backslashes: "ui\a.ini" becomes ui/a.ini under the res
// folder.
std::filesystem::path LocalPath(const std::filesystem::path &res, std::string name)
{
    for (char &c : name)
        if (c == '\\')
            c = '/';
    return res / name;
}

} // namespace

std::vector<PaneEvent> CRecordingPane::Received(int message) const
{
    std::vector<PaneEvent> out;
    for (const PaneEvent &e : events)
        if (e.message == message)
            out.push_back(e);
    return out;
}

bool CRecordingPane::Got(int message, intptr_t wParam, intptr_t lParam) const
{
    for (const PaneEvent &e : events)
        if (e.message == message && e.wParam == wParam && e.lParam == lParam)
            return true;
    return false;
}

PaneHarness::PaneHarness() : PaneHarness(Options{}) {}

PaneHarness::PaneHarness(Options options)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "vcpanesXXXXXX").string();
    // mkdtemp writes the folder's final name over the six X characters, so it needs the string's
    // own writable buffer.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a scratch folder");
    m_root_dir = tmpl;
    std::filesystem::create_directories(m_root_dir / "res");
    // The log and fonts are redirected before the display starts, so that its start already uses
    // them.
    CAppLog::SetLogFileName((m_root_dir / "log.txt").string());
    platform::SetFontFolders({VC_SOURCE_DIR "/res/Fonts"});

    std::string app =
        Replace(Replace(kBaseAppIni, "%W%", std::to_string(options.width)), "%H%", std::to_string(options.height));
    // The test's own text follows the base settings, so it can add sections without repeating the
    // fonts and the size.
    WriteFile("VornalChess.ini", app + options.appIni);
    WriteFile("User.ini", options.userIni);

    RootPaneServices services;
    // These functions read the harness's fields at each call, so a test can change the time or the
    // keys while the display runs.
    services.tickCount = [this] { return m_now; };
    services.isKeyDown = [this](int key) { return m_keys.count(key) != 0; };
    services.messageBeep = [this] { ++m_beeps; };
    services.cursorInClient = [this](int *x, int *y) {
        // Until SetSystemCursor is called the position counts as unknown, and x and y are left
        // untouched.
        if (!m_cursorKnown)
            return false;
        *x = m_cursorX, *y = m_cursorY;
        return true;
    };
    services.showSystemCursor = [this](bool shown) { m_systemCursorShown = shown; };
    // The scratch window sits at the screen's corner.
    services.screenToClient = [](int *, int *) {};

    m_display = std::make_unique<CDisplay>();
    m_display->SetRootPaneFactory(CRootPane::Factory(services));
    if (m_display->InitHeadless("VornalChess.ini", ResFolder().c_str(), &m_backend) != 0)
        throw std::runtime_error("the headless display did not start");
    m_root = CRootPane::Of(m_display.get());
}

PaneHarness::~PaneHarness()
{
    // The display goes first: its root pane holds functions that use this object, and its files
    // lie in the folder removed below.
    m_display.reset();
    CAppLog::SetLogFileName("");
    platform::SetFontFolders({"res/Fonts"});
    // A folder that cannot be removed is ignored, since an exception must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root_dir, ignored);
}

std::string PaneHarness::ResFolder() const { return (m_root_dir / "res").string(); }

void PaneHarness::WriteFile(const std::string &name, const std::string &text)
{
    std::filesystem::path p = LocalPath(m_root_dir / "res", name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Lays the images in one row with an empty column after each. Images 10 and 20 wide make a sheet
// 32 wide; the second has l=11 and r=30, because the right and bottom edges written to the INI are
// inclusive. An empty list still gives a sheet of one pixel.
void PaneHarness::WriteSheet(const std::string &sheetIni, const std::string &png, const std::vector<SheetImage> &images)
{
    int width = 0, height = 1;
    for (const SheetImage &i : images) {
        width += i.w + 1;
        height = std::max(height, i.h);
    }
    platform::Image sheet(std::max(width, 1), height, 0);
    std::string text = "[Description]\nfilename=" + png + "\n";
    int x = 0;
    for (const SheetImage &i : images) {
        for (int py = 0; py < i.h; ++py)
            for (int px = 0; px < i.w; ++px) {
                // A border width of 0 makes no pixel an edge; a width of 1 in an image 10 wide
                // takes columns 0 and 9.
                bool edge =
                    px < i.borderWidth || py < i.borderWidth || px >= i.w - i.borderWidth || py >= i.h - i.borderWidth;
                sheet.At(x + px, py) = edge ? i.border : i.fill;
            }
        text += "[" + i.name + "]\nl=" + std::to_string(x) + "\nt=0\nr=" + std::to_string(x + i.w - 1) +
                "\nb=" + std::to_string(i.h - 1) + "\n";
        x += i.w + 1;
    }
    // The PNG lies beside its sheet INI.
    std::filesystem::path ini = LocalPath(m_root_dir / "res", sheetIni);
    // The folder is needed already for the PNG, which is saved before WriteFile would create it.
    std::filesystem::create_directories(ini.parent_path());
    platform::SavePng(sheet, (ini.parent_path() / png).string());
    WriteFile(sheetIni, text);
}

CIniFile *PaneHarness::LoadIni(const std::string &name, const std::string &text)
{
    WriteFile(name, text);
    return m_display->LoadIni(name.c_str(), ResFolder().c_str(), 0);
}

std::string PaneHarness::Log() const
{
    // A log that does not exist yet reads as an empty string.
    std::ifstream in(m_root_dir / "log.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// This changes only what the root pane is told when it asks for a key's state; no event is sent.
// KeyDown and KeyUp do the reverse, so a test of a key combination may need both.
void PaneHarness::HoldKey(int virtualKey, bool down)
{
    if (down)
        m_keys.insert(virtualKey);
    else
        m_keys.erase(virtualKey);
}

void PaneHarness::SetSystemCursor(int x, int y)
{
    m_cursorKnown = true;
    m_cursorX = x;
    m_cursorY = y;
}

void PaneHarness::Send(int message, intptr_t wParam, intptr_t lParam)
{
    PaneEvent event{message, wParam, lParam};
    m_display->ReceiveEvent(&event);
}

void PaneHarness::MouseMove(int x, int y, bool leftHeld)
{
    Send(WM_MOUSEMOVE, leftHeld ? platform::MK_LBUTTON : 0, PackPoint(x, y));
}

void PaneHarness::LButtonDown(int x, int y) { Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, PackPoint(x, y)); }

void PaneHarness::LButtonUp(int x, int y) { Send(WM_LBUTTONUP, 0, PackPoint(x, y)); }

void PaneHarness::Click(int x, int y)
{
    MouseMove(x, y);
    LButtonDown(x, y);
    LButtonUp(x, y);
}

void PaneHarness::RButtonUp(int x, int y) { Send(WM_RBUTTONUP, 0, PackPoint(x, y)); }

// The notches go into the high word as a signed 16-bit number. With the usual delta of 120, one
// notch of -1 is -120, or 0xFF88, and gives 0xFF880000; the unsigned casts keep the sign from
// spreading further.
void PaneHarness::Wheel(int x, int y, int notches)
{
    // The wheel reports screen coordinates (here equal to client ones).
    intptr_t w = intptr_t(uint32_t(uint16_t(int16_t(notches * platform::WHEEL_DELTA))) << 16);
    Send(WM_MOUSEWHEEL, w, PackPoint(x, y));
}

void PaneHarness::KeyDown(int virtualKey) { Send(WM_KEYDOWN, virtualKey, 0); }

void PaneHarness::KeyUp(int virtualKey) { Send(WM_KEYUP, virtualKey, 0); }

void PaneHarness::Char(int character) { Send(WM_CHAR, character, 0); }

// Sends the present time without moving it, so two calls in a row carry the same tick count.
void PaneHarness::Tick() { Send(WM_TIMER, intptr_t(m_now), 0); }

void PaneHarness::Run(uint32_t ms, uint32_t stepMs)
{
    // The clock moves before the tick that carries it, and each step's notifications arrive before
    // the next step. The step must be above 0, and the last one may run past the time asked for.
    for (uint32_t passed = 0; passed < ms; passed += stepMs) {
        Advance(stepMs);
        Tick();
        Pump();
    }
}

// Returns the number of passes it took: 0 for an empty queue, or -1 when messages are still
// waiting after the last one. The limit ends the loop even when handlers keep posting new
// messages.
int DeliverQueue(CDisplay &display, int maxPasses)
{
    CMessageQueue &queue = display.Queue();
    for (int pass = 1; pass <= maxPasses; ++pass) {
        if (queue.Size() == 0)
            return pass - 1;
        queue.Dispatch();
    }
    // A queue emptied by the very last pass is noticed only here, because the loop tests the size
    // before each dispatch.
    return queue.Size() == 0 ? maxPasses : -1;
}

int PaneHarness::Pump(int maxPasses) { return DeliverQueue(*m_display, maxPasses); }
