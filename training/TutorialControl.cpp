/*
 * Shows a lesson's heading and text, with scroll buttons when the text is too long, and turns
 * clicks on answers into values for the parent. Answers take two forms: captioned buttons in rows
 * below the text, queued first and laid out together, and question lines, each a button with its
 * text, added one by one. These panes belong to the control but stand outside the pane tree, so it
 * moves, draws, fades and deletes them and hands them mouse events itself. Create must succeed
 * first: it finds the text pane and keeps the INI they are built from.
 */
#include "training/TutorialControl.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"

#include <algorithm>

namespace {

constexpr int kButtonLayer = 10000;
constexpr int kQuestionTextGap = 10; // between a question button and its text
constexpr int kRowGap = 5;           // between rows of answer buttons

bool IsMouse(int message) { return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP; }

} // namespace

CTutorialControl::CTutorialControl(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

CTutorialControl::~CTutorialControl()
{
    DeleteTutorialButtons();
    ClearButtons();
}

int CTutorialControl::Create(CIniFile *ini, const char *section, int id)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    if (!ini) {
        VC_LOG_ERROR("CTutorialControl::Create - failed to get app ini object");
        return 0;
    }
    LoadControls(section, id, nullptr, ini);
    // Only the pointer is kept, and later buttons are built from it, so the INI must live as long
    // as they are being added.
    m_ini = ini;
    m_text = GetControlAs<CDlgTextPane>(kTextId);
    m_heading = GetControlAs<CDlgTextPane>(kHeadingId);
    m_scrollUp = GetControlAs<CButton>(kScrollUpId);
    m_scrollDown = GetControlAs<CButton>(kScrollDownId);
    if (!m_text || !m_heading || !m_scrollUp || !m_scrollDown)
        return 0;
    ComputeTextArea();

    if (ini->CountKeys("QButton") == 0)
        return 0;
    // Made only to be measured. A width of 20 puts the question texts 20 + 10 = 30 from the text
    // pane's left edge.
    CButton probe(m_display, m_ini, "QButton");
    if (probe.Width() <= 0)
        return 0;
    m_questionX = probe.Width() + kQuestionTextGap;
    m_questionY = 0;
    m_questionRight = m_text->Width() - 3;
    m_questionBottom = m_text->Height();

    m_scrollUp->Show(0);
    m_scrollDown->Show(0);
    return 1;
}

void CTutorialControl::ComputeTextArea()
{
    if (!m_text)
        return;
    // A text pane at (100, 50), 300 wide and 200 high, gives left 103, right 400 and bottom 250,
    // which leaves 297 for a row of buttons.
    m_textArea = {m_text->X() + 3, m_text->Y(), m_text->X() + m_text->Width(), m_text->Y() + m_text->Height()};
}

bool CTutorialControl::TextFits() const { return !m_text || m_text->LineCount() <= m_text->VisibleLines(); }

void CTutorialControl::UpdateScrollButtons()
{
    if (!m_scrollUp || !m_scrollDown)
        return;
    // While the control is hidden its scroll buttons stay hidden too, however long the text is.
    int show = m_visible && !TextFits() ? 1 : 0;
    m_scrollUp->Show(show);
    m_scrollDown->Show(show);
}

void CTutorialControl::SetText(const char *text)
{
    if (!m_text)
        return;
    m_text->SetText(text ? text : "");
    UpdateScrollButtons();
}

void CTutorialControl::SetHeading(const char *text)
{
    if (m_heading)
        m_heading->SetText(text ? text : "");
}

int CTutorialControl::QueueTutorialButton(const char *caption, int value)
{
    // A full queue drops the entry, and only the unchanged count tells the caller. Positions stay
    // 0 until AddTutorialButton works them out.
    if (m_entryCount < kMaxEntries) {
        Entry &entry = m_entries[m_entryCount++];
        entry.caption = std::string(caption ? caption : "").substr(0, kMaxCaption);
        entry.value = value;
        entry.x = entry.y = 0;
    }
    return m_entryCount;
}

