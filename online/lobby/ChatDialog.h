#pragma once

// The chat (layout "ChatDlg", pane id 9006): an input line with a send
// button, and one chat window (CChatScrollText) per channel, of which the
// current one is shown inside the dialog, with two scroll buttons and a
// slider.
//
// A submitted line (Enter, or the send button) loses its '|' characters
// and, when something is left and the flood guard lets it pass, is handed
// to the parent by a direct call of its ReceiveEvent with UM_COMMAND
// (20010, pointer to the text), valid only during that call; the input
// line is cleared in every case. Five quick lines pass; a sixth less than
// a second after the last one shuts the input for five seconds.
//
// Received lines and the echo of the user's own go through AddChatLine:
// lines to the user and the user's own lines appear in the window being
// looked at, other users' channel lines in their channel's window.
// A right click on a line of another player opens the player menu
// ("OnlinePlyrsPopUpMenuGuest" for a name beginning with "guest", else
// "OnlinePlyrsPopUpMenu"); its choices (COnlineUserDlg::MenuCommand) reach the parent as
// UM_COMMAND (own id, command), and ClickedName says whom they mean.
//
// Controls: 20001 send (its caption shows the send mode), 20002 the input
// line (required), 20003 / 20004 scroll down / up, 20005 the slider; the
// arrows, the slider and the wheel move the current window, tied to it
// by CScrollLink as every list's and text's bar is. The
// windows' place inside the dialog is X, Y, W, H of [ChatWindowList], and
// their look the rest of that section. The dialog's place is kept as
// [OnlineGameView] ChatDlg of User.ini.

#include "online/lobby/ChatScrollText.h"
#include "ui/dialogs/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CEditPane;
class CButton;

class CChatDialog : public CDialog {
public:
    enum Control : int { kSend = 20001, kInput = 20002, kScrollDown = 20003, kScrollUp = 20004, kSlider = 20005 };
    static constexpr int kPaneId = 9006;
    static constexpr int kTextLine = 20010;
    enum SendMode : int { kToChannel = 0, kToPlayer = 1 };
    static constexpr uint32_t kQuickMs = 1000;
    static constexpr int kQuickLines = 5;
    static constexpr uint32_t kShutMs = 5000;
    static constexpr int kMaxInput = 400;

    CChatDialog(CDisplay *display, CPane *parent);
    ~CChatDialog() override;

    // False when the layout is missing or has no input line.
    bool Create(const char *section, CIniFile *ini, int id, const std::string &ownNick);
    void AddChatWindow(int channelId);
    CChatScrollText *FindChatWindow(int channelId) const;
    void SelectChatWindow(int channelId);
    // Shows a line (see above); nothing without a current window.
    void AddChatLine(int channelId, const std::string &target, const std::string &sender, const std::string &text);
    // 0 to the channel (entry 392), 1 to the player (393).
    void SetSendMode(int mode);
    // The flood guard at this tick: true when a line may go.
    bool CheckFlood(uint32_t now);

    void SetLayer(int layer) override;
    void Show(int flag) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    int OnSetPosition(int id, int position) override;

    void SetGuest(bool guest) { m_guest = guest; }
    bool IsGuest() const { return m_guest; }
    const std::string &ClickedName() const { return m_clickedName; }
    const std::string &OwnNick() const { return m_ownNick; }
    CChatScrollText *CurrentWindow() const { return m_current; }
    int CurrentWindowId() const { return m_currentId; }
    int LastClickedLine() const { return m_lastClickedLine; }
    int SendMode() const { return m_sendMode; }
    int WindowCount() const { return int(m_windows.size()); }

private:
    void Submit();
    void ScrollBy(int lines);
    void UpdateSlider();
    void PlaceCurrent();
    int OnMouse(const PaneEvent &event);

    std::string m_ownNick;
    int m_winX = 0, m_winY = 0, m_winW = 0, m_winH = 0;
    CIniFile *m_ini = nullptr;
    std::vector<CChatScrollText *> m_windows; // owned
    CChatScrollText *m_current = nullptr;
    int m_currentId = -1;
    CEditPane *m_input = nullptr;
    CButton *m_send = nullptr;
    int m_sendMode = kToChannel;
    int m_lastClickedLine = -1;
    std::string m_clickedName;
    int m_quickCount = 0;
    uint32_t m_lastAccepted = 0;
    uint32_t m_shutUntil = 0;
    bool m_shut = false;
    bool m_guest = false;
    bool m_created = false;
};
