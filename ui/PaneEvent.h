#pragma once

// What panes say to each other.
//
// Every pane receives PaneEvent records {message, first parameter, second
// parameter}. Window input keeps its Windows numbers (platform/Messages.h):
// 256/257 key down and up with the virtual key, 258 character, 275 frame
// tick, 512-518 mouse, 522 wheel. A mouse position sits in the second
// parameter, x in the signed low half and y in the signed high half, already
// in design coordinates when a pane sees it. The wheel's signed distance is
// the high half of the first parameter, 120 per notch.
//
// Panes never call their parents: they post one of the notifications below
// through the display hub's queue (CPane::PostToParent), always with their
// own id as the first parameter.

#include "display/RootPaneLink.h"
#include "platform/Messages.h"

#include <cstdint>

// ---- window messages as panes see them (PaneEvent::message is an int)
inline constexpr int WM_KEYDOWN = int(platform::WM_KEYDOWN);
inline constexpr int WM_KEYUP = int(platform::WM_KEYUP);
inline constexpr int WM_CHAR = int(platform::WM_CHAR);
inline constexpr int WM_TIMER = int(platform::WM_TIMER);
inline constexpr int WM_MOUSEMOVE = int(platform::WM_MOUSEMOVE);
inline constexpr int WM_LBUTTONDOWN = int(platform::WM_LBUTTONDOWN);
inline constexpr int WM_LBUTTONUP = int(platform::WM_LBUTTONUP);
inline constexpr int WM_LBUTTONDBLCLK = int(platform::WM_LBUTTONDBLCLK);
inline constexpr int WM_RBUTTONDOWN = int(platform::WM_RBUTTONDOWN);
inline constexpr int WM_RBUTTONUP = int(platform::WM_RBUTTONUP);
inline constexpr int WM_RBUTTONDBLCLK = int(platform::WM_RBUTTONDBLCLK);
inline constexpr int WM_MOUSEWHEEL = int(platform::WM_MOUSEWHEEL);

// ---- notifications posted between panes
inline constexpr int UM_MSGBOX_CLOSED = 1125; // (5001, button) to the root; also a child's "closed" (id, 0)
inline constexpr int UM_DIALOG_CLOSED = 1126; // a non-modal dialog ended (id, 0); tabbed dialog pages
inline constexpr int UM_PAGE_SHOWN = 1127;    // a tabbed dialog showed a page (page id, 0)
inline constexpr int UM_MENU_DONE = 1128;     // a chooser is finished ("back") (id, 0)
inline constexpr int UM_COMMAND = 1129;       // (sender id, value): clicks, choices, modal results
inline constexpr int UM_FOCUS = 1130;         // an edit field gained (1) or lost (0) the focus
inline constexpr int UM_CHANGED = 1131;       // an edit's text or a list's rows changed (id, 0 or top row)
inline constexpr int UM_MOUSE_LIKE_1 = 1132;  // two mouse-like events some controls accept
inline constexpr int UM_MOUSE_LIKE_2 = 1133;
inline constexpr int UM_MUSIC_EVENT = 1134;  // window message of the music players
inline constexpr int UM_ENGINE_DATA = 1135;  // window message: engine lines are waiting
inline constexpr int UM_PRESSED = 1136;      // the left button went down on a control (id, 0)
inline constexpr int UM_ACTIVATED = 1137;    // a pane became (1) or stopped being (0) the active window
inline constexpr int UM_SCROLLED = 1138;     // first visible row or line changed (id, position)
inline constexpr int UM_APP_ACTIVATE = 1139; // the application was activated (1) or deactivated (0)
inline constexpr int UM_SET_POSITION = 5102; // a slider or scroll bar was moved by the user (id, position)
inline constexpr int UM_COMBO_OPENED = 5103; // a combo box dropped its list down (id, 0)
inline constexpr int UM_QUEUE_WAKE = 9999;   // window message: the notification queue has entries

// ---- reserved control ids
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int kMessageBoxId = 5001;
inline constexpr int kMessageBoxTextId = 5201;
inline constexpr int kPopupMenuId = 64000;
inline constexpr int kFirstTabButtonId = 23000;
inline constexpr int kFirstSubmenuItemId = 88900;
inline constexpr int kLastSubmenuItemId = 89000;

// ---- layers with a fixed meaning
inline constexpr int kLayerTooltip = 10000;
inline constexpr int kLayerActivating = 9991;   // a window being activated (only orders the stack)
inline constexpr int kLayerFrontWindow = 9990;  // the window stack: 9990, 9980, 9970, ...
inline constexpr int kLayerDeactivating = 9981; // a window losing activation
inline constexpr int kLayerTabButton = 9982;
inline constexpr int kLayerHiddenPage = 1; // a pane the window stack never renumbers

// The number each pane class keeps in its type (a class without one of its
// own keeps its base's: a message box is a CDialog, a popup list a
// CListControl). PaneTypeName gives the fixed display name.
enum PaneType : int {
    kPaneUnknown = 0,
    kPaneArtifactControl = 1,
    kPaneBoardControl2d = 2,
    kPaneBoardControl3d = 3,
    kPaneButton = 4,
    kPaneButtonMenu = 5,
    kPaneButtonPanel = 6,
    kPaneCapturedView = 7,
    kPaneChatScrollText = 8,
    kPaneChessDrillView = 9,
    kPaneChessGameView = 10,
    kPaneChessProblemView = 11,
    kPaneCutsceneDlg = 12,
    kPaneDialog = 13,
    kPaneDlgTextPane = 14,
    kPaneDrillStatusControl = 15,
    kPaneEditPane = 16,
    kPaneFrameControl = 17,
    kPaneFramePane = 18,
    kPaneIntroScreen = 19,
    kPaneKing = 20,
    kPaneListControl = 21,
    kPaneLocation = 22,
    kPaneMainScreen = 23,
    kPaneMapControl = 24,
    kPaneOnlineGameView = 25,
    kPanePicturePane = 26,
    kPaneProgressBar = 27,
    kPanePuzzleView = 28,
    kPaneScenarioView = 29,
    kPaneScrollBar = 30,
    kPaneSeparator = 31,
    kPaneSinglePlayerGameView = 32,
    kPaneSlider = 33,
    kPaneTabbedDialog = 34,
    kPaneTableControl = 35,
    kPaneTextPane = 36,
    kPaneToolTip = 37,
    kPaneTutorialView = 38,
};
inline constexpr int kPaneTypeCount = 39;

// "Unknown pane", "CArtifactControl", ... "CTutorialView"; the first name
// for a number outside the table.
const char *PaneTypeName(int type);

// ---- reading events
inline bool IsMouseMessage(int message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) || message == WM_MOUSEWHEEL;
}
// The mouse position of a mouse event (signed halves of the second parameter).
inline int EventX(const PaneEvent &event) { return platform::SignedLowWord(event.lParam); }
inline int EventY(const PaneEvent &event) { return platform::SignedHighWord(event.lParam); }
inline intptr_t PackPoint(int x, int y) { return platform::MakeLParam(x, y); }
// The wheel's signed distance (120 per notch; positive: turned away from the user).
inline int WheelDelta(const PaneEvent &event) { return platform::SignedHighWord(event.wParam); }
// The rows or lines a wheel event scrolls by: minus whole notches, so
// turning the wheel away from the user scrolls toward the start.
inline int WheelLines(const PaneEvent &event) { return -(WheelDelta(event) / platform::WHEEL_DELTA); }

struct PanePoint {
    int x = 0, y = 0;
};
inline PanePoint EventPoint(const PaneEvent &event) { return {EventX(event), EventY(event)}; }
