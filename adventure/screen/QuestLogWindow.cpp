// The quest log window (QuestLogWindow.h).

#include "adventure/screen/QuestLogWindow.h"

#include "adventure/map/FrameControl.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "platform/TextLayout.h"
#include "scenario/Quest.h"
#include "scenario/Scenario.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ListControl.h"
#include "ui/dialogs/Dialog.h"

#include <algorithm>

namespace {

constexpr int kListId = 6969;
constexpr int kScrollUpId = 5901;
constexpr int kScrollDownId = 5902;
constexpr int kSliderId = 5904;
constexpr int kTitleEntry = IDS_QUEST_CAPTION;
constexpr uint32_t kTextColour = 0xF2EAD6;
constexpr uint32_t kWrapFormat = DT_WORDBREAK | DT_NOPREFIX;

} // namespace

CQuestLogWindow::CQuestLogWindow(CDisplay *display, CPane *owner, int id, int layer)
    : m_display(display), m_owner(owner), m_id(id), m_layer(layer)
{}

CQuestLogWindow::~CQuestLogWindow() { Delete(); }

void CQuestLogWindow::Delete()
{
    if (!m_window)
        return;
    // Saved while the window still exists. Rebuild reads the same [ScenarioView] QuestLog entry
    // back through RestorePosition, so a rebuilt log returns to where the player left it.
    m_window->SaveSettings("ScenarioView", "QuestLog", nullptr);
    m_window.reset();
}

// Unlike SetShown with 0, this puts no button on the frame's panel.
void CQuestLogWindow::Hide()
{
    if (m_window)
        m_window->Show(0);
}

int CQuestLogWindow::IsShown() const { return m_window && m_window->IsVisible() ? 1 : 0; }

// Makes the whole window anew instead of updating rows. Without a display or scenario the old
// window stays as it is; past that test the old window and its button are gone, even if the new
// layout then fails to build.
void CQuestLogWindow::Rebuild(ScenarioClass *scenario, CFrameControl *frame, int shown)
{
    CDisplay *display = m_display;
    if (!display || !scenario)
        return;
    // The button is taken off here and SetShown at the end adds it again if the log is to be
    // hidden.
    if (CButtonPanel *panel = frame ? frame->StrategicPanel() : nullptr)
        panel->RemoveButton(m_id);
    Delete();

    auto made = MakePane<CDialog>(display, m_owner, "QuestLog", m_id);
    if (made->GetControlCount() == 0) {
        VC_LOG_ERROR("the quest log cannot be built", {"Layout", "QuestLog"});
        return;
    }
    CDialog *log = made.get();
    log->LinkScrollControls(kListId, kScrollUpId, kScrollDownId, kSliderId, 0);
    log->RestorePosition("ScenarioView", "QuestLog", nullptr, 1, 1);
    log->SetModal(0);
    const char *title = CDisplay::GetString(kTitleEntry);
    log->SetCaption(title ? title : "");
    log->SetLayer(m_layer);
    display->AddPane(log);
    // `log` stays valid after the move, as the object itself does not change; the code below goes
    // on using it.
    m_window = std::move(made);

    auto *list = log->GetControlAs<CListControl>(kListId);
    if (list) {
        CIniFile *app = display->AppIni();
        list->SetHighlightEnabled(0);
        list->SetMouseSelectionDisabled(1);
        list->SetLineHeight(app->GetInt("QuestLogList", "LineHeight", 0));
        const int pictureWidth = app->GetIntN("QuestLogList", "ColumnWidth", 0, 0);
        // Field 0 of ColumnWidth is the mark's column, field 1 the text's. With 20 and 300, an
        // inner width of 280 and an indent of 4, the text gets min(300, 260) - 8 = 252.
        const int columnWidth = app->GetIntN("QuestLogList", "ColumnWidth", 1, 0);
        list->SetColumnWidth(0, pictureWidth);
        list->SetColumnWidth(1, columnWidth);
        // The text wraps where the list's box ends: the list sets a text
        // cell in from its column's edge, and the right edge keeps as much.
        const int textWidth =
            std::max(std::min(columnWidth, list->InnerWidth() - pictureWidth) - 2 * CListControl::kTextIndent, 0);
        const std::string font = app->GetString("QuestLogList", "Font", "Font1");
        // Counts rows, not quests, so hidden quests leave no gap. With quests 0, 1 and 2 and quest
        // 1 hidden, quest 2 lands in row 1 under key 6970.
        int n = 0;
        for (int i = 0; i < scenario->GetQuestCount(); ++i) {
            QuestClass *quest = scenario->GetQuest(i);
            if (!quest || !quest->IsVisible())
                continue;
            CListRow *row = list->GetRow(n, 1);
            if (!row)
                continue;
            CPictureDX8 *mark = nullptr;
            // When the picture cannot be made, the row stays without a mark and still gets its
            // text.
            if (display->CreatePicture(&mark, app, "QuestLog", quest->IsComplete() ? "QuestCheck" : "QuestArrow",
                                       {0, 0}) &&
                mark)
                row->SetCellPicture(0, mark);
            const char *description = quest->GetDescription() ? quest->GetDescription() : "";
            CTextDX8 *text = nullptr;
            if (display->CreateText(&text, app, {0, 0}, {textWidth, list->RowHeight()}, description, kTextColour,
                                    kWrapFormat, font.c_str()) &&
                text) {
                // The text is made one row high, then measured at the wrap width, and box and row
                // both take the larger height. With a row height of 18, a text measuring 54 gives
                // a row of 54, one measuring 15 keeps 18.
                const int height = text->MeasureText(description, {0, 0, textWidth, 0});
                text->SetBoxSize(textWidth, std::max(height, list->RowHeight()));
                row->SetHeight(std::max(height, list->RowHeight()));
                row->SetCellText(1, text);
            }
            row->SetKey(kListId + n);
            ++n;
        }
        // Row heights are final only after the loop, so the rows are laid out here and the scroll
        // position is shown after that.
        list->LayoutRows();
        log->ShowScrollPosition();
    }
    // Reached even when the layout has no list, so the window still gets its visibility.
    SetShown(frame, shown);
}

void CQuestLogWindow::SetShown(CFrameControl *frame, int shown)
{
    CButtonPanel *panel = frame ? frame->StrategicPanel() : nullptr;
    // Without a panel nothing changes, not even the window's visibility, as there would be no
    // button to bring a hidden log back.
    if (!m_window || !panel)
        return;
    // The button is looked at too: a log rebuilt hidden has no button yet.
    const bool hasButton = panel->Button(m_id) != nullptr;
    // Window and button stand in for each other: showing the log removes the button, hiding it
    // adds one unless it is already there.
    if (shown) {
        if (hasButton)
            panel->RemoveButton(m_id);
        m_window->Show(1);
        if (CRootPane *root = m_owner ? m_owner->Root() : nullptr)
            root->Activate(m_window.get());
        return;
    }
    if (!hasButton) {
        // The frame's own look for it when the layout has one.
        const char *caption = CDisplay::GetString(kTitleEntry);
        if (!panel->AddButtonWithCaption(caption ? caption : "", "MapQuests", m_id))
            panel->AddDynamicButton(caption ? caption : "", m_id);
    }
    m_window->Show(0);
}
