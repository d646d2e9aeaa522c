/*
 * Shows the opening pages, a logo and then a book page that fades in, and tells the parent when
 * they are over. SetState is where a page changes: it destroys the old page's elements and creates
 * the new one's. Input reaches it through Next, while Draw paints the current page and moves the
 * fade on by the clock. Create must run first, since it supplies the INI file from which the pages
 * are built.
 */
#include "views/screens/IntroScreen.h"

#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/TextDX8.h"
#include "platform/Messages.h"
#include "platform/TextLayout.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"

#include <algorithm>

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kStoryFormat = DT_CENTER | DT_WORDBREAK;

} // namespace

// The screen takes the focus at once because it turns pages on WM_CHAR.
CIntroScreen::CIntroScreen(CDisplay *display) : CPane(display)
{
    SetType(kPaneIntroScreen);
    SetCanFocus(1);
    if (Root())
        Root()->SetFocus(this);
    if (display)
        display->SetClearColor(kBlack);
}

CIntroScreen::~CIntroScreen()
{
    if (m_display) {
        m_display->DeleteMP3(&m_bookMusic);
        // The book page sets the clear colour to white, so it is put back to black for whatever is
        // drawn next.
        m_display->SetClearColor(kBlack);
    }
    DeleteElements();
}

// Each pointer is cleared after its element is destroyed, so a second call does nothing and Draw,
// which tests the pointers, skips what is gone.
void CIntroScreen::DeleteElements()
{
    if (!m_display)
        return;
    for (CPictureDX8 **picture : {&m_logoPicture, &m_bookPicture}) {
        if (*picture)
            m_display->DestroyElement(*picture);
        *picture = nullptr;
    }
    for (CTextDX8 **text : {&m_storyText, &m_titleText}) {
        if (*text)
            m_display->DestroyElement(*text);
        *text = nullptr;
    }
}

// The INI pointer is kept and read again at later page changes, so the file must outlive them. The
// position is set before the first page because the pictures are placed at m_x, m_y.
int CIntroScreen::Create(CIniFile *ini)
{
    m_ini = ini;
    if (!ini)
        return 0;
    SetPosition(ini->GetInt("InstallTitleScreen", "X", 0), ini->GetInt("InstallTitleScreen", "Y", 0));
    SetPaneSize(ini->GetInt("InstallTitleScreen", "W", 0), ini->GetInt("InstallTitleScreen", "H", 0));
    m_logoFileName = ini->GetString("LogoAnimation", "filename", "");
    if (m_logoFileName.empty())
        return 0;
    SetState(kLogoPage);
    return 1;
}

// Only the file and the volume come from the INI here; loop is fixed at 0. The track is left
// unchanged when 0 is returned.
int CIntroScreen::LoadBookMusic(MusicTrack *track)
{
    const std::string named = m_ini ? m_ini->GetStringN("BookMusic", "Music", 0, "") : "";
    if (!track || named.empty())
        return 0;
    const char *path = m_ini->GetPath("BookMusic", "Music", 0, nullptr);
    track->file = path ? path : named;
    track->volume = m_ini->GetIntN("BookMusic", "Music", 1, -100);
    track->loop = 0;
    track->hold = -1;
    track->fadeDown = track->quiet = track->fadeUp = 0;
    track->player = nullptr;
    return 1;
}

CTextDX8 *CIntroScreen::MakeText(const char *text, const char *section)
{
    if (!m_display || !m_ini)
        return nullptr;
    const int x = m_ini->GetInt(section, "x", 0), y = m_ini->GetInt(section, "y", 0);
    const int w = m_ini->GetInt(section, "W", 0), h = m_ini->GetInt(section, "H", 0);
    const int r = m_ini->GetIntN(section, "Color", 0, 0), g = m_ini->GetIntN(section, "Color", 1, 0),
              b = m_ini->GetIntN(section, "Color", 2, 0);
    // Each part is cut to one byte so that it cannot spill into its neighbour: 255, 128, 0 gives
    // 0x00FF8000, and 256 would count as 0.
    const uint32_t colour = uint32_t(r & 255) << 16 | uint32_t(g & 255) << 8 | uint32_t(b & 255);
    CTextDX8 *element = nullptr;
    if (!m_display->CreateText(&element, m_ini, {x, y}, {w, h}, text ? text : "", colour, kStoryFormat, "StoryFont"))
        return nullptr;
    return element;
}

