#pragma once

// Window messages and key codes.
//
// The game reads its input as Windows window messages: a message number and
// two pointer-sized parameters. These are the numbers and codes it uses, with
// their Windows values, so that code above the platform layer compares with
// the same constants the game was designed around. Nothing here is a type of
// any windowing library.

#include <cstdint>

namespace platform {

// One window message.
struct WindowMessage {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;

    bool operator==(const WindowMessage &) const = default;
};

inline intptr_t MakeLParam(int low, int high)
{
    return static_cast<intptr_t>(static_cast<uint32_t>((low & 0xffff) | ((high & 0xffff) << 16)));
}
inline int LowWord(intptr_t value) { return static_cast<int>(value & 0xffff); }
inline int HighWord(intptr_t value) { return static_cast<int>((value >> 16) & 0xffff); }
// The signed 16-bit halves (mouse coordinates, wheel distance).
inline int SignedLowWord(intptr_t value) { return static_cast<int16_t>(value & 0xffff); }
inline int SignedHighWord(intptr_t value) { return static_cast<int16_t>((value >> 16) & 0xffff); }

// Window messages.
inline constexpr uint32_t WM_NULL = 0;
inline constexpr uint32_t WM_DESTROY = 2;
inline constexpr uint32_t WM_SIZE = 5;
inline constexpr uint32_t WM_CLOSE = 16;
inline constexpr uint32_t WM_QUIT = 18;
inline constexpr uint32_t WM_ERASEBKGND = 20;
inline constexpr uint32_t WM_ACTIVATEAPP = 28;
inline constexpr uint32_t WM_SETCURSOR = 32;
inline constexpr uint32_t WM_GETMINMAXINFO = 36;
inline constexpr uint32_t WM_NCHITTEST = 132;
inline constexpr uint32_t WM_KEYDOWN = 256;
inline constexpr uint32_t WM_KEYUP = 257;
inline constexpr uint32_t WM_CHAR = 258;
inline constexpr uint32_t WM_SYSCOMMAND = 274;
inline constexpr uint32_t WM_TIMER = 275;
inline constexpr uint32_t WM_MOUSEMOVE = 512;
inline constexpr uint32_t WM_LBUTTONDOWN = 513;
inline constexpr uint32_t WM_LBUTTONUP = 514;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 515; // never generated
inline constexpr uint32_t WM_RBUTTONDOWN = 516;
inline constexpr uint32_t WM_RBUTTONUP = 517;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 518; // never generated
inline constexpr uint32_t WM_MBUTTONDOWN = 519;
inline constexpr uint32_t WM_MBUTTONUP = 520;
inline constexpr uint32_t WM_MOUSEWHEEL = 522;
// The mouse's side buttons (the platform does not generate them).
inline constexpr uint32_t WM_XBUTTONDOWN = 523;
inline constexpr uint32_t WM_XBUTTONUP = 524;
inline constexpr uint32_t WM_XBUTTONDBLCLK = 525;
inline constexpr uint32_t WM_POWERBROADCAST = 536;
inline constexpr uint32_t WM_EXITSIZEMOVE = 562;
inline constexpr uint32_t WM_USER = 1024;

// The game's own messages that reach the window procedure.
inline constexpr uint32_t UM_MUSIC_EVENT = 1134;
inline constexpr uint32_t UM_ENGINE_DATA = 1135;
inline constexpr uint32_t UM_APP_ACTIVATE = 1139;
inline constexpr uint32_t UM_PRIVATE_1224 = 1224;
inline constexpr uint32_t UM_QUEUE_WAKE = 9999;

// WM_SIZE first parameter.
inline constexpr uintptr_t SIZE_RESTORED = 0;
inline constexpr uintptr_t SIZE_MINIMIZED = 1;
inline constexpr uintptr_t SIZE_MAXIMIZED = 2;
inline constexpr uintptr_t SIZE_MAXHIDE = 4;

// Mouse message first parameter: buttons and modifier keys held.
inline constexpr uintptr_t MK_LBUTTON = 0x0001;
inline constexpr uintptr_t MK_RBUTTON = 0x0002;
inline constexpr uintptr_t MK_SHIFT = 0x0004;
inline constexpr uintptr_t MK_CONTROL = 0x0008;
inline constexpr uintptr_t MK_MBUTTON = 0x0010;

// One notch of the mouse wheel.
inline constexpr int WHEEL_DELTA = 120;

// WM_SETCURSOR hit-test code for the client area.
inline constexpr int HTCLIENT = 1;

// Virtual-key codes.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_RWIN = 0x5C;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_NUMPAD0 = 0x60; // ..VK_NUMPAD9 = 0x69
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70; // ..VK_F24 = 0x87
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_OEM_1 = 0xBA;      // ;:
inline constexpr int VK_OEM_PLUS = 0xBB;   // =+
inline constexpr int VK_OEM_COMMA = 0xBC;  // ,<
inline constexpr int VK_OEM_MINUS = 0xBD;  // -_
inline constexpr int VK_OEM_PERIOD = 0xBE; // .>
inline constexpr int VK_OEM_2 = 0xBF;      // /?
inline constexpr int VK_OEM_3 = 0xC0;      // `~
inline constexpr int VK_OEM_4 = 0xDB;      // [{
inline constexpr int VK_OEM_5 = 0xDC;      // \|
inline constexpr int VK_OEM_6 = 0xDD;      // ]}
inline constexpr int VK_OEM_7 = 0xDE;      // '"

// Message-box flags and answers.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

} // namespace platform
