/*
 * Builds a command bar from an INI section, lays its buttons out and passes events between them
 * and the parent pane. LoadFromIni has to succeed first: it keeps the INI that later AddButton
 * calls read, and places the middle picture that Layout measures from. The buttons are child
 * panes, while the three pictures and two status panes are members and are drawn separately. Code
 * that changes the child list through AddButton must run Layout afterwards, as the callers here
 * do. Ticks and mouse messages go down to the buttons, and their click notices come back as
 * UM_COMMAND.
 */
#include "ui/controls/ButtonPanel.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "ui/IniValues.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"

CButtonPanel::CButtonPanel(CDisplay *display)
    : CPane(display), m_left(nullptr, {display}), m_right(nullptr, {display}), m_stretch(nullptr, {display})
{
    SetType(kPaneButtonPanel);
}

// The status panes are not in the child list, so they are deleted here. The INI is only borrowed
// and has to outlive the panel's use of it.
CButtonPanel::~CButtonPanel()
{
    delete m_status0;
    delete m_status1;
}

int CButtonPanel::LoadFromIni(CIniFile *ini, const char *section)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    // Kept because buttons added later read their sections from this INI, not only those loaded
    // now.
    m_ini = ini;
    if (!ini || !m_display)
        return 0;
    // Loads one picture, or returns an empty pointer when the key is absent or the picture cannot
    // be made. A width above 0 stretches it to that width at its own height; 0 keeps its natural
    // size.
    auto make = [&](const char *key, int width) {
        ElementPtr<CPictureDX8> picture(nullptr, {m_display});
        CPictureDX8 *p = nullptr;
        if (ini->GetValue(section, key))
            m_display->CreatePicture(&p, ini, section, key, {0, 0});
        picture.reset(p);
        if (picture && width > 0) {
            picture->SetDrawMode(1);
            picture->SetSize(width, picture->GetHeight());
        }
        return picture;
    };
    m_left = make("leftPanel", 0);
    m_right = make("rightPanel", 0);
    if (!m_left || !m_right)
        return 0;
    const int designWidth = m_display->Width(), designHeight = m_display->Height();
    // The middle fills what the ends leave: with a display 800 wide and ends of 320 and 40, it
    // becomes 440 wide and starts at x 320. Both ends must therefore be loaded before it.
    m_stretch = make("stretchPanel", designWidth - m_left->GetWidth() - m_right->GetWidth());
    if (!m_stretch)
        return 0;
    const int y = designHeight - m_left->GetHeight();
    SetPosition(0, y);
    m_left->SetPos(0, y);
    m_right->SetPos(designWidth - m_right->GetWidth(), y);
    m_stretch->SetPos(m_left->GetX() + m_left->GetWidth(), y);
    // Comes after the stretch picture is placed, since Layout takes the buttons' positions from
    // it.
    LoadButtons(ini, section);

    // The status lines stand in the left end's recessed window, one row
    // each across its whole width: the first on the upper row (its pane
    // reaches down over the lower one, so a text made to wrap takes both),
    // the second on the lower row.
    CIniFile *app = m_display->AppIni();
    // A second load replaces the panes of the first, so the old ones go before the pointers are
    // overwritten.
    delete m_status0;
    delete m_status1;
    // For a left picture 60 high at y 540 the bottom is 596, the first line's pane starts at 548
    // and the second's at 565.
    const int bottom = y + m_left->GetHeight() - kStatusBottomMargin;
    m_status0 = new CTextPane(m_display, kStatusLeft, y + kStatusTop, kStatusRight, bottom, kButtonLayer, 0);
    m_status0->CreateText("", 0xFFFFFF, 0, app, "Font1", 0);
    m_status1 =
        new CTextPane(m_display, kStatusLeft, y + kStatusTop + kStatusRow, kStatusRight, bottom, kButtonLayer, 0);
    m_status1->CreateText("", 0xFFFFFF, 0, app, "Font1", 0);
    SetPaneSize(designWidth, m_left->GetHeight());
    return 1;
}

// Replaces the present buttons with those of the section; a null INI keeps the one already stored.
// A button that cannot be built is skipped and the numbering goes on, so the result is 1 even when
// none was made.
int CButtonPanel::LoadButtons(CIniFile *ini, const char *section)
{
    DeleteAllChildren();
    if (ini)
        m_ini = ini;
    for (int n = 0; n < 100 && m_ini; ++n) {
        std::string key = "Button" + std::to_string(n);
        // Field 1 of the value names the button's section and field 0 is its id, 0 when not given.
        std::string buttonSection = m_ini->GetStringN(section, key.c_str(), 1, "");
        if (buttonSection.empty())
            break;
        AddButton(nullptr, buttonSection.c_str(), m_ini->GetIntN(section, key.c_str(), 0, 0), -1);
    }
    Layout();
    return 1;
}

