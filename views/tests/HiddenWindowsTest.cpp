// Windows hidden while a position is set up come back as they were.

#include "views/HiddenWindows.h"

#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>
#include <memory>

TEST(HiddenWindowsTest, RestoreShowsExactlyTheWindowsHideHid)
{
    PaneHarness h;
    auto shown = std::make_unique<CPane>(h.Display());
    auto closed = std::make_unique<CPane>(h.Display());
    auto replaced = std::make_unique<CPane>(h.Display());
    closed->Show(0);
    CPane *third = replaced.get();
    CHiddenWindows hidden([&] { return std::vector<CPane *>{shown.get(), nullptr, closed.get(), third}; });

    hidden.Hide();
    EXPECT_TRUE(hidden.AnyHidden());
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_FALSE(third->IsVisible());
    shown->Show(1);
    EXPECT_FALSE(shown->IsVisible()) << "a hidden window stays hidden until it is restored";

    // The third window is made anew while hidden: the new one takes its place.
    auto remade = std::make_unique<CPane>(h.Display());
    remade->Show(0);
    third = remade.get();
    hidden.Restore();
    EXPECT_FALSE(hidden.AnyHidden());
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_FALSE(closed->IsVisible()) << "a window closed before stays closed";
    EXPECT_TRUE(remade->IsVisible());

    hidden.Restore();
    EXPECT_FALSE(closed->IsVisible()) << "a second restore shows nothing";
}
