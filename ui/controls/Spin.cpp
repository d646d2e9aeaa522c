/*
 * Joins an edit field and two buttons into one number control that keeps the typed text and the
 * stored value in step. Create builds the parts and makes this pane their parent, so their notices
 * arrive in ReceiveEvent, which turns clicks into Step and typing or lost focus into a new value
 * for the owner. m_value is the last accepted number and m_shownText the text that belongs to it;
 * Validate compares the field with that text to see whether there is anything to check. Until
 * Create has run the parts are null, which the other methods allow for.
 */
#include "ui/controls/Spin.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/dialogs/MessageBox.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

CSpin::CSpin(CDisplay *display) : CPane(display)
{
    SetCanFocus(1);
    SetType(kPaneUnknown);
}

CSpin::~CSpin()
{
    delete m_edit;
    delete m_up;
    delete m_down;
}

// When a part fails to load, the parts made so far stay in their members and the destructor frees
// them.
int CSpin::Create(CIniFile *ini, int id, const char *section)
{
    if (!ini) {
        VC_LOG_ERROR(" CSpin::Create() - failed to get app ini object");
        return 0;
    }
    const int w = ini->GetInt(section, "W", 0), h = ini->GetInt(section, "H", 0);
    if (w == 0 || h == 0)
        return 0;
    const int vertical = ini->GetInt(section, "Vertical", 1);
    std::string up = ini->GetString(section, "BtnUp", "AccScrollUp");
    std::string down = ini->GetString(section, "BtnDn", "AccScrollDn");
    std::string edit = ini->GetString(section, "EditText", "EditTest");

    m_up = new CButton(m_display, ini, up.c_str());
    if (!m_up->StatePicture(CButton::kUp)) {
        VC_LOG_ERROR(" CSpin::Create() - failed to load spin up button object");
        return 0;
    }
    m_up->SetId(kUpId);
    m_up->SetParent(this);
    m_down = new CButton(m_display, ini, down.c_str());
    if (!m_down->StatePicture(CButton::kUp)) {
        VC_LOG_ERROR(" CSpin::Create() - failed to load spin down button object");
        return 0;
    }
    m_down->SetId(kDownId);
    m_down->SetParent(this);

    // The buttons' pictures decide the height; H only has to be non-zero. With W=60 and stacked
    // buttons of 16 by 10, the field is 44 by 20 and the buttons sit at x 44, y 0 and 10. Side by
    // side with W=100, the field starts at 19 and is 62 wide, and the up button sits at 84, which
    // leaves gaps of 3.
    const int upW = m_up->Width(), upH = m_up->Height(), downW = m_down->Width(), downH = m_down->Height();
    int fieldX, fieldW, fieldH;
    if (vertical) {
        fieldX = 0, fieldW = w - upW, fieldH = upH + downH;
    } else {
        fieldX = downW + 3, fieldW = w - upW - downW - 6, fieldH = upH;
    }
    m_edit = new CEditPane(m_display, fieldX, 0, fieldX + fieldW, fieldH, 0, 0);
    if (!m_edit->LoadFromIni(edit.c_str(), ini)) {
        VC_LOG_ERROR(" CSpin::Create() - failed to load spin edit text object");
        return 0;
    }
    m_edit->SetParent(this);
    if (vertical) {
        m_up->MoveTo(fieldW, 0);
        m_down->MoveTo(fieldW, upH);
    } else {
        m_down->MoveTo(0, 0);
        m_up->MoveTo(fieldX + fieldW + 3, 0);
    }
    m_id = id;
    // The parts were laid out from the origin, so the pane starts there too; later moves shift
    // them all by the same distance.
    SetPosition(0, 0);
    SetPaneSize(vertical ? fieldW + upW : fieldW + upW + downW + 6, fieldH);
    // No range is set by default (min equals max), so 0 is accepted here.
    SetValue(0);
    SetLayer(kLayerFrontWindow);
    return 1;
}

// The limits are stored first because SetValue checks against them. A value of 0 with a new range
// of 5 to 10 becomes 5 and is shown, but the parent is not told.
void CSpin::SetRange(float min, float max)
{
    m_min = min;
    m_max = max;
    if (m_value < min)
        m_value = min;
    if (m_value > max)
        m_value = max;
    SetValue(m_value);
}

