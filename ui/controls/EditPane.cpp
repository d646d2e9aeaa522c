/*
 * Edits a text of single-byte characters in a pane, with caret, selection, password stars, limits
 * and four layout modes. Keys and mouse arrive in ReceiveEvent, change m_text, m_caret and the
 * selection, and end in UpdateDisplay or PlaceCaret, which turn that state into the shown text,
 * the caret element and the selection boxes. Positions are indexes between characters of m_text;
 * in password mode m_hidden holds the real text at the same length, so one index serves both. In
 * the modes with several lines m_lineStarts must be refilled by WrapLines after a text change
 * before LineOf, CaretPoint or PlaceAt use it. Edits by the user finish in Changed, which tells
 * the parent, while SetText stays silent.
 */
#include "ui/controls/EditPane.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/FontDX8.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "platform/Time.h"
#include "ui/IniValues.h"
#include "ui/RootPane.h"
#include "ui/TextWrap.h"

#include <algorithm>
#include <cstring>

namespace {

// The counter has to exceed this value, so the caret stays on for 11 counted frames and then off
// for 11.
constexpr int kBlinkDraws = 10;
constexpr uint32_t kDragScrollMs = 200;
constexpr int kCtrlA = 1; // the character Ctrl+A types
constexpr int kSelectionAlpha = 100;

// Picks the layout from words found in the format string. The scrolled case is tested first
// because it contains DT_WORDBREAK too: "DT_VSCROLL|DT_WORDBREAK" scrolls lines, DT_WORDBREAK
// without DT_VSCROLL limits them, and DT_VSCROLL alone counts as a single line.
int LayoutModeOf(const std::string &format)
{
    auto has = [&](const char *word) { return format.find(word) != std::string::npos; };
    if (has("DT_VSCROLL") && has("DT_WORDBREAK"))
        return CEditPane::kScrolledLines;
    if (has("DT_HSCROLL") && !has("DT_WORDBREAK"))
        return CEditPane::kScrolledLine;
    if (has("DT_WORDBREAK"))
        return CEditPane::kLimitedLines;
    return CEditPane::kSingleLine;
}

// Used before measuring, so that line breaks stored in the text add no width.
std::string WithoutBreaks(std::string text)
{
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

} // namespace

CEditPane::CEditPane(CDisplay *display, int left, int top, int right, int bottom, int layer, int id)
    : CTextPane(display, left, top, right, bottom, layer, id), m_caretElement(nullptr, {display})
{
    SetType(kPaneEditPane);
    SetCanFocus(1);
}

CEditPane::~CEditPane()
{
    // The boxes are plain pointers in a vector and go back through the display's deleter one by
    // one.
    for (CRectDX8 *box : m_selectionBoxes)
        ElementDeleter{m_display}(box);
    m_selectionBoxes.clear();
    // The display would otherwise keep a captured pane that no longer exists.
    if (m_display && m_display->GetCapturePane() == this)
        m_display->ReleaseCapture();
}

// ---- set-up --------------------------------------------------------------------------------------

int CEditPane::LoadFromIni(const char *section, CIniFile *ini)
{
    // The section gives the text, length limit and border, the style gives font, colours and
    // format. A result of 0 means that there was no INI or display, or that the text element could
    // not be made.
    if (!ini && m_display)
        ini = m_display->AppIni();
    if (!ini || !m_display)
        return 0;
    std::string initial = ini->GetStringN(section, "Text", 0, "");
    std::string style = ini->GetString(section, "Style", "EditText");
    CIniFile *app = m_display->AppIni();
    // Styles live in the layout's INI or, failing that, in the application's.
    CIniFile *styleIni = ini->GetValue(style.c_str(), "Font") || ini->GetValue(style.c_str(), "Color") ? ini : app;
    std::string format = styleIni->GetString(style.c_str(), "Format", "DT_LEFT");
    m_mode = LayoutModeOf(format);
    m_format = FormatBits(format.c_str());
    if (m_mode != kScrolledLines && m_mode != kLimitedLines)
        m_format &= ~uint32_t(DT_WORDBREAK);
    IniColor color = ReadIniColor(styleIni, style.c_str(), "Color", {0, 0, 0, 255});
    std::string font = styleIni->GetString(style.c_str(), "Font", "ButtonFont");
    if (!CreateText("", color.Value(), m_format, styleIni, font.c_str(), 0))
        return 0;
    m_maxLength = ini->GetInt(section, "MaxLength", -1);
    IniColor fill = ReadIniColor(styleIni, style.c_str(), "BgColor", {0, 0, 0, 255});
    IniColor border = ReadIniColor(ini, section, "BorderColor", {0, 0, 0, 255});
    if (styleIni->GetInt(style.c_str(), "ShowBackground", 1))
        SetBackground(fill.Value(), border.Value());
    m_selectionColor = ReadIniColor(styleIni, style.c_str(), "HLBgColor", {255, 0, 0, 255}).Value();
    m_selectionTextColor = ReadIniColor(styleIni, style.c_str(), "HLFgColor", {0, 255, 0, 255}).Value();

    int unused = 0, height = 0;
    MeasureBox("Yy", m_width, &unused, &height);
    // At least 1, because line positions are found by dividing by it. A pane 50 high with lines of
    // 16 then shows 3 whole lines.
    m_lineHeight = std::max(height, 1);
    m_visibleLines = m_height / m_lineHeight;

    // The caret: the style's cursor colour (the section may give its own).
    IniColor caret = ReadIniColor(styleIni, style.c_str(), "CursorColor", {0, 255, 0, 255});
    if (ini->GetValue(section, "CursorColor"))
        caret = ReadIniColor(ini, section, "CursorColor", caret);
    CTextDX8 *caretElement = nullptr;
    // A caret that cannot be made does not fail the load; PlaceCaret and Draw check for it.
    if (m_display->CreateText(&caretElement, styleIni, {m_x, m_y}, {kCaretWidth, m_lineHeight}, "|", caret.Value(), 0,
                              font.c_str()))
        m_caretElement.reset(caretElement);
    // Comes last, since SetText depends on the layout mode, the length limit and the line measures
    // set above.
    SetText(initial.c_str());
    return 1;
}

// Making the field writable again does not bring the caret back by itself; the next SetFocused
// does.
void CEditPane::SetReadOnly(int flag)
{
    m_readOnly = flag;
    if (flag)
        m_caretEnabled = 0;
    SetShowBackground(!flag);
}

// Switching on hides the present text: "abc" moves to m_hidden and m_text becomes "***". Switching
// off brings it back. Asking for the mode when it is already on empties the field, and the caret
// goes to 0 unless it was unset (-1).
void CEditPane::SetPasswordMode(int flag)
{
    if (flag && !m_passwordMode) {
        // What is in the field becomes the hidden text: both stay as long.
        m_hidden = m_text;
        m_text.assign(m_hidden.size(), '*');
    } else if (!flag && m_passwordMode) {
        m_text = m_hidden;
        m_hidden.clear();
    } else if (flag) {
        m_hidden.clear();
        m_text.clear();
        m_caret = m_anchor = m_caret >= 0 ? 0 : -1;
    }
    m_passwordMode = flag;
    UpdateDisplay();
}

int CEditPane::SetFocused(int flag)
{
    int done = CTextPane::SetFocused(flag);
    if (done) {
        // A read-only field may take the focus but gets no caret. The counter restarts so that the
        // caret is seen at once, not in the middle of a dark phase.
        m_caretEnabled = flag && !m_readOnly;
        m_caretShown = flag;
        m_blinkCounter = 0;
        // An offered text is selected whole again, so that the first key typed replaces it.
        if (flag && m_offer != kNoOffer)
            SelectAll();
        PostToParent(UM_FOCUS, m_id, flag);
    }
    return done;
}

// ---- text -----------------------------------------------------------------------------------------

const std::string CEditPane::kNoText;

// Resets the state without redrawing; the caller has to update the display. A caret of -1 means
// that no place is set, and code that uses it treats it as 0.
void CEditPane::ClearText()
{
    m_offer = kNoOffer;
    m_caret = m_anchor = -1;
    m_text.clear();
    m_hidden.clear();
    m_firstShown = 0;
    m_firstLine = 0;
    m_dragging = 0;
    m_dragScroll = 0;
    ClearSelection();
}

// Null leaves the field as it was. The text is cut to m_maxLength but not checked against the
// allowed and forbidden characters, and neither m_modified nor the parent hears of the change.
void CEditPane::SetText(const char *text)
{
    if (!text)
        return;
    ClearText();
    std::string value = text;
    if (m_maxLength >= 0 && int(value.size()) > m_maxLength)
        value.resize(size_t(m_maxLength));
    if (m_passwordMode) {
        m_hidden = value;
        m_text.assign(value.size(), '*');
    } else {
        m_text = value;
    }
    m_caret = m_anchor = 0;
    if (m_mode == kLimitedLines) {
        WrapLines();
        if (LineCount() > m_visibleLines && m_visibleLines > 0) {
            // The entry for the first line that does not fit is where the text ends. With starts
            // 0, 12, 25 and two visible lines, the third line begins at 25, so 25 characters stay.
            int cut = m_lineStarts[size_t(m_visibleLines)];
            m_text.resize(size_t(cut));
            if (m_passwordMode)
                m_hidden.resize(size_t(cut));
        }
    }
    UpdateDisplay();
}

void CEditPane::SetPrompt(const char *text)
{
    SetText(text);
    // Set after SetText, whose ClearText has just reset it to kNoOffer.
    m_offer = kPrompt;
    SelectAll();
}

void CEditPane::SetSuggestion(const char *text)
{
    SetText(text);
    m_offer = kSuggestion;
    SelectAll();
}

// The anchor goes to the start and the caret to the end. An empty text has no selection, only a
// caret at 0.
void CEditPane::SelectAll()
{
    m_dragging = 0;
    if (m_text.empty()) {
        ClearSelection();
        m_caret = m_anchor = 0;
    } else {
        m_selStart = m_anchor = 0;
        m_selEnd = m_caret = int(m_text.size());
    }
    UpdateDisplay();
    UpdateSelectionBoxes();
}

// Out-of-range values are clamped, the end to no less than the start. In a text of 8 characters
// (3, 20) selects 3 to 8, while (5, 2) selects nothing and puts the caret at 5.
void CEditPane::Select(int start, int end)
{
    m_dragging = 0;
    start = std::clamp(start, 0, int(m_text.size()));
    end = std::clamp(end, start, int(m_text.size()));
    ClearSelection();
    if (end > start) {
        m_selStart = start;
        m_selEnd = end;
    }
    m_anchor = start;
    m_caret = end;
    UpdateDisplay();
    UpdateSelectionBoxes();
}

void CEditPane::MoveCaretToEnd()
{
    m_caret = m_anchor = int(m_text.size());
    UpdateDisplay();
}

// Inserts at the caret but leaves it there; the caller moves it on. Limits are the caller's
// concern as well, through Accepts.
void CEditPane::InsertChar(char ch)
{
    int at = std::clamp(m_caret, 0, int(m_text.size()));
    if (m_passwordMode) {
        m_text.insert(size_t(at), 1, '*');
        m_hidden.insert(size_t(std::min(at, int(m_hidden.size()))), 1, ch);
    } else {
        m_text.insert(size_t(at), 1, ch);
    }
}

// A range that does not lie wholly inside the text is ignored, not shortened. Both strings lose
// the same range, which keeps their indexes in step.
void CEditPane::DeleteChars(int pos, int n)
{
    if (pos < 0 || n < 0 || pos + n > int(m_text.size()))
        return;
    if (m_passwordMode && pos + n > int(m_hidden.size()))
        return;
    m_text.erase(size_t(pos), size_t(n));
    if (m_passwordMode)
        m_hidden.erase(size_t(pos), size_t(n));
}

void CEditPane::DeleteSelection()
{
    int start = std::clamp(m_selStart, 0, int(m_text.size()));
    int end = std::clamp(m_selEnd, start, int(m_text.size()));
    DeleteChars(start, end - start);
    m_caret = m_anchor = start;
    ClearSelection();
}

// The parent is told last, when text, display and m_modified already agree. Clearing the offer
// makes the text the user's own, so a later focus no longer selects it whole.
void CEditPane::Changed()
{
    m_offer = kNoOffer;
    UpdateDisplay();
    m_modified = 1;
    PostToParent(UM_CHANGED, m_id, 0);
}

// The length is compared before the insertion, so a field with a limit of 5 takes a character at 4
// and refuses it at 5. An empty m_allowed admits all characters that m_forbidden does not exclude.
bool CEditPane::Accepts(int character) const
{
    if (m_maxLength >= 0 && int(m_text.size()) >= m_maxLength)
        return false;
    char c = char(character);
    if (!m_allowed.empty() && m_allowed.find(c) == std::string::npos)
        return false;
    if (!m_forbidden.empty() && m_forbidden.find(c) != std::string::npos)
        return false;
    return true;
}

// True for keys the field was not told to handle itself; both callers then return 0 so that the
// key travels on.
bool CEditPane::LeftToDialog(int character) const
{
    return (character == '\r' && !m_enterHandled) ||
           ((character == '\t' || character == platform::VK_ESCAPE) && !m_tabEscHandled);
}

int CEditPane::OnChar(int character)
{
    if (LeftToDialog(character))
        return 0;
    // Printable: the blank and above, and the Windows-1252 letters above 159
    // (stored as single bytes, as the game's texts are).
    const bool printable = (character >= 32 && character < 127) || (character >= 160 && character <= 255);
    if (character == kCtrlA) {
        SelectAll();
        return 1;
    }
    // The selection goes first, so its room counts for the new character: with a limit of 5 and
    // three of five characters selected, Accepts sees a length of 2. Backspace removes the
    // selection and nothing more.
    if (HasSelection() && (printable || character == platform::VK_BACK)) {
        DeleteSelection();
        if (printable) {
            if (Accepts(character)) {
                InsertChar(char(character));
                ++m_caret;
                m_anchor = m_caret;
            } else {
                if (Root())
                    Root()->MessageBeep();
            }
        }
        Changed();
        return 1;
    }
    if (printable) {
        if (!Accepts(character)) {
            if (Root())
                Root()->MessageBeep();
            return 1;
        }
        if (m_caret < 0)
            m_caret = 0;
        InsertChar(char(character));
        ++m_caret;
        m_anchor = m_caret;
        // Whether a character fits is known only after wrapping, so it is put in on trial and
        // taken out again if it opens a line too many. The parent is not told then, as the text is
        // unchanged.
        if (m_mode == kLimitedLines) {
            WrapLines();
            if (LineCount() > m_visibleLines) {
                // It does not fit: the character goes again.
                --m_caret;
                DeleteChars(m_caret, 1);
                m_anchor = m_caret;
                UpdateDisplay();
                return 1;
            }
        }
        Changed();
        return 1;
    }
    if (character == platform::VK_BACK) {
        if (m_text.empty())
            return 1;
        // At the start of the text this gives -1, which is put back to 0; the key is still
        // consumed.
        --m_caret;
        if (m_caret < 0) {
            m_caret = m_anchor = 0;
            return 1;
        }
        DeleteChars(m_caret, 1);
        m_anchor = m_caret;
        Changed();
        return 1;
    }
    // Ctrl+V: the owner may paste.
    return character == kPasteCharacter ? 0 : 1;
}

// ---- keys -------------------------------------------------------------------------------------------

int CEditPane::LineOf(int index) const
{
    int lines = LineCount();
    if (lines == 0)
        return 0;
    if (index >= int(m_text.size()))
        return lines - 1;
    for (int i = 0; i < lines; ++i)
        if (index >= m_lineStarts[size_t(i)] && index < m_lineStarts[size_t(i) + 1])
            return i;
    return lines - 1;
}

// Returns 0 for a key left to others and 1 for one consumed, even when it had no effect. The new
// place is worked out in a local caret and stored at the end, after the selection is dropped.
int CEditPane::OnKeyDown(int key)
{
    if (m_readOnly)
        return 0;
    const bool lines = m_mode == kScrolledLines || m_mode == kLimitedLines;
    // Keys without a use here, which the dialog may have one for.
    if (!m_pagingKeysHandled && (key == platform::VK_PRIOR || key == platform::VK_NEXT ||
                                 (!lines && (key == platform::VK_UP || key == platform::VK_DOWN))))
        return 0;
    // An offered text stays selected whole until it is typed over or deleted.
    if (m_offer != kNoOffer && key != platform::VK_DELETE)
        return 1;
    const int length = int(m_text.size());
    int caret = std::max(m_caret, 0);
    bool update = true;
    switch (key) {
    case platform::VK_END:
        if (!lines || LineOf(caret) == LineCount() - 1)
            caret = length;
        else
            caret = m_lineStarts[size_t(LineOf(caret)) + 1] - 1;
        break;
    case platform::VK_HOME: caret = lines ? m_lineStarts.empty() ? 0 : m_lineStarts[size_t(LineOf(caret))] : 0; break;
    case platform::VK_LEFT:
        if (caret > 0)
            --caret;
        break;
    case platform::VK_RIGHT:
        if (caret < length)
            ++caret;
        break;
    // Moves by geometry: the caret's point is shifted by one line height, and PlaceAt finds the
    // nearest character there, which keeps the column roughly the same across lines of different
    // widths.
    case platform::VK_UP:
    case platform::VK_DOWN: {
        // The text is not changed and any scrolling has redrawn it already, so only the caret
        // needs placing.
        update = false;
        if (!lines || LineCount() <= 1)
            break;
        const int line = LineOf(caret);
        const bool up = key == platform::VK_UP;
        if ((up && line == 0) || (!up && line == LineCount() - 1))
            break;
        PanePoint p = CaretPoint();
        p.y += up ? -m_lineHeight : m_lineHeight;
        if (m_mode == kScrolledLines) {
            if (up && p.y < 0 && m_firstLine > 0) {
                SetScrollPos(m_firstLine - 1);
                // Points are relative to the first shown line, so a scroll shifts them back. With
                // 3 lines of 16, going down from y 32 gives 48; the text scrolls by one and y is
                // 32 again.
                p.y += m_lineHeight;
            } else if (!up && m_firstLine + m_visibleLines < LineCount() && p.y >= m_visibleLines * m_lineHeight) {
                SetScrollPos(m_firstLine + 1);
                p.y -= m_lineHeight;
            }
        }
        caret = PlaceAt(p);
        break;
    }
    case platform::VK_DELETE:
        m_modified = 1;
        if (HasSelection()) {
            DeleteSelection();
            Changed();
            return 1;
        }
        // Removes the character after the caret, which stays where it is. At the end of the text
        // there is nothing to remove.
        if (caret < length) {
            m_caret = caret;
            DeleteChars(caret, 1);
            m_anchor = m_caret;
            Changed();
        }
        return 1;
    default: return 1;
    }
    // The caret moved by a key: what was selected is no longer.
    if (HasSelection()) {
        ClearSelection();
        UpdateSelectionBoxes();
    }
    m_caret = m_anchor = caret;
    if (update)
        UpdateDisplay();
    else
        PlaceCaret();
    return 1;
}

// ---- layout -------------------------------------------------------------------------------------------

int CEditPane::TextWidth(const std::string &text) const
{
    if (!TextElement() || !TextElement()->Font())
        return 0;
    platform::TextRect r{0, 0, 100000, 0};
    // DT_CALCRECT only measures and draws nothing, and the very wide rectangle keeps the text from
    // being limited. DT_NOPREFIX makes '&' count as a character instead of an underline mark.
    TextElement()->Font()->DrawText(text, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, 0);
    return r.Width();
}

// Refills m_lineStarts from m_text. The layout code reads one entry beyond the last line as the
// end of that line, so it can take a line as the range between two neighbouring entries.
void CEditPane::WrapLines()
{
    m_lineStarts.clear();
    auto fits = [this](const std::string &line) {
        int w = 0, h = 0;
        MeasureBox(line, m_width, &w, &h);
        // A piece fits when it measures no higher than one line and no wider than the pane; the
        // height shows whether the measuring itself wrapped it.
        return h <= m_lineHeight && w <= m_width;
    };
    WrapLinesFrom(m_text, 0, fits, m_lineStarts);
}

// Gives the caret's place relative to the text's corner, not to the display. For a line above the
// first shown one y is negative, which OnKeyDown and PlaceAt rely on to notice a move beyond the
// top.
PanePoint CEditPane::CaretPoint() const
{
    const int caret = std::clamp(m_caret, 0, int(m_text.size()));
    switch (m_mode) {
    case kSingleLine: {
        int x = TextWidth(m_text.substr(0, size_t(caret)));
        // Centred text starts after half of the spare width: in a field 200 wide, a text of 80
        // with 30 before the caret gives 60 + 30 = 90.
        if (m_format & DT_CENTER)
            x += (m_width - TextWidth(m_text)) / 2;
        // A caret beyond the right edge is held just inside it, since this mode does not scroll.
        if (x >= m_width)
            x = m_width - kCaretWidth - 2;
        return {x, 0};
    }
    case kScrolledLine: {
        // The smaller of the two keeps the length from going negative when the caret lies left of
        // the shown part.
        int from = std::min(m_firstShown, caret);
        return {TextWidth(m_text.substr(size_t(from), size_t(caret - from))), 0};
    }
    default: {
        int line = LineOf(caret);
        int start = m_lineStarts.empty() ? 0 : m_lineStarts[size_t(line)];
        int x = TextWidth(WithoutBreaks(m_text.substr(size_t(start), size_t(std::max(caret - start, 0)))));
        return {x, (line - m_firstLine) * m_lineHeight};
    }
    }
}

// The reverse of CaretPoint: takes a point relative to the text and returns an index, clamped to
// the text for points outside it.
int CEditPane::PlaceAt(PanePoint point) const
{
    // The character boundary nearest to x in [from, to].
    auto nearest = [this](int from, int to, int x) {
        // With boundaries at 0, 7, 15 and 22, x 12 gives distances 12, 5 and 3, so the third
        // boundary wins. The search stops at the first one past x, as those after it lie further
        // away.
        int best = from, bestDistance = 1 << 30;
        for (int i = from; i <= to; ++i) {
            int w = TextWidth(WithoutBreaks(m_text.substr(size_t(from), size_t(i - from))));
            int d = std::abs(w - x);
            if (d < bestDistance)
                best = i, bestDistance = d;
            if (w > x)
                break;
        }
        return best;
    };
    const int length = int(m_text.size());
    if (m_mode == kSingleLine || m_mode == kScrolledLine) {
        int from = m_mode == kScrolledLine ? m_firstShown : 0;
        int x = point.x;
        if (m_mode == kSingleLine && (m_format & DT_CENTER))
            x -= (m_width - TextWidth(m_text)) / 2;
        if (x <= 0)
            return from;
        return nearest(from, length, x);
    }
    int lines = LineCount();
    if (lines == 0)
        return 0;
    // A negative y is treated apart because integer division would round -5 / 16 to 0; here it
    // means the line above the first shown one, which lets a drag reach upwards.
    int line = std::clamp(m_firstLine + (point.y >= 0 ? point.y / m_lineHeight : -1), 0, lines - 1);
    int start = m_lineStarts[size_t(line)];
    int end = line == lines - 1 ? length : m_lineStarts[size_t(line) + 1];
    // Past the line's text: its last place (before the line break).
    int last = line == lines - 1 ? length : std::max(start, end - 1);
    // Steps back over the line break, so a click to the right of the text lands after its last
    // letter. For "abc\r\n" followed by another line, last starts at 4 and ends at 3.
    while (last > start && (m_text[size_t(last) - 1] == '\n' || m_text[size_t(last) - 1] == '\r') && line != lines - 1)
        --last;
    return nearest(start, last, point.x);
}

void CEditPane::ShowShown(const std::string &shown) { SetDisplayedText(shown.c_str()); }

// Scrolls without touching the caret, which may leave the shown lines. The parent gets the clamped
// line number, so a bar there can follow it.
void CEditPane::SetScrollPos(int firstLine)
{
    int lines = LineCount();
    if (lines == 0 || !TextElement()) {
        m_firstLine = 0;
        return;
    }
    // Never past the end: the last line stays at the bottom.
    m_firstLine = std::clamp(firstLine, 0, LastFirstLine());
    // One past the last shown line; it may equal the number of lines, where m_lineStarts still has
    // its closing entry.
    int last = std::min(m_firstLine + m_visibleLines, lines);
    if (TextElement())
        TextElement()->SetText(m_text
                                   .substr(size_t(m_lineStarts[size_t(m_firstLine)]),
                                           size_t(m_lineStarts[size_t(last)] - m_lineStarts[size_t(m_firstLine)]))
                                   .c_str());
    PlaceCaret();
    UpdateSelectionBoxes();
    PostToParent(UM_SCROLLED, m_id, m_firstLine);
}

// Brings wrapping, scroll position, shown text, caret and selection boxes into line with m_text
// and m_caret. It has to run after each change of the text.
void CEditPane::UpdateDisplay()
{
    const int length = int(m_text.size());
    const int caret = std::clamp(m_caret, 0, length);
    switch (m_mode) {
    case kSingleLine: ShowShown(m_text); break;
    case kScrolledLine: {
        // Keep the caret in view: the shown part starts at the caret when it
        // moved left of it, and moves right until the caret fits.
        if (caret < m_firstShown)
            m_firstShown = caret;
        // Drops characters at the left until the part up to the caret fits. It stops at the caret
        // at the latest, even in a field too narrow for one character.
        while (m_firstShown < caret &&
               TextWidth(m_text.substr(size_t(m_firstShown), size_t(caret - m_firstShown))) > m_width - kCaretWidth)
            ++m_firstShown;
        // Fill the field when text was deleted at its end.
        while (m_firstShown > 0 && TextWidth(m_text.substr(size_t(m_firstShown) - 1)) <= m_width - kCaretWidth)
            --m_firstShown;
        ShowShown(m_text.substr(size_t(std::min(m_firstShown, length))));
        break;
    }
    case kScrolledLines: {
        WrapLines();
        int lines = LineCount();
        int first = std::max(lines - m_visibleLines, 0);
        if (m_caret >= 0) {
            int caretLine = LineOf(caret);
            if (caretLine < m_firstLine || caretLine > m_firstLine + m_visibleLines - 1)
                first = std::max(caretLine - m_visibleLines + 1, 0);
            else
                first = m_firstLine;
        }
        m_firstLine = std::clamp(first, 0, std::max(lines - 1, 0));
        int last = std::min(m_firstLine + m_visibleLines, lines);
        ShowShown(m_text.substr(size_t(m_lineStarts[size_t(m_firstLine)]),
                                size_t(m_lineStarts[size_t(last)] - m_lineStarts[size_t(m_firstLine)])));
        break;
    }
    case kLimitedLines:
        WrapLines();
        // Too many lines are cut by deleting the characters before the caret, where the latest
        // input stands, and wrapping again after each. It ends when the text fits or the caret
        // reaches 0.
        while (LineCount() > m_visibleLines && m_caret > 0 && m_visibleLines > 0) {
            --m_caret;
            DeleteChars(m_caret, 1);
            m_anchor = m_caret;
            WrapLines();
        }
        m_firstLine = 0;
        ShowShown(m_text);
        break;
    default: break;
    }
    PlaceCaret();
    UpdateSelectionBoxes();
}

// Turns the relative point into a display position by adding the pane's place and the text offset.
// One pixel is taken off so that the bar stands at the boundary rather than on the next letter.
void CEditPane::PlaceCaret()
{
    if (!m_caretElement)
        return;
    PanePoint p = CaretPoint();
    m_caretElement->SetPos(m_x + m_textOffsetX + p.x - 1, m_y + m_textOffsetY + p.y);
}

// Throws the old boxes away and builds new ones, so it must follow any change of selection, scroll
// position or text.
void CEditPane::UpdateSelectionBoxes()
{
    for (CRectDX8 *box : m_selectionBoxes)
        ElementDeleter{m_display}(box);
    m_selectionBoxes.clear();
    if (!HasSelection() || !m_display)
        return;
    auto add = [this](int x0, int x1, int y) {
        // Cut to the pane's width; a piece that ends up with no width gets no box.
        x0 = std::clamp(x0, 0, m_width), x1 = std::clamp(x1, 0, m_width);
        if (x1 <= x0 || y < 0 || y + m_lineHeight > m_height + m_lineHeight)
            return;
        CRectDX8 *box = nullptr;
        if (m_display->CreateRect(&box, {m_x + x0, m_y + y}, {x1 - x0, m_lineHeight}, m_selectionColor, 0, 0,
                                  kSelectionAlpha))
            m_selectionBoxes.push_back(box);
    };
    const int start = m_selStart, end = std::min(m_selEnd, int(m_text.size()));
    if (m_mode == kSingleLine || m_mode == kScrolledLine) {
        int from = m_mode == kScrolledLine ? m_firstShown : 0;
        // The part of the selection scrolled out at the left is left out: with m_firstShown 4 and
        // a selection from 2 to 7, the box covers 4 to 7.
        int a = std::max(start, from), b = std::max(end, from);
        add(TextWidth(m_text.substr(size_t(from), size_t(a - from))),
            TextWidth(m_text.substr(size_t(from), size_t(b - from))), 0);
        return;
    }
    for (int line = m_firstLine; line < std::min(m_firstLine + m_visibleLines, LineCount()); ++line) {
        int ls = m_lineStarts[size_t(line)], le = m_lineStarts[size_t(line) + 1];
        // The selection is cut to each line in turn. With line starts 0, 12, 25 a selection from 5
        // to 20 gives a box for 5 to 12 and another for 12 to 20; untouched lines come out empty
        // and are skipped.
        int a = std::clamp(start, ls, le), b = std::clamp(end, ls, le);
        if (a >= b)
            continue;
        add(TextWidth(WithoutBreaks(m_text.substr(size_t(ls), size_t(a - ls)))),
            TextWidth(WithoutBreaks(m_text.substr(size_t(ls), size_t(b - ls)))), (line - m_firstLine) * m_lineHeight);
    }
}

// ---- mouse and events ------------------------------------------------------------------------------------

int CEditPane::OnLButtonDown(PanePoint point)
{
    if (m_readOnly || !CPane::HitTest(point.x, point.y))
        return 0;
    // Taken before the caret is placed, because gaining the focus may select an offered text and
    // move the caret.
    if (Root())
        Root()->SetFocus(this);
    if (m_offer != kNoOffer) {
        SelectAll(); // a click does not put the caret inside a prompt
        return 1;
    }
    ClearSelection();
    m_caret = m_anchor = PlaceAt({point.x - m_x - m_textOffsetX, point.y - m_y - m_textOffsetY});
    m_dragging = 1;
    m_dragX = point.x, m_dragY = point.y;
    // With the capture, moves and the release still arrive when the pointer leaves the pane, which
    // scrolling by dragging needs.
    if (m_display)
        m_display->SetCapture(this);
    PlaceCaret();
    UpdateSelectionBoxes();
    return 1;
}

// During a drag the anchor stays at the pressed place and only the caret moves. The selection is
// stored with its smaller index first, so dragging to the left works as well.
int CEditPane::OnMouseMove(PanePoint point)
{
    if (m_dragging) {
        m_dragX = point.x, m_dragY = point.y;
        m_caret = PlaceAt({point.x - m_x - m_textOffsetX, point.y - m_y - m_textOffsetY});
        if (m_caret != m_anchor) {
            m_selStart = std::min(m_caret, m_anchor);
            m_selEnd = std::max(m_caret, m_anchor);
        } else {
            ClearSelection();
        }
        PlaceCaret();
        UpdateSelectionBoxes();
        return 1;
    }
    if (!CPane::HitTest(point.x, point.y))
        CPane::ReleaseCapture();
    return 1;
}

int CEditPane::OnLButtonUp(PanePoint point)
{
    if (!m_dragging)
        return 0;
    m_dragging = 0;
    m_dragScroll = 0;
    CPane::ReleaseCapture();
    int released = PlaceAt({point.x - m_x - m_textOffsetX, point.y - m_y - m_textOffsetY});
    if (released != m_anchor) {
        m_selStart = std::min(released, m_anchor);
        m_selEnd = std::max(released, m_anchor);
    }
    // The anchor joins the caret for the next action, while the selection stays in its own two
    // fields.
    m_caret = m_anchor = released;
    PlaceCaret();
    UpdateSelectionBoxes();
    return 1;
}

// Runs the scrolling while the button is held and the mouse rests, when no move messages come.
// Steps are at least kDragScrollMs apart, whatever the tick rate.
void CEditPane::OnTimer()
{
    uint32_t now = Now();
    if (platform::TicksBetween(m_lastTimer, now) < kDragScrollMs)
        return;
    m_lastTimer = now;
    if (!m_dragging)
        return;
    // Held at an edge: the text scrolls by a character or a line.
    if (m_mode == kScrolledLine) {
        // To the left the shown part itself is moved; to the right the caret is moved on and
        // UpdateDisplay scrolls after it.
        if (m_dragX < m_x && m_firstShown > 0)
            --m_firstShown;
        else if (m_dragX >= m_x + m_width && m_caret < int(m_text.size()))
            ++m_caret;
        else
            return;
        UpdateDisplay();
        // Repeats the last mouse position against the scrolled text, which carries the caret and
        // the selection along.
        OnMouseMove({m_dragX, m_dragY});
    } else if (m_mode == kScrolledLines) {
        if (m_dragY < m_y && m_firstLine > 0)
            SetScrollPos(m_firstLine - 1);
        else if (m_dragY >= m_y + m_height && m_firstLine + m_visibleLines < LineCount())
            SetScrollPos(m_firstLine + 1);
        else
            return;
        OnMouseMove({m_dragX, m_dragY});
    }
}

// Ticks and the wheel return 0 even when they had an effect here, so the caller does not take them
// as consumed. Moves and releases return 1 whether or not a drag was going on.
int CEditPane::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case WM_MOUSEMOVE: OnMouseMove(EventPoint(event)); return 1;
    case WM_LBUTTONDOWN: return OnLButtonDown(EventPoint(event));
    case WM_LBUTTONUP: OnLButtonUp(EventPoint(event)); return 1;
    case WM_MOUSEWHEEL:
        if (m_visibleLines < LineCount())
            SetScrollPos(m_firstLine + WheelLines(event));
        return 0;
    case WM_KEYDOWN: return OnKeyDown(int(event.wParam));
    case WM_CHAR:
        // Enter, Tab and Escape go on to the dialog, and through it to its
        // owner, from a read-only field as from any other: handed over
        // through the queue, a key that the dialog does not take (Escape in
        // a window that is not modal) would go no further.
        if (LeftToDialog(int(event.wParam)))
            return 0;
        // Characters typed into a read-only field are handed to the parent and count as consumed
        // here.
        if (m_readOnly) {
            PostToParent(WM_CHAR, event.wParam, event.lParam);
            return 1;
        }
        return OnChar(int(event.wParam));
    case WM_TIMER: OnTimer(); return 0;
    default: return 0;
    }
}

