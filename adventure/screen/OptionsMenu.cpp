// The options menu of the adventure screen (OptionsMenu.h).

#include "adventure/screen/OptionsMenu.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "ui/RootPane.h"
#include "ui/controls/ListControl.h"
#include "ui/dialogs/MessageBox.h"
#include "views/dialogs/CreditsDlg.h"

#include <string>

namespace {

constexpr int kMusicOffEntry = IDS_ADVENTURE_MUSICOFF;
constexpr int kMusicOnEntry = IDS_ADVENTURE_MUSICON;

const char *Entry(int entry)
{
    // A missing string becomes an empty one, so callers can pass the result on without a null
    // test.
    const char *text = CDisplay::GetString(entry);
    return text ? text : "";
}

} // namespace

COptionsMenu::COptionsMenu(CDisplay *display, CPane *owner, int creditsId)
    : m_display(display), m_owner(owner), m_creditsId(creditsId)
{}

COptionsMenu::~COptionsMenu() { CloseCredits(); }

// Returns 1 for an item dealt with here. kSave, kLoad and kMusic fall to the default and return 0,
// which leaves them to the caller; without a display every item returns 0.
int COptionsMenu::OnCommand(int item)
{
    CRootPane *root = m_owner ? m_owner->Root() : nullptr;
    if (!m_display)
        return 0;
    switch (item) {
    case kOpen: {
        CIniFile *app = m_display->AppIni();
        if (root)
            root->ShowPopupMenu("OptionsMenu", app->GetInt("OptionsMenu", "X", 800),
                                app->GetInt("OptionsMenu", "Y", 600));
        // Has to follow ShowPopupMenu, because the music row is looked up in the popup the root
        // has open.
        UpdateMusicRow();
        return 1;
    }
    case kAbout: {
        const std::string text = std::string(m_display->Description()) + "\r\nv " + m_display->Version();
        ShowBox(text.c_str(), Entry(IDS_ADVENTURE_ABOUT));
        return 1;
    }
    case kCredits: OpenCredits(); return 1;
    case kPlayChess: ShowBox("<Insert chess game here>", "Play Chess..."); return 1;
    default: return 0;
    }
}

void COptionsMenu::UpdateMusicRow()
{
    CRootPane *root = m_owner ? m_owner->Root() : nullptr;
    // The cast gives null when no popup is open or the open one is not a list. A list without a
    // kMusic row is caught by the row test below.
    auto *menu = root ? dynamic_cast<CListControl *>(root->PopupMenuPane()) : nullptr;
    if (!menu || !m_display)
        return;
    const int row = menu->FindRowIndex(kMusic);
    if (row >= 0)
        menu->SetCellText(row, 0, Entry(m_display->IsMusicOn() ? kMusicOffEntry : kMusicOnEntry));
}

void COptionsMenu::ShowBox(const char *text, const char *caption)
{
    if (CRootPane *root = m_owner ? m_owner->Root() : nullptr)
        root->ShowMessageBox(m_owner, text, caption, CMessageBox::kOk, CMessageBox::kNoNotify);
}

void COptionsMenu::OpenCredits()
{
    // Closing first keeps to one credits window. The new one stays in a local until Create
    // succeeds, so after a failure m_credits is empty and nothing was added to the display.
    CloseCredits();
    auto credits = MakePane<CCreditsDlg>(m_display, m_owner);
    if (!credits->Create("Credits", m_creditsId, m_display->AppIni()))
        return;
    credits->CentreOnScreen();
    credits->SetOpacity(255);
    // The member owns the window before the display gets its pointer; from here on `credits` has
    // been moved from and must not be used.
    m_credits = std::move(credits);
    m_display->AddPane(m_credits.get());
    if (CRootPane *root = m_owner ? m_owner->Root() : nullptr)
        root->Activate(m_credits.get());
}

void COptionsMenu::CloseCredits() { m_credits.reset(); }