void CSpin::SetValue(float value)
{
    // A value outside the range is dropped, not clamped: the old value and text both stay.
    if (m_min != m_max && (value < m_min || value > m_max))
        return;
    m_value = value;
    if (!m_edit)
        return;
    char text[64];
    // Integer mode cuts only the text: 2.7 is shown as 2 while m_value keeps 2.7.
    if (m_integer)
        std::snprintf(text, sizeof text, "%d", int(std::trunc(value)));
    else
        m_shownText = FormatRange(m_format.c_str(), value, 0);
    if (m_integer)
        m_shownText = text;
    m_edit->SetText(m_shownText.c_str());
    m_edit->MoveCaretToEnd();
}

bool CSpin::IsEmpty() const { return !m_edit || m_edit->GetText().empty(); }

// Reads what is in the field now, which may be half typed or out of range, not m_value. Where -1
// is a possible number, ask IsEmpty first.
float CSpin::GetValue() const
{
    if (IsEmpty())
        return -1;
    const std::string &text = m_edit->GetText();
    return m_integer ? float(std::atoi(text.c_str())) : float(std::atof(text.c_str()));
}

int CSpin::Validate()
{
    // Unchanged text needs no check. This also keeps a number that was already taken while typing
    // from being posted again on Enter or on losing the focus.
    if (!m_edit || IsEmpty() || m_edit->GetText() == m_shownText)
        return 0;
    const std::string &text = m_edit->GetText();
    bool number = text.find_first_not_of("-.0123456789") == std::string::npos;
    if (number) {
        float d = float(std::atof(text.c_str()));
        if (InRange(d)) {
            m_value = d;
            m_shownText = text;
            PostToParent(UM_COMMAND, m_id, intptr_t(std::trunc(d)));
            return 1;
        }
    }
    // m_shownText is left alone here, so the refused text still differs from it and is checked
    // again next time.
    if (m_ownerChecks)
        return 0;
    std::string message;
    if (number) {
        const char *pattern = CDisplay::GetString(kOutOfRangeText);
        message = FormatRange(pattern && *pattern ? pattern : "Please enter a number from %g to %g.", m_min, m_max);
    } else {
        const char *notANumber = CDisplay::GetString(kNotANumberText);
        message = notANumber && *notANumber ? notANumber : "Please enter a number.";
    }
    if (Root())
        Root()->ShowMessageBox(nullptr, message.c_str(), "", CMessageBox::kOk, CMessageBox::kNoNotify);
    SetValue(m_min);
    return 0;
}

// The pattern is never handed to printf as a whole, since a wrong conversion in it would read an
// argument that is not there. Each one is parsed here and printed with a fixed format: "%.2f kg"
// with 1.5 gives "1.50 kg". A third number, or a conversion such as %d, is copied as plain text.
std::string CSpin::FormatRange(const char *pattern, double first, double second)
{
    std::string out;
    const double values[2] = {first, second};
    int used = 0;
    for (const char *p = pattern ? pattern : ""; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            ++p;
            continue;
        }
        // %[.digits](f|g): the only conversions a text may hold.
        const char *q = p + 1;
        int precision = -1;
        if (*q == '.') {
            precision = 0;
            for (++q; *q >= '0' && *q <= '9'; ++q)
                precision = precision * 10 + (*q - '0');
        }
        // For a float, a sign, 39 digits, the point and 19 decimals make 60 characters, which
        // still fit the buffer.
        if ((*q == 'f' || *q == 'g') && used < 2 && precision < 20) {
            char number[64];
            if (precision >= 0)
                std::snprintf(number, sizeof number, *q == 'f' ? "%.*f" : "%.*g", precision, values[used]);
            else
                std::snprintf(number, sizeof number, *q == 'f' ? "%f" : "%g", values[used]);
            ++used;
            out += number;
            // Leaves p on the conversion letter, which the loop's ++p then steps over.
            p = q;
        } else {
            out += '%';
        }
    }
    return out;
}

