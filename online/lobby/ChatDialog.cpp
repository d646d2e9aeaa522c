#include "online/lobby/ChatDialog.h"

#include "app/AsciiCase.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/OnlineUserDlg.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ScrollLink.h"
#include "ui/controls/Slider.h"

#include <algorithm>

namespace {

constexpr const char *kWindowSection = "ChatWindowList";

bool BeginsWithGuest(const std::string &name)
{
    return name.size() >= 5 && EqualNoCase(std::string_view(name).substr(0, 5), "guest");
}

} // namespace

CChatDialog::CChatDialog(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

CChatDialog::~CChatDialog()
{
    if (m_created)
        SaveSettings("OnlineGameView", "ChatDlg", nullptr);
    for (CChatScrollText *window : m_windows)
        delete window;
}

bool CChatDialog::Create(const char *section, CIniFile *ini, int id, const std::string &ownNick)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    if (!LoadLayout(this, section, id, ini))
        return false;
    m_input = GetControlAs<CEditPane>(kInput);
    if (!m_input)
        return false;
    SetModal(0);
    SetCaption(StringEntry(IDS_ONLINE_CHATCAPTION).c_str());
    m_ownNick = ownNick;
    m_ini = ini;
    m_winX = ini->GetInt(kWindowSection, "X", 0);
    m_winY = ini->GetInt(kWindowSection, "Y", 0);
    m_winW = ini->GetInt(kWindowSection, "W", 0);
    m_winH = ini->GetInt(kWindowSection, "H", 0);
    m_input->SetMaxLength(kMaxInput);
    m_send = GetControlAs<CButton>(kSend);
    SetSendMode(kToChannel);
    MoveTo(m_x, m_y);
    RestorePosition("OnlineGameView", "ChatDlg", nullptr, 0, 1);
    m_created = true;
    return true;
}

// ---- windows -------------------------------------------------------------------------------------------

void CChatDialog::AddChatWindow(int channelId)
{
    auto *window = new CChatScrollText(m_display, m_x + m_winX, m_y + m_winY, m_x + m_winX + m_winW,
                                       m_y + m_winY + m_winH, m_layer + 1, channelId);
    window->LoadFromIni(m_ini, kWindowSection);
    window->SetParent(this);
    window->SetLayer(m_layer + 1);
    window->Show(0);
    m_windows.push_back(window);
}

CChatScrollText *CChatDialog::FindChatWindow(int channelId) const
{
    if (channelId == -1)
        return nullptr;
    for (CChatScrollText *window : m_windows)
        if (window->Id() == channelId)
            return window;
    return nullptr;
}

void CChatDialog::SelectChatWindow(int channelId)
{
    m_currentId = channelId;
    CChatScrollText *window = FindChatWindow(channelId);
    if (!window)
        return;
    if (m_current && m_current != window)
        m_current->Show(0);
    m_current = window;
    m_lastClickedLine = -1;
    PlaceCurrent();
    m_current->SetLayer(m_layer + 1);
    m_current->Show(m_visible);
    UpdateSlider();
}

void CChatDialog::PlaceCurrent()
{
    if (m_current)
        m_current->MoveTo(m_x + m_winX, m_y + m_winY);
}

void CChatDialog::AddChatLine(int channelId, const std::string &target, const std::string &sender,
                              const std::string &text)
{
    if (!m_current)
        return;
    CChatScrollText *window = m_current;
    int style = kChatChannelLine;
    if (target.empty() || target == m_ownNick)
        style = kChatToUser;
    else if (sender == m_ownNick)
        style = kChatOwnLine;
    else
        window = FindChatWindow(channelId);
    if (!window)
        return;
    window->AddLine(sender, text, style);
    if (window == m_current)
        UpdateSlider();
}

void CChatDialog::SetSendMode(int mode)
{
    if (mode != kToChannel && mode != kToPlayer)
        return;
    m_sendMode = mode;
    if (m_send)
        m_send->SetCaption(StringEntry(mode == kToChannel ? IDS_ONLINE_SAY : IDS_ONLINE_TELL).c_str());
}

// ---- input ---------------------------------------------------------------------------------------------

bool CChatDialog::CheckFlood(uint32_t now)
{
    if (m_shut) {
        if (int32_t(now - m_shutUntil) < 0)
            return false;
        m_shut = false;
    }
    if (now - m_lastAccepted >= kQuickMs)
        m_quickCount = 0;
    else
        ++m_quickCount;
    if (m_quickCount < kQuickLines) {
        m_lastAccepted = now;
        return true;
    }
    m_shutUntil = now + kShutMs;
    m_shut = true;
    return false;
}

