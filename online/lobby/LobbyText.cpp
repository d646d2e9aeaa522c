/*
 * Text passes through here between the string table, the dialogs' controls and the chat. Controls
 * are looked up by id, and a null dialog or a missing control gives an empty text, false or no
 * action. The popup functions share one record of who opened the menu, which the first writes and
 * the second takes and clears. Both chat functions run through one UTF-8 filter and differ only in
 * what they do with invalid bytes.
 */
#include "online/lobby/LobbyText.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/TextDX8.h"
#include "platform/Font.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/Dialog.h"

std::string StringEntry(int entry)
{
    const char *text = CDisplay::GetString(entry);
    // A std::string must not be built from a null pointer, so a missing entry becomes an empty
    // text.
    return text ? text : "";
}

std::string FormatEntry(int entry, const char *fallback, int first, int second)
{
    std::string format = StringEntry(entry);
    if (format.empty())
        format = fallback ? fallback : "";
    return FillText(format, {std::to_string(first), std::to_string(second)});
}

bool AllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int FieldNumber(std::string_view text)
{
    constexpr int kCeiling = 99999999;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the value at 99999999 or less before the next
        // multiplication, and ten times that plus 9 still fits a 32-bit int. "12ab" gives 12,
        // "100000000" gives 99999999.
        if (value > kCeiling)
            return kCeiling;
    }
    return value;
}

std::string ControlText(CDialog *dialog, int id)
{
    // The first type that matches decides, so a pane that is both a CDlgTextPane and a CTextPane
    // gives its full text.
    CPane *control = dialog ? dialog->GetControl(id) : nullptr;
    if (auto *edit = dynamic_cast<CEditPane *>(control))
        return edit->GetHiddenText().empty() ? edit->GetText() : edit->GetHiddenText();
    if (auto *text = dynamic_cast<CDlgTextPane *>(control))
        return text->FullText();
    if (auto *pane = dynamic_cast<CTextPane *>(control))
        return pane->TextElement() ? pane->TextElement()->Text() : "";
    return "";
}

bool SetControlText(CDialog *dialog, int id, const std::string &text)
{
    // The types are tried in the same order as in ControlText, so that a text is read back the way
    // it was put in.
    CPane *control = dialog ? dialog->GetControl(id) : nullptr;
    if (auto *edit = dynamic_cast<CEditPane *>(control)) {
        edit->SetText(text.c_str());
        return true;
    }
    if (auto *shown = dynamic_cast<CDlgTextPane *>(control)) {
        shown->SetText(text.c_str());
        return true;
    }
    if (auto *pane = dynamic_cast<CTextPane *>(control)) {
        pane->SetDisplayedText(text.c_str());
        return true;
    }
    return false;
}

void ShowControl(CDialog *dialog, int id, bool show)
{
    if (CPane *control = dialog ? dialog->GetControl(id) : nullptr)
        control->LockHidden(show ? 0 : 1);
}

void EnableButton(CDialog *dialog, int id, bool enable)
{
    if (auto *button = dialog ? dialog->GetControlAs<CButton>(id) : nullptr)
        button->SetState(enable ? CButton::kUp : CButton::kDisabled, 1);
}

bool SetRowText(CDisplay *display, CListRow *row, int column, const std::string &text, uint32_t color, const char *font,
                int width, int height)
{
    if (!display || !row)
        return false;
    CTextDX8 *element = nullptr;
    // DT_NOPREFIX keeps an ampersand in a name as a character instead of an underline mark. The
    // pointer is tested besides the result, so that no null element reaches the row.
    if (!display->CreateText(&element, nullptr, {0, 0}, {width, height}, text.c_str(), color,
                             DT_LEFT | DT_NOPREFIX | DT_SINGLELINE, font) ||
        !element)
        return false;
    return row->SetCellText(column, element) != 0;
}

bool LoadLayout(CDialog *dialog, const char *section, int id, CIniFile *ini)
{
    if (!dialog || !section)
        return false;
    // An INI passed in wins; the display's own is only the stand-by.
    if (!ini && dialog->Display())
        ini = dialog->Display()->AppIni();
    if (!ini || !ini->FindSection(section))
        return false;
    return dialog->LoadControls(section, id, nullptr, ini) != 0;
}

