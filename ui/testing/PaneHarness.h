#pragma once

// A display without a window for tests of panes.
//
// The harness makes a scratch game folder with an application INI (fonts
// of fixed metrics: every font section names "Courier New", which the
// platform serves with a monospaced face, so a text's width is its length
// times one advance), a user INI and whatever files a test writes; it
// initialises a CDisplay headless over a recording backend with a CRootPane,
// whose clock, key state and beep the test controls. Input goes through
// the root pane's routing exactly as window input would; Pump delivers the
// notification queue. Any panes the test still owns must be deleted before
// the harness goes.
//
//   PaneHarness h;                        // or h(PaneHarness::Options{...})
//   auto *pane = new CFramePane(h.Display());
//   h.Display()->AddPane(pane);
//   h.Click(100, 20);
//   h.Pump();
//   h.Advance(250);                       // the clock
//   h.Tick();                             // one frame tick (and a frame drawn)

#include "display/Display.h"
#include "platform/DrawBackend.h"
#include "ui/Pane.h"
#include "ui/RootPane.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A pane that records what it receives (a parent in tests).
class CRecordingPane : public CPane {
public:
    explicit CRecordingPane(CDisplay *display, int consume = 0) : CPane(display), m_consume(consume) {}
    int ReceiveEvent(const PaneEvent &event) override
    {
        events.push_back(event);
        return m_consume;
    }
    // The events with one message number, in the order received.
    std::vector<PaneEvent> Received(int message) const;
    // True when an event (message, wParam, lParam) arrived.
    bool Got(int message, intptr_t wParam, intptr_t lParam) const;
    void SetConsume(int consume) { m_consume = consume; }

    std::vector<PaneEvent> events;

private:
    int m_consume;
};

// Delivers the display's notification queue until it is empty; -1 when it
// still has entries after `maxPasses` passes (a delivery loop), else the
// number of passes.
int DeliverQueue(CDisplay &display, int maxPasses = 100);

class PaneHarness {
public:
    struct Options {
        // Sections added to the default application INI.
        std::string appIni;
        // Text of User.ini (the default keeps the first start quiet).
        std::string userIni = "[User]\nName=Player\n[3dSettings]\nmultisample=1\n";
        int width = 1024, height = 768;
    };
    // One picture of a generated sheet: a frame of `border` colour around a
    // `fill` colour, `w` x `h` pixels; colours are 0xAARRGGBB.
    struct SheetImage {
        std::string name;
        int w = 0, h = 0;
        uint32_t fill = 0xFFFFFFFF;
        uint32_t border = 0;
        int borderWidth = 0;
    };

    PaneHarness();
    explicit PaneHarness(Options options);
    ~PaneHarness();
    PaneHarness(const PaneHarness &) = delete;
    PaneHarness &operator=(const PaneHarness &) = delete;

    CDisplay *Display() { return m_display.get(); }
    CRootPane *Root() { return m_root; }
    platform::RecordingBackend &Backend() { return m_backend; }
    // The scratch folder's "res" (absolute).
    std::string ResFolder() const;

    // ---- files (names as the game writes them: "Interface\X.ini")
    void WriteFile(const std::string &name, const std::string &text);
    // A PNG with the images side by side and its sheet INI (images named as
    // given). Call before anything loads the sheet.
    void WriteSheet(const std::string &sheetIni, const std::string &png, const std::vector<SheetImage> &images);
    // Parses an INI text as a layout file of the scratch folder.
    CIniFile *LoadIni(const std::string &name, const std::string &text);
    // The log written so far.
    std::string Log() const;

    // ---- the clock, keys and beeps the root pane sees
    uint32_t Now() const { return m_now; }
    void SetTime(uint32_t now) { m_now = now; }
    void Advance(uint32_t ms) { m_now += ms; }
    void HoldKey(int virtualKey, bool down);
    int Beeps() const { return m_beeps; }
    // The system cursor as the window reports it (client coordinates);
    // unknown until set.
    void SetSystemCursor(int x, int y);
    bool SystemCursorShown() const { return m_systemCursorShown; }

    // ---- input, routed by the root pane (positions in client coordinates,
    // which equal design coordinates unless the test changed the scale)
    void Send(int message, intptr_t wParam, intptr_t lParam);
    void MouseMove(int x, int y, bool leftHeld = false);
    void LButtonDown(int x, int y);
    void LButtonUp(int x, int y);
    void Click(int x, int y);
    void RButtonUp(int x, int y);
    // `notches` > 0: turned away from the user.
    void Wheel(int x, int y, int notches);
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    void Char(int character);
    // One frame tick with the current time (the hub also draws a frame).
    void Tick();
    // Ticks every `stepMs` until `ms` have passed.
    void Run(uint32_t ms, uint32_t stepMs = 10);

    // Delivers the notification queue until it is empty; -1 when it still
    // has entries after `maxPasses` passes (a delivery loop), else the
    // number of passes.
    int Pump(int maxPasses = 100);

private:
    std::filesystem::path m_root_dir;
    platform::RecordingBackend m_backend;
    std::unique_ptr<CDisplay> m_display;
    CRootPane *m_root = nullptr;
    uint32_t m_now = 1000;
    std::set<int> m_keys;
    int m_beeps = 0;
    bool m_cursorKnown = false;
    int m_cursorX = 0, m_cursorY = 0;
    bool m_systemCursorShown = true;
};