int CTutorialControl::AddTutorialButton()
{
    if (m_entryCount == 0)
        return 0;
    int w = 0, h = 0;
    {
        CButton probe(m_display, m_ini, "TutorialButton");
        w = probe.Width();
        h = probe.Height();
    }
    int width = m_textArea.right - m_textArea.left;
    // The test of w comes first, as width / w would otherwise divide by zero. A button wider than
    // the area also stops here, since perRow would be 0.
    if (w <= 0 || width / w <= 0)
        return 0;
    int perRow = width / w;
    int rows = m_entryCount / perRow + (m_entryCount % perRow ? 1 : 0);
    // Each row divides the width among its own buttons, so a short last row is spread out too.
    // With width 297, buttons 80 by 20 and 5 entries, perRow is 3 and rows is 2. The first row has
    // cells of 99 and x at 9, 108 and 207, the second cells of 148 and x at 34 and 182. The y
    // values are 25 and 50, counted from the bottom of the text.
    for (int row = 0, k = 0; row < rows; ++row) {
        int n = std::min(perRow, m_entryCount - row * perRow);
        int cell = width / n;
        for (int j = 0; j < n; ++j, ++k) {
            m_entries[k].x = cell / 2 + j * cell - w / 2;
            m_entries[k].y = (h + kRowGap) * (row + 1);
        }
    }
    // The old buttons go only once the layout has worked out. The entries must survive this call,
    // because the loop below builds from them.
    DeleteTutorialButtons();
    for (int k = 0; k < m_entryCount; ++k) {
        auto *button = new CButton(m_display, m_ini, "TutorialButton");
        button->SetCaption(m_entries[k].caption.c_str());
        button->MoveTo(m_textArea.left + m_entries[k].x, m_textArea.bottom + m_entries[k].y);
        button->SetId(kFirstAnswerButtonId + k);
        button->SetParent(this);
        button->SetLayer(kButtonLayer);
        // The buttons are not in the pane tree: whatever lies under them
        // there must not hide them from their own clicks.
        button->SetCheckOverlap(0);
        m_answerButtons[k] = button;
    }
    return m_entryCount;
}

int CTutorialControl::AddQuestionButton(const char *answer, int value)
{
    if (!m_text)
        return int(m_questionTexts.size());
    auto *text =
        new CDlgTextPane(m_display, m_questionX, m_questionY, m_questionRight, m_questionBottom, 0, kQuestionTextId);
    text->LoadFromIniAndWrap("", m_ini, "TutDescFont", 0);
    int lineHeight = text->LineHeight();

    // A line goes below the main text, one line's height and all earlier lines. With the text at
    // 50, 60 high, and a line height of 15, the first button is at 125; if it is 20 high and its
    // text 15, the next is at 160.
    int y = m_text->Y() + m_text->MeasureText() + lineHeight;
    for (CButton *b : m_questionButtons)
        y += b->Height();
    for (CDlgTextPane *t : m_questionTexts)
        y += t->MeasureText();

    auto *button = new CButton(m_display, m_ini, "QButton");
    button->MoveTo(m_textArea.left, y);
    button->SetId(kFirstQuestionButtonId + int(m_questionButtons.size()));
    button->SetParent(this);
    button->SetLayer(kButtonLayer);
    button->SetCheckOverlap(0);
    // The three question vectors grow in step, so one index finds a line's button, value and text.
    m_questionButtons.push_back(button);
    m_questionValues.push_back(value);

    text->SetParent(this);
    text->SetText(answer ? answer : "");
    // The first line of text ends 5 above the button's foot: a button at 125, 20 high, with lines
    // of 15 puts the text at 125.
    text->MoveTo(m_text->X() + m_questionX, y + button->Height() - lineHeight - 5);
    m_questionTexts.push_back(text);
    return int(m_questionTexts.size());
}

void CTutorialControl::DeleteTutorialButtons()
{
    for (CButton *&button : m_answerButtons) {
        delete button;
        // The slot is emptied through the reference, so other loops skip it and a second call
        // finds nothing to delete.
        button = nullptr;
    }
}

void CTutorialControl::ClearButtons()
{
    for (CButton *button : m_questionButtons)
        delete button;
    for (CDlgTextPane *text : m_questionTexts)
        delete text;
    m_questionButtons.clear();
    m_questionValues.clear();
    m_questionTexts.clear();
}

