/*
 * Runs a built-in credits text through a scrolling control and swaps it for a second panel on a
 * click. Create loads the layout, hands over the text, sizes the strips and starts with the panel
 * locked hidden. After that ReceiveEvent reads the text's own hidden state to learn which side is
 * up. No member records it, so the text, the strips and the panel have to be switched together.
 */
#include "views/dialogs/CreditsDlg.h"

#include "display/Display.h"
#include "display/StringIds.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/PicturePane.h"
#include "ui/controls/SmoothScroll.h"

namespace {

// Thirteen empty lines first, so the text rises into view from below; then
// a role a group, its people beneath, the groups an empty line apart.
const char *const kCredits = "\n\n\n\n\n\n\n\n\n\n\n\n\n"
                             "Vornal Chess\n"
                             "The Vornal Chess team\n"
                             "\n"
                             "Game design\n"
                             "The Vornal Chess team\n"
                             "\n"
                             "Programming\n"
                             "The game's engineers\n"
                             "\n"
                             "The chess engine Ostrel\n"
                             "The engine's engineers\n"
                             "\n"
                             "Pictures, pieces and boards\n"
                             "Drawn in code and rendered with Blender\n"
                             "\n"
                             "Music and sounds\n"
                             "Made with SoX\n"
                             "\n"
                             "Lessons and adventures\n"
                             "The game's writers\n"
                             "\n"
                             "Famous games\n"
                             "The players whose games are shown\n"
                             "\n"
                             "Made with\n"
                             "SDL2 and SDL2_mixer\n"
                             "OpenGL (Mesa)\n"
                             "FreeType\n"
                             "libpng, libjpeg and zlib\n"
                             "The Liberation fonts\n"
                             "\n"
                             "Tested against\n"
                             "Stockfish, Fairy-Max and Phalanx\n"
                             "pgn-extract\n"
                             "\n"
                             "Thanks to\n"
                             "Everyone who plays\n";

} // namespace

CCreditsDlg::CCreditsDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

CCreditsDlg::~CCreditsDlg() = default;

const char *CCreditsDlg::Text() { return kCredits; }

// Cuts before the second point: in "1.10.3" the points are at 1 and 4, so the first four
// characters, "1.10", remain. A null version gives an empty text.
std::string CCreditsDlg::ShortVersion(const char *version)
{
    const std::string text = version ? version : "";
    const size_t first = text.find('.');
    const size_t second = first == std::string::npos ? std::string::npos : text.find('.', first + 1);
    return second == std::string::npos ? text : text.substr(0, second);
}

int CCreditsDlg::Create(const char *section, int id, CIniFile *ini)
{
    if (!LoadControls(section, id, nullptr, ini) || GetControlCount() == 0)
        return 0;
    if (const char *caption = CDisplay::GetString(IDS_POPTXT_ABOUT))
        SetCaption(caption);
    // The INI passed in takes precedence over the application's. With neither, the strip sizes
    // below fall back to 0.
    CIniFile *app = ini ? ini : (m_display ? m_display->AppIni() : nullptr);
    if (auto *scroll = GetControlAs<CSmoothScroll>(kTextId))
        scroll->SetText(app, kCredits);
    // One size serves both strips, the width read from one section and the height from the other.
    const int width = app ? app->GetInt("TopGradate", "w", 0) : 0;
    const int height = app ? app->GetInt("BotGradate", "h", 0) : 0;
    for (int strip : {kTopStripId, kBottomStripId})
        if (auto *picture = GetControlAs<CPicturePane>(strip))
            picture->SetPictureSize(width, height);
    // Exactly one side may be up at the start, because the first click takes the visible text to
    // mean that the panel is hidden.
    if (CPane *panel = GetControl(kPanelId))
        panel->LockHidden(1);
    if (auto *version = GetControlAs<CDlgTextPane>(kVersionId); version && m_display)
        version->AppendText(
            (std::string(m_display->Description()) + " v " + ShortVersion(m_display->Version())).c_str());
    return 1;
}

int CCreditsDlg::ReceiveEvent(const PaneEvent &event)
{
    // A command from either side swaps them, so the same branch works in both directions; a
    // command whose lParam is 0 is left to the base class alone.
    if (event.message == UM_COMMAND && event.lParam != 0 && (event.wParam == kPanelId || event.wParam == kTextId)) {
        CPane *text = GetControl(kTextId);
        // Read once before the loop, since the loop changes the very state it asks about. With the
        // credits up, the text and strips are locked and the panel is released; the next click
        // finds the text locked and does the reverse. Without a text control the answer is false,
        // which keeps the panel hidden.
        const bool creditsShown = text && !text->IsLockedHidden();
        for (int id : {int(kTextId), int(kTopStripId), int(kBottomStripId)})
            if (CPane *part = GetControl(id))
                part->LockHidden(creditsShown ? 1 : 0);
        if (CPane *panel = GetControl(kPanelId))
            panel->LockHidden(creditsShown ? 0 : 1);
    }
    return CDialog::ReceiveEvent(event);
}
