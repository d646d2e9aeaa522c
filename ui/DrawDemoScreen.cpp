// The drawing demonstration's screen.

#include "ui/DrawDemoScreen.h"

#include "app/AppLog.h"
#include "display/Display.h"
#include "ui/RootPane.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

CDrawDemoScreen::CDrawDemoScreen(CDisplay *display) : CPane(display) { SetCanFocus(1); }

// The demo's elements go with it, while the display lives.
CDrawDemoScreen::~CDrawDemoScreen() = default;

std::unique_ptr<CDrawDemoScreen> CDrawDemoScreen::Start(CDisplay *display, const CDrawDemo::Options &options)
{
    if (!display || !display->Elements())
        return nullptr;
    const char *tmp = std::getenv("TMPDIR");
    // The process id keeps the folders of two demos running at once apart.
    const std::string folder =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/vornal-draw-demo-" + std::to_string(getpid());
    auto screen = std::make_unique<CDrawDemoScreen>(display);
    screen->m_demo = std::make_unique<CDrawDemo>(*display->Elements(), folder);
    if (!screen->m_demo->Build(options))
        LogPrintf(kLogError, "CDrawDemo::Build, %d elements could not be made\n",
                  int(screen->m_demo->Failures().size()));
    screen->SetPosition(0, 0);
    screen->SetPaneSize(display->Width(), display->Height());
    screen->SetLayer(5);
    // The display gets a plain pointer; the returned unique_ptr keeps ownership, so the caller
    // must hold it for as long as the screen is shown.
    display->AddPane(screen.get());
    // ShowAlone is skipped when the display has no root pane; the screen is still returned.
    if (CRootPane *root = CRootPane::Of(display))
        root->ShowAlone(screen.get());
    return screen;
}

void CDrawDemoScreen::Draw(const DisplayRect &)
{
    // m_demo is null until Start sets it, so a screen made by the constructor alone draws nothing.
    if (m_visible && m_demo)
        m_demo->Draw(nullptr);
}