bool CTutorialControl::ValueOf(int id, int *value) const
{
    int slot = id - kFirstAnswerButtonId;
    if (slot >= 0 && slot < kMaxEntries && m_answerButtons[slot]) {
        *value = m_entries[slot].value;
        return true;
    }
    // For an id below kFirstQuestionButtonId the cast wraps to a huge number, so the id itself is
    // tested as well.
    size_t line = size_t(id - kFirstQuestionButtonId);
    if (id >= kFirstQuestionButtonId && line < m_questionButtons.size()) {
        *value = m_questionValues[line];
        return true;
    }
    return false;
}

void CTutorialControl::Show(int flag)
{
    CDialog::Show(flag);
    // Runs after the base class has applied the flag, so text that fits never leaves the scroll
    // buttons showing.
    if (TextFits() && m_scrollUp && m_scrollDown) {
        m_scrollUp->Show(0);
        m_scrollDown->Show(0);
    }
}

int CTutorialControl::MoveTo(int x, int y)
{
    // The shift is taken from the old place, so it comes before CDialog::MoveTo. From (100, 50) to
    // (130, 40) the buttons move by 30 and -10.
    int dx = x - m_x, dy = y - m_y;
    for (CButton *button : m_answerButtons)
        if (button)
            button->MoveBy(dx, dy);
    for (CButton *button : m_questionButtons)
        button->MoveBy(dx, dy);
    for (CDlgTextPane *text : m_questionTexts)
        text->MoveBy(dx, dy);
    CDialog::MoveTo(x, y);
    // Worked out last, from the moved text pane, so that buttons added later land in the new
    // place.
    ComputeTextArea();
    return 1;
}

int CTutorialControl::ReceiveEvent(const PaneEvent &event)
{
    if (IsMouse(event.message)) {
        int x = EventX(event), y = EventY(event);
        for (int k = 0; k < m_entryCount && k < kMaxEntries; ++k)
            if (m_answerButtons[k] && m_answerButtons[k]->HitTest(x, y))
                m_answerButtons[k]->ReceiveEvent(event);
        for (size_t i = 0; i < m_questionButtons.size(); ++i)
            if (m_questionButtons[i]->HitTest(x, y))
                m_questionButtons[i]->ReceiveEvent(event);
        return CDialog::ReceiveEvent(event);
    }
    if (event.message == UM_COMMAND && event.lParam == CButton::kClickedNotice) {
        if (event.wParam == kScrollUpId || event.wParam == kScrollDownId) {
            // Text that does not fit makes last at least 1, so the limits given to clamp are in
            // order. With 12 lines and 8 in view, last is 4 and first stays within 0 to 4.
            if (m_text && !TextFits()) {
                // Down stops once the last line is in view.
                int last = m_text->LineCount() - m_text->VisibleLines();
                int first = m_text->FirstLine() + (event.wParam == kScrollUpId ? -1 : 1);
                m_text->SetScrollPos(std::clamp(first, 0, last));
            }
            return 0;
        }
        int value = 0;
        if (ValueOf(int(event.wParam), &value)) {
            // The parent gets the answer's value, not the id of the button.
            PostToParent(UM_COMMAND, kSenderId, value);
            return 1;
        }
    }
    return CDialog::ReceiveEvent(event);
}

void CTutorialControl::Draw(const DisplayRect &area)
{
    // The base class draws first, so that the answers come out on top of it.
    CDialog::Draw(area);
    for (CButton *button : m_questionButtons)
        button->Draw(area);
    for (CDlgTextPane *text : m_questionTexts)
        text->Draw(area);
    for (CButton *button : m_answerButtons)
        if (button)
            button->Draw(area);
}

void CTutorialControl::SetAlpha(int alpha)
{
    CFramePane::SetAlpha(alpha);
    if (m_text)
        m_text->SetAlpha(alpha);
    if (m_heading)
        m_heading->SetAlpha(alpha);
    for (CButton *button : m_answerButtons)
        if (button)
            button->ApplyAlpha(alpha);
    for (CButton *button : m_questionButtons)
        button->ApplyAlpha(alpha);
    for (CDlgTextPane *text : m_questionTexts)
        text->SetAlpha(alpha);
}
