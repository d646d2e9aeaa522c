// What the hub tells panes about the keyboard and how it beeps, as far as
// it works without a window.

#include "display/Display.h"

#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

class WindowServicesTest : public ::testing::Test {
protected:
    void Send(uint32_t message, intptr_t wParam, intptr_t lParam = 0)
    {
        PaneEvent event{static_cast<int>(message), wParam, lParam};
        hub.ReceiveEvent(&event);
    }
    CDisplay hub;
};

} // namespace

TEST_F(WindowServicesTest, KeyStateFollowsTheKeyMessages)
{
    EXPECT_FALSE(hub.IsKeyDown(VK_SHIFT));
    Send(WM_KEYDOWN, VK_SHIFT);
    Send(WM_KEYDOWN, VK_CONTROL);
    EXPECT_TRUE(hub.IsKeyDown(VK_SHIFT));
    EXPECT_EQ(hub.GetKeyState(VK_SHIFT) & 0x8000, 0x8000);
    EXPECT_TRUE(hub.IsKeyDown(VK_CONTROL));
    EXPECT_FALSE(hub.IsKeyDown(VK_MENU));

    // Auto-repeat does not toggle; each real press does.
    Send(WM_KEYDOWN, VK_SHIFT, 0x40000001);
    EXPECT_EQ(hub.GetKeyState(VK_SHIFT) & 1, 1);
    Send(WM_KEYUP, VK_SHIFT);
    EXPECT_FALSE(hub.IsKeyDown(VK_SHIFT));
    EXPECT_EQ(hub.GetKeyState(VK_SHIFT), 1);
    Send(WM_KEYDOWN, VK_SHIFT);
    EXPECT_EQ(hub.GetKeyState(VK_SHIFT) & 1, 0);

    // Keys released while another program had the focus never send their
    // key-up: losing the focus lets go of every key.
    Send(UM_APP_ACTIVATE, 0);
    EXPECT_FALSE(hub.IsKeyDown(VK_SHIFT));
    EXPECT_FALSE(hub.IsKeyDown(VK_CONTROL));

    // Codes outside the table are up and harmless.
    Send(WM_KEYDOWN, 4000);
    Send(WM_KEYDOWN, -3);
    EXPECT_EQ(hub.GetKeyState(4000), 0);
    EXPECT_EQ(hub.GetKeyState(-3), 0);
}

TEST_F(WindowServicesTest, BeepIsSilentWhileSoundsAreOff)
{
    std::vector<unsigned> beeps;
    hub.Sound().SetBeepPlayer([&](unsigned type) {
        beeps.push_back(type);
        return true;
    });
    hub.MessageBeep(MB_ICONINFORMATION);
    hub.SetSoundOn(0);
    hub.MessageBeep(MB_ICONERROR);
    hub.SetSoundOn(1);
    hub.MessageBeep(MB_ICONERROR);
    EXPECT_EQ(beeps, (std::vector<unsigned>{MB_ICONINFORMATION, MB_ICONERROR}));
}

TEST_F(WindowServicesTest, WithoutAWindowPositionsStayAsGiven)
{
    int x = 300, y = 200;
    hub.ScreenToClient(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    EXPECT_FALSE(hub.GetCursorPos(&x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}