int CEditPane::MoveTo(int x, int y) { return CEditPane::MoveBy(x - m_x, y - m_y); }

// The caret and the selection boxes have display positions of their own, so they are shifted along
// with the text.
int CEditPane::MoveBy(int dx, int dy)
{
    CTextPane::MoveBy(dx, dy);
    MoveElementBy(m_caretElement.get(), dx, dy);
    for (CRectDX8 *box : m_selectionBoxes)
        MoveElementBy(box, dx, dy);
    return 1;
}

void CEditPane::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    // The text comes first, the translucent boxes over it and the caret on top.
    CTextPane::Draw(area);
    for (CRectDX8 *box : m_selectionBoxes)
        box->Draw(nullptr);
    if (m_readOnly || !m_caretEnabled)
        return;
    // The caret blinks by frames. The hub draws a frame twice when it has
    // changed (once into its record): only the first draw of a frame counts.
    const unsigned frame = Display() ? Display()->FrameNumber() : m_blinkFrame + 1;
    // Without a display, or while the frame number is 0, there is no frame to compare with, so
    // each draw counts.
    if (frame != m_blinkFrame || !Display() || frame == 0) {
        m_blinkFrame = frame;
        if (++m_blinkCounter > kBlinkDraws) {
            m_caretShown = !m_caretShown;
            m_blinkCounter = 0;
        }
    }
    if (m_caretShown && m_caretElement)
        m_caretElement->Draw(nullptr);
}