void CIntroScreen::SetState(int page)
{
    DeleteElements();
    // Without a display or an INI only the page number changes; even a page past the book then
    // posts no closing message.
    if (!m_display || !m_ini) {
        m_page = page;
        return;
    }
    switch (page) {
    case kLogoPage:
        m_display->CreatePicture(&m_logoPicture, m_ini, "App", "Logo", {m_x, m_y});
        m_page = kLogoPage;
        return;
    case kBookPage: {
        CIniFile *user = m_display->GetUserIni();
        // Music is off only when the setting is stored as 0; a missing user INI or a missing entry
        // leaves it on.
        m_display->SetMusicOn(user && user->GetInt("MainChooser", "Music", 1) == 0 ? 0 : 1);
        if (LoadBookMusic(&m_bookMusic))
            m_display->CreateMP3(&m_bookMusic);
        // The fade starts from here: Draw measures its first step from this tick and raises the
        // alpha from 0.
        m_fadeTick = Now();
        m_fadeAlpha = 0;
        m_display->SetClearColor(kWhite);
        m_display->CreatePicture(&m_bookPicture, m_ini, "App", "Book", {m_x, m_y});
        m_titleText = MakeText(CDisplay::GetString(kTitleEntry), "TitleStatic");
        const std::string story = m_ini->GetString("App", "BookText", "");
        const char *resolved = CDisplay::ResolveText(story.c_str());
        m_storyText = MakeText(CDlgTextPane::ConvertMarkup(resolved ? resolved : "").c_str(), "StoryStatic");
        // The new elements start out transparent, otherwise they would show at full strength until
        // the first fade step.
        for (CDisplayElement *e :
             {static_cast<CDisplayElement *>(m_bookPicture), static_cast<CDisplayElement *>(m_titleText),
              static_cast<CDisplayElement *>(m_storyText)})
            if (e)
                e->SetAlpha(0);
        m_page = kBookPage;
        return;
    }
    // Any page other than the logo and the book ends the intro. No elements exist by then, so Draw
    // paints nothing while the parent reacts.
    default:
        m_page = page;
        PostToParent(UM_MSGBOX_CLOSED, m_id, 0);
        return;
    }
}

void CIntroScreen::Next(int page) { SetState(page); }

int CIntroScreen::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case WM_CHAR:
        // A capital Z is swallowed without turning the page.
        if (event.wParam == 'Z')
            return 1;
        // A key or the left button goes from page 2 straight to 4, while the right button below
        // moves on by one, to 3.
        Next(m_page == 2 ? 4 : m_page + 1);
        return 1;
    case WM_LBUTTONUP: Next(m_page == 2 ? 4 : m_page + 1); return 0;
    case WM_RBUTTONUP: Next(m_page + 1); return 0;
    case platform::UM_PRIVATE_1224:
        // The side buttons of a mouse count as a key; the intro holds the
        // keyboard, so the key is its own.
        if (event.lParam == platform::WM_XBUTTONUP || event.lParam == platform::WM_XBUTTONDBLCLK)
            Post(this, WM_CHAR, 0, 0);
        return 0;
    default: return 0;
    }
}

void CIntroScreen::Draw(const DisplayRect &)
{
    // Each call moves the fade by one step at most, so slow drawing lengthens it. The cap makes
    // the last step land on 255 exactly, after which this block no longer runs.
    if (m_fadeAlpha < 255 && Now() - m_fadeTick > kFadeStepMs) {
        m_fadeAlpha = std::min(m_fadeAlpha + kFadeStep, 255);
        m_fadeTick = Now();
        for (CDisplayElement *e :
             {static_cast<CDisplayElement *>(m_bookPicture), static_cast<CDisplayElement *>(m_titleText),
              static_cast<CDisplayElement *>(m_storyText)})
            if (e)
                e->SetAlpha(m_fadeAlpha);
    }
    if (m_page == kLogoPage && m_logoPicture)
        m_logoPicture->Draw(nullptr);
    // The picture is drawn first and the title last, so the texts lie over the picture and the
    // title over the story where they overlap.
    if (m_page == kBookPage) {
        if (m_bookPicture)
            m_bookPicture->Draw(nullptr);
        if (m_storyText)
            m_storyText->Draw(nullptr);
        if (m_titleText)
            m_titleText->Draw(nullptr);
    }
}