void CChatDialog::Submit()
{
    if (!m_input)
        return;
    std::string text = m_input->GetText();
    text.erase(std::remove(text.begin(), text.end(), '|'), text.end());
    m_input->SetText("");
    if (text.empty() || !CheckFlood(Now()) || !m_parent)
        return;
    m_parent->ReceiveEvent({UM_COMMAND, kTextLine, intptr_t(text.c_str())});
}

void CChatDialog::ScrollBy(int lines)
{
    if (!m_current)
        return;
    CScrollLink::ScrollBy(m_current, lines);
    UpdateSlider();
}

// The slider's track ends where the window's last record stands at the
// bottom, as every list's and text's does.
void CChatDialog::UpdateSlider()
{
    if (m_current)
        CScrollLink::Show(m_current, GetControlAs<CSlider>(kSlider));
}

int CChatDialog::OnSetPosition(int id, int position)
{
    if (id == kSlider && m_current)
        CScrollLink::ScrollTo(m_current, position);
    return 1;
}

int CChatDialog::OnMouse(const PaneEvent &event)
{
    const PanePoint point = EventPoint(event);
    if (event.message == WM_MOUSEWHEEL) {
        if (m_current)
            ScrollBy(-WheelDelta(event) / 120);
        return CDialog::ReceiveEvent(event);
    }
    if (!m_current || !m_current->HitTest(point.x, point.y))
        return CDialog::ReceiveEvent(event);
    if (event.message == WM_LBUTTONUP) {
        m_current->ReceiveEvent(event);
        if (m_current->SelectedLine() == m_lastClickedLine) {
            m_current->ClearSelection();
            m_lastClickedLine = -1;
        } else {
            m_lastClickedLine = m_current->SelectedLine();
        }
        return 1;
    }
    if (event.message == WM_RBUTTONUP) {
        m_current->ReceiveEvent(event);
        std::string name;
        m_current->GetSelectedName(&name);
        m_clickedName = name.size() > 2 ? name.substr(0, name.size() - 2) : "";
        if (!m_clickedName.empty() && m_clickedName != m_ownNick)
            OpenPopupMenu(this, BeginsWithGuest(m_clickedName) ? "OnlinePlyrsPopUpMenuGuest" : "OnlinePlyrsPopUpMenu",
                          &point);
        return CDialog::ReceiveEvent(event);
    }
    return CDialog::ReceiveEvent(event);
}

int CChatDialog::ReceiveEvent(const PaneEvent &event)
{
    const int choice = PopupChoice(this, event);
    if (choice >= COnlineUserDlg::kAddBuddy && choice <= COnlineUserDlg::kProfile) {
        PostToParent(UM_COMMAND, m_id, choice);
        return 1;
    }
    const bool queued = Root() && Root()->InQueuedDelivery();
    if (IsMouseMessage(event.message) && !queued)
        return OnMouse(event);
    switch (event.message) {
    case WM_CHAR:
        if (event.wParam == '\r') {
            Submit();
            return 1;
        }
        break;
    case UM_COMMAND:
        if (event.lParam == CButton::kClickedNotice && event.wParam == kSend) {
            Submit();
            return 1;
        }
        if (event.lParam == CButton::kClickedNotice && event.wParam == kScrollDown) {
            ScrollBy(1);
            return 1;
        }
        if (event.lParam == CButton::kClickedNotice && event.wParam == kScrollUp) {
            ScrollBy(-1);
            return 1;
        }
        break;
    case UM_SCROLLED:
        if (m_current && event.wParam == m_current->Id())
            UpdateSlider();
        break;
    default: break;
    }
    return CDialog::ReceiveEvent(event);
}

// ---- the current window follows the dialog ---------------------------------------------------------------

void CChatDialog::SetLayer(int layer)
{
    CDialog::SetLayer(layer);
    for (CChatScrollText *window : m_windows)
        window->SetLayer(layer + 1);
}

void CChatDialog::Show(int flag)
{
    CDialog::Show(flag);
    if (m_current)
        m_current->Show(flag);
}

int CChatDialog::MoveTo(int x, int y)
{
    CDialog::MoveTo(x, y);
    PlaceCurrent();
    return 1;
}

int CChatDialog::MoveBy(int dx, int dy)
{
    CDialog::MoveBy(dx, dy);
    PlaceCurrent();
    return 1;
}

void CChatDialog::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    CDialog::Draw(area);
    if (m_current)
        m_current->Draw(area);
}