// Does not lay the row out, so that a caller adding several buttons can do it once. On failure the
// out pointer is left untouched.
int CButtonPanel::AddButton(CButton **out, const char *section, int id, int position)
{
    auto *button = new CButton(m_display, m_ini, section);
    // A button without a picture for its up state is not usable and is thrown away before it joins
    // the children.
    if (!button->StatePicture(CButton::kUp)) {
        delete button;
        return 0;
    }
    button->SetId(id);
    button->SetParent(this);
    // A tooltip may name a string-table entry with '@'.
    std::string tip = m_ini ? IniText(m_ini, section, "ToolTip") : "";
    if (!tip.empty())
        button->SetTooltip(tip.c_str(), "TooltipFrame");
    button->SetLayer(kButtonLayer);
    if (out)
        *out = button;
    if (position == -1)
        AppendChild(button);
    else
        InsertChildAt(button, position);
    return 1;
}

// Walks the children in order, so the first one stands furthest right. With the middle picture
// ending at 760, x starts at 758; a button 60 wide goes to 698 and a following one of 50 to 648. A
// hidden button still takes its room.
void CButtonPanel::Layout()
{
    if (!m_stretch)
        return;
    int x = m_stretch->GetX() + m_stretch->GetWidth() - 2;
    for (CPane *button : m_children) {
        x -= button->Width();
        button->MoveTo(x, m_stretch->GetY() + 5);
    }
}

int CButtonPanel::AddDynamicButton(const char *caption, int id)
{
    return AddButtonWithCaption(caption, "DynamicButton", id);
}

int CButtonPanel::AddButtonWithCaption(const char *caption, const char *section, int id)
{
    CButton *button = nullptr;
    if (!AddButton(&button, section, id, -1))
        return 0;
    button->SetCaption(caption);
    Layout();
    return 1;
}

int CButtonPanel::InsertButton(const char *section, int id, int position)
{
    int added = AddButton(nullptr, section, id, position);
    Layout();
    return added;
}

void CButtonPanel::RemoveButton(int id)
{
    if (CPane *button = FindChild(id)) {
        DeleteChild(button);
        Layout();
    }
}

CButton *CButtonPanel::Button(int id) const { return dynamic_cast<CButton *>(FindChild(id)); }

// Changes each button that carries the id. A null tooltip becomes an empty one, so the former text
// does not stay.
void CButtonPanel::SetButtonText(const char *caption, int id, const char *tooltip)
{
    for (CPane *child : m_children)
        if (auto *button = dynamic_cast<CButton *>(child); button && button->Id() == id) {
            button->SetCaption(caption);
            button->SetTooltip(ResolveStringRef(tooltip ? tooltip : "").c_str(), "TooltipFrame");
        }
}

void CButtonPanel::FlashButton(int id, int periodMs)
{
    if (CButton *button = Button(id))
        button->SetFlash(periodMs);
}

// Does nothing for a line other than 0 or 1, or before the status panes exist.
void CButtonPanel::SetStatusText(const char *text, int line)
{
    if (CTextPane *status = StatusLine(line))
        status->SetDisplayedText(text);
}

// Disabled buttons are passed over, because setting them to up would overwrite their disabled
// state.
void CButtonPanel::ReleaseOthers(int id)
{
    for (CPane *child : m_children)
        if (auto *button = dynamic_cast<CButton *>(child); button && button->Id() != id && !button->IsDisabled())
            button->SetState(CButton::kUp, 1);
}

int CButtonPanel::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case WM_TIMER: {
        // The loop runs over a copy, so a change to m_children during a call does not upset its
        // iterators.
        std::vector<CPane *> buttons = m_children;
        for (CPane *button : buttons)
            button->ReceiveEvent(event);
        return 1;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        std::vector<CPane *> buttons = m_children;
        // Mouse messages reach only the buttons under the pointer, unlike ticks, which go to all
        // of them.
        for (CPane *button : buttons)
            if (button->HitTest(EventX(event), EventY(event)))
                button->ReceiveEvent(event);
        return 1;
    }
    case UM_COMMAND:
        if (event.lParam == CButton::kClickedNotice) {
            // The button's notice has its own id in wParam. It is passed on with the panel's id
            // there and the button's id in lParam, so the parent can tell panels apart.
            PostToParent(UM_COMMAND, m_id, event.wParam);
            ReleaseOthers(int(event.wParam));
        }
        return 1;
    default: return 1;
    }
}

// Paints back to front: pictures, then buttons, then status text. The null checks cover a panel
// whose load stopped part way.
void CButtonPanel::Draw(const DisplayRect &area)
{
    for (CPictureDX8 *picture : {m_left.get(), m_right.get(), m_stretch.get()})
        if (picture)
            picture->Draw(nullptr);
    for (CPane *button : m_children)
        if (button->IsVisible())
            button->Draw(area);
    for (CTextPane *status : {m_status0, m_status1})
        if (status)
            status->Draw(area);
}

void CButtonPanel::SetAlpha(int alpha)
{
    for (CPictureDX8 *picture : {m_left.get(), m_right.get(), m_stretch.get()})
        if (picture)
            picture->SetAlpha(alpha);
}