// Steps from m_value, not from the field's text, so half-typed text is replaced. With a maximum of
// 10 and a step of 1, 9.5 stays 9.5 and does not become 10. The parent is told even when the value
// stays.
void CSpin::Step(int up)
{
    float value = m_value + (up ? m_step : -m_step);
    if (!InRange(value))
        value = m_value; // no wrapping: the value stays
    SetValue(value);
    PostToParent(UM_COMMAND, m_id, intptr_t(std::trunc(m_value)));
}

int CSpin::SetFocused(int flag)
{
    int done = CPane::SetFocused(flag);
    if (m_edit)
        m_edit->SetFocused(flag);
    return done;
}

void CSpin::SetLayer(int layer)
{
    CPane::SetLayer(layer);
    for (CPane *part : {static_cast<CPane *>(m_edit), static_cast<CPane *>(m_up), static_cast<CPane *>(m_down)})
        if (part)
            part->SetLayer(layer + 1);
}

// The qualified call keeps to this class's MoveBy even if a derived class overrides it.
int CSpin::MoveTo(int x, int y) { return CSpin::MoveBy(x - m_x, y - m_y); }

int CSpin::MoveBy(int dx, int dy)
{
    CPane::MoveBy(dx, dy);
    for (CPane *part : {static_cast<CPane *>(m_edit), static_cast<CPane *>(m_up), static_cast<CPane *>(m_down)})
        if (part)
            part->MoveBy(dx, dy);
    return 1;
}

void CSpin::SetAlpha(int alpha)
{
    if (m_edit)
        m_edit->SetAlpha(alpha);
    for (CButton *button : {m_up, m_down})
        if (button)
            button->ApplyAlpha(alpha);
}

void CSpin::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    for (CPane *part : {static_cast<CPane *>(m_edit), static_cast<CPane *>(m_up), static_cast<CPane *>(m_down)})
        if (part && part->IsVisible())
            part->Draw(area);
}

int CSpin::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case WM_CHAR: {
        if (!m_edit)
            return 0;
        // Validate comes before the field sees the key, so the parent's notice is posted first.
        if (event.wParam == '\r')
            Validate(); // and Enter goes on to the dialog
        return m_edit->ReceiveEvent(event);
    }
    case WM_KEYDOWN:
        if (event.wParam == platform::VK_UP || event.wParam == platform::VK_DOWN) {
            Step(event.wParam == platform::VK_UP);
            return 1;
        }
        return m_edit ? m_edit->ReceiveEvent(event) : 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        const int x = EventX(event), y = EventY(event);
        for (CPane *part : {static_cast<CPane *>(m_edit), static_cast<CPane *>(m_up), static_cast<CPane *>(m_down)})
            if (part && part->HitTest(x, y)) {
                part->ReceiveEvent(event);
                return 1;
            }
        return 0;
    }
    // Each part gets the timer, whether or not the mouse is over it.
    case WM_TIMER:
        for (CPane *part : {static_cast<CPane *>(m_edit), static_cast<CPane *>(m_up), static_cast<CPane *>(m_down)})
            if (part)
                part->ReceiveEvent(event);
        return 0;
    case UM_COMMAND:
        if (event.lParam == CButton::kClickedNotice && (event.wParam == kUpId || event.wParam == kDownId)) {
            Step(event.wParam == kUpId);
            return 1;
        }
        return 0;
    case UM_FOCUS:
        // The field lost the focus: what was typed is checked now.
        if (event.lParam == 0)
            Validate();
        return 1;
    case UM_CHANGED:
        // Typing is free; a complete number in range is taken at once.
        if (m_edit && !IsEmpty()) {
            const std::string &text = m_edit->GetText();
            // A lone "-" or "." would be read by atof as 0 and taken as a value.
            if (text.find_first_not_of("-.0123456789") == std::string::npos && text != "-" && text != ".") {
                float d = float(std::atof(text.c_str()));
                // In a range of 10 to 99, "1" is passed over and "15" is taken. Going on from "5"
                // to "5." posts nothing new because the number is the same. SetValue is not used,
                // as it would rewrite the text and move the caret while the user types.
                if (InRange(d) && d != m_value) {
                    m_value = d;
                    m_shownText = text;
                    PostToParent(UM_COMMAND, m_id, intptr_t(std::trunc(d)));
                }
            }
        }
        return 1;
    default: return 0;
    }
}
