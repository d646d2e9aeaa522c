// The quest log of the adventure screen (ScenarioView.h): a small window
// listing the chapter's visible quests, a tick before each one done and an
// arrow before each one open, or a button on the frame's panel when it is
// minimised. It is rebuilt whenever the quests may have changed: when the
// chapter is built and whenever a challenge view, the store, a story or a
// refused offer closes.
//
// Layout "QuestLog" (res/Interface/AdventureScreen.ini): the list 6969,
// its scroll buttons 5901 and 5902 and slider 5904; [QuestLogList]
// LineHeight and ColumnWidth; [QuestLog] QuestCheck and QuestArrow, the row
// pictures. Its place and visibility are kept in [ScenarioView] QuestLog of
// User.ini.

#include "adventure/map/FrameControl.h"
#include "adventure/rules/Quest.h"
#include "adventure/screen/ScenarioView.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/Slider.h"
#include "ui/dialogs/Dialog.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kListId = 6969;
constexpr int kScrollUpId = 5901;
constexpr int kScrollDownId = 5902;
constexpr int kSliderId = 5904;
constexpr int kTitleEntry = IDS_QUEST_CAPTION;
constexpr uint32_t kTextColour = 0xF2EAD6;
constexpr uint32_t kWrapFormat = 2064;

} // namespace

int CScenarioView::IsQuestLogShown() const { return m_questLog && m_questLog->IsVisible() ? 1 : 0; }

void CScenarioView::ShowQuestLog(int shown)
{
    CDisplay *display = m_display;
    if (!display || !m_scenario || !m_map)
        return; // no chapter shown, or it was left
    if (CButtonPanel *panel = m_frame ? m_frame->StrategicPanel() : nullptr)
        panel->RemoveButton(kQuestLogId);
    DeleteQuestLog();

    auto *log = new (std::nothrow) CDialog(display, this, "QuestLog", kQuestLogId);
    if (!log)
        return;
    if (log->GetControlCount() == 0) {
        VC_LOG_ERROR("CScenarioView: the quest log cannot be built", {"Layout", "QuestLog"});
        delete log;
        return;
    }
    log->LinkScrollControls(kListId, kScrollUpId, kScrollDownId, kSliderId, 0);
    if (auto *slider = log->GetControlAs<CSlider>(kSliderId))
        slider->SetRange(0, 0, m_scenario->GetQuestCount() - 1);
    log->RestorePosition("ScenarioView", "QuestLog", nullptr, 1, 1);
    log->SetModal(0);
    const char *title = CDisplay::GetString(kTitleEntry);
    log->SetCaption(title ? title : "");
    log->SetLayer(kQuestLogLayer);
    display->AddPane(log);
    m_questLog = log;

    auto *list = log->GetControlAs<CListControl>(kListId);
    if (list) {
        CIniFile *app = display->AppIni();
        list->SetHighlightEnabled(0);
        list->SetMouseSelectionDisabled(1);
        list->SetLineHeight(app->GetInt("QuestLogList", "LineHeight", 0));
        const int pictureWidth = app->GetIntN("QuestLogList", "ColumnWidth", 0, 0);
        const int columnWidth = app->GetIntN("QuestLogList", "ColumnWidth", 1, 0);
        list->SetColumnWidth(0, pictureWidth);
        list->SetColumnWidth(1, columnWidth);
        // The text wraps where the list's box ends: the list sets a text
        // cell in from its column's edge, and the right edge keeps as much.
        const int textWidth =
            std::max(std::min(columnWidth, list->InnerWidth() - pictureWidth) - 2 * CListControl::kTextIndent, 0);
        const std::string font = app->GetString("QuestLogList", "Font", "Font1");
        int n = 0;
        for (int i = 0; i < m_scenario->GetQuestCount(); ++i) {
            QuestClass *quest = m_scenario->GetQuest(i);
            if (!quest || !quest->IsVisible())
                continue;
            CListRow *row = list->GetRow(n, 1);
            if (!row)
                continue;
            CPictureDX8 *mark = nullptr;
            if (display->CreatePicture(&mark, app, "QuestLog", quest->IsComplete() ? "QuestCheck" : "QuestArrow",
                                       {0, 0}) &&
                mark)
                row->SetCellPicture(0, mark);
            const char *description = quest->GetDescription() ? quest->GetDescription() : "";
            CTextDX8 *text = nullptr;
            if (display->CreateText(&text, app, {0, 0}, {textWidth, list->RowHeight()}, description, kTextColour,
                                    kWrapFormat, font.c_str()) &&
                text) {
                const int height = text->MeasureText(description, {0, 0, textWidth, 0});
                text->SetBoxSize(textWidth, std::max(height, list->RowHeight()));
                row->SetHeight(std::max(height, list->RowHeight()));
                row->SetCellText(1, text);
            }
            row->SetKey(kListId + n);
            ++n;
        }
        list->LayoutRows();
    }
    SetQuestLogShown(shown);
}

void CScenarioView::SetQuestLogShown(int shown)
{
    CButtonPanel *panel = m_frame ? m_frame->StrategicPanel() : nullptr;
    if (!m_questLog || !panel)
        return;
    // The button is looked at too: a log rebuilt hidden has no button yet.
    const bool hasButton = panel->Button(kQuestLogId) != nullptr;
    if (shown) {
        if (hasButton)
            panel->RemoveButton(kQuestLogId);
        m_questLog->Show(1);
        if (Root())
            Root()->Activate(m_questLog);
        return;
    }
    if (!hasButton) {
        // The frame's own look for it when the layout has one.
        const char *caption = CDisplay::GetString(kTitleEntry);
        if (!panel->AddButtonWithCaption(caption ? caption : "", "MapQuests", kQuestLogId))
            panel->AddDynamicButton(caption ? caption : "", kQuestLogId);
    }
    m_questLog->Show(0);
}