namespace {

// The window that opened the popup menu now open (one at a time).
struct PopupOpener {
    CRootPane *root = nullptr;
    CPane *owner = nullptr;
    uint64_t identity = 0;
};
// There is one record for the whole program: opening a second menu overwrites it, and the first
// owner then gets -1.
PopupOpener g_popupOpener;

} // namespace

void OpenPopupMenu(CPane *owner, const char *section, const PanePoint *at)
{
    CRootPane *root = owner ? owner->Root() : nullptr;
    if (!root)
        return;
    int x = 0, y = 0;
    if (at)
        x = at->x, y = at->y;
    else
        root->GetCursorPos(&x, &y);
    // The identity goes with the pointer because a new pane may be allocated at a deleted one's
    // address. The record is written before the menu is shown, so a choice finds it however early
    // it comes.
    g_popupOpener = {root, owner, root->Identity(owner)};
    root->ShowPopupMenu(section, x, y);
}

int PopupChoice(CPane *owner, const PaneEvent &event)
{
    if (event.message != UM_COMMAND || event.wParam != kPopupMenuId || !owner)
        return -1;
    const PopupOpener &o = g_popupOpener;
    if (o.owner != owner || o.root != owner->Root() || !o.root || !o.root->IsAlive(owner, o.identity))
        return -1;
    // Clearing the record makes the choice good for one call only. It also empties o, which is a
    // reference to it, so o must not be read below.
    g_popupOpener = {};
    return int(uint64_t(event.lParam) & 0xFFFF);
}

bool ForwardTableRightClick(CTableControl *table, const PaneEvent &event)
{
    if (event.message != WM_RBUTTONUP || !table || !table->Body())
        return false;
    // A release outside the body is left to the caller.
    if (!table->Body()->HitTest(EventX(event), EventY(event)))
        return false;
    table->Body()->ReceiveEvent(event);
    return true;
}

namespace {

// The length of the valid UTF-8 sequence at `at` (shortest form, no
// surrogates, at most U+10FFFF), or 0.
size_t Utf8Sequence(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    // Bytes 0x80 to 0xC1 and those above 0xF4 cannot start a sequence; C0 and C1 would only spell
    // ASCII in two bytes.
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    // A sequence cut off by the end of the text is invalid. Past this test the length is at least
    // 2, so reading the second byte is within bounds.
    if (length == 0 || at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    const unsigned char second = byte(at + 1);
    // These second bytes pass the test above but are still wrong: after E0 and F0 they make an
    // overlong form, after ED a surrogate (ED A0 80 would be U+D800), after F4 a value above
    // U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

void AppendUtf8(std::string &out, char32_t c)
{
    // U+20AC takes the three-byte branch and comes out as E2 82 AC. The range is not checked, so
    // the caller must pass a real code point.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The text with its valid UTF-8 kept and each other byte given to `other`.
template <class Other> std::string KeepUtf8(std::string_view text, const Other &other)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (const size_t n = Utf8Sequence(text, at)) {
            out.append(text.substr(at, n));
            at += n;
        } else {
            // Only one byte is given up before trying again, so a broken sequence does not swallow
            // what follows: in E2 41 the E2 goes to `other` and the A is kept.
            other(out, text.substr(at, 1));
            ++at;
        }
    }
    return out;
}

} // namespace

std::string ChatTextToSend(std::string_view typed)
{
    // A lone 0x80 goes out as the euro sign, E2 82 AC. Bytes that happen to form valid UTF-8 are
    // kept as such: C3 A9 stays one letter.
    return KeepUtf8(typed, [](std::string &out, std::string_view byte) {
        for (char32_t c : platform::DecodeText(byte))
            AppendUtf8(out, c);
    });
}

std::string ChatTextToShow(std::string_view received)
{
    // Each bad byte yields its own mark, so E2 82 at the end of a line shows two, and the line may
    // grow to three times its length.
    return KeepUtf8(received, [](std::string &out, std::string_view) { out += "\xEF\xBF\xBD"; });
}
