// Button menus (items, submenus, disabled items, opening place) and button
// panels (layout from the right, notices, tooltips from the string table).

#include "display/PictureDX8.h"
#include "display/TextDX8.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ToolTip.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

// Checks button menus and button panels against a small skin built in memory from ini text. The
// ini sections here feed the fixture's harness, whose display the menu or panel joins after
// loading its own section. Tests then drive it with ticks, clicks or direct events, and a
// recording owner pane shows which commands came out. The numbering gaps at Item3 and Button3 are
// deliberate, as the tests expect reading to stop there, and the picture sizes written by the
// fixture fix the expected coordinates.
std::string Sections()
{
    return "[Menu]\nItem0=10,Save,Button,,1\nItem1=Options,\"Settings\",Button,\"Change things\"\n"
           "Item2=12,\"Online\",Button,,0\nItem4=14,Never,Button\n"
           "[Options]\nItem0=20,Sound,Button\nItem1=21,Music,Button\n"
           "[Panel]\nleftPanel=Interface\\Bar.ini,Left\nstretchPanel=Interface\\Bar.ini,Mid\n"
           "rightPanel=Interface\\Bar.ini,Right\nButton0=5,Narrow\nButton1=6,Broad\nButton2=7,Narrow\n"
           "Button4=9,Narrow\n"
           "[Narrow]\nImgUp=Interface\\Bar.ini,B60\nOpacity=255\nToolTip=@IDS_BTNTXT_OK\n"
           "[Broad]\nImgUp=Interface\\Bar.ini,B80\nOpacity=255\n"
           "[TooltipFrameBL]\n" +
           skin::FrameKeys() + "W=160\nH=40\n";
}

class MenuAndPanelTest : public ::testing::Test {
protected:
    MenuAndPanelTest() : h_(Options())
    {
        skin::WriteSheet(h_);
        h_.WriteSheet("Interface\\Bar.ini", "Bar.png",
                      {{"Left", 100, 46}, {"Mid", 8, 46}, {"Right", 124, 46}, {"B60", 60, 30}, {"B80", 80, 30}});
        // Entry 398 is IDS_BTNTXT_OK.
        std::string table;
        // Fills entries 0 to 397 with empty texts, so the row appended after the loop lands at
        // index 398. A different count would shift it and the panel's tooltip would no longer find
        // its text.
        for (int i = 0; i < 398; ++i)
            table += "\"\"\t" + std::to_string(i) + "\n";
        h_.WriteFile("StringTable.txt", table + "\"OK\"\tIDS_BTNTXT_OK\n");
        h_.Display()->LoadStringTable(h_.ResFolder().c_str());
    }
    // Static because it runs while h_ is still being constructed, before the fixture's other
    // members exist.
    static PaneHarness::Options Options()
    {
        PaneHarness::Options o = skin::Options(Sections());
        o.height = 600; // a design size other than 1024 x 768
        return o;
    }
    // Call once per test: menu_ keeps only the latest menu, and TearDown deletes just that one.
    CButtonMenu *Menu()
    {
        menu_ = new CButtonMenu(h_.Display());
        menu_->SetId(77);
        menu_->SetParent(owner_);
        menu_->LoadFromIni("Menu");
        h_.Display()->AddPane(menu_);
        return menu_;
    }
    // Runs before the members are destroyed, so the panes go while the harness and its display
    // still exist. A test that made no menu or no panel leaves a null pointer, which delete
    // ignores.
    void TearDown() override
    {
        delete menu_;
        delete panel_;
        delete owner_;
    }

    // Must stay declared before owner_, whose initializer already calls h_.Display().
    PaneHarness h_;
    CRecordingPane *owner_ = new CRecordingPane(h_.Display());
    CButtonMenu *menu_ = nullptr;
    CButtonPanel *panel_ = nullptr;
};

} // namespace

TEST_F(MenuAndPanelTest, ItemsAreButtonsAndASectionNameMakesASubmenu)
{
    CButtonMenu *menu = Menu();
    ASSERT_EQ(menu->Children().size(), 3u) << "Item3 is missing, so Item4 is never read";
    EXPECT_NE(menu->FindItem(10), nullptr);
    // Item1 starts with a section name instead of a number, so its button gets an id counted from
    // kFirstSubmenuItemId.
    CButton *options = menu->FindItem(kFirstSubmenuItemId);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->Caption()->Text(), "Settings") << "one pair of quotes goes";
    ASSERT_EQ(menu->Submenus().size(), 1u);
    EXPECT_EQ(menu->FindSubmenu("Options"), menu->Submenus()[0]);
    EXPECT_NE(menu->FindItem(21), nullptr) << "items of submenus are found too";
    ASSERT_NE(options->Tooltip(), nullptr);
    EXPECT_EQ(options->Tooltip()->DisplayTime(), CButtonMenu::kTooltipMs);
    // Only the three top-level items count; the two in the submenu add no height.
    EXPECT_EQ(menu->Height(), 3 * CButtonMenu::kItemSpacing);
}

TEST_F(MenuAndPanelTest, OpensAtTheBottomOfTheDesignAreaAndRises)
{
    CButtonMenu *menu = Menu();
    menu->ShowAt(-1, -1);
    EXPECT_EQ(menu->X(), 30);
    EXPECT_EQ(menu->Y(), 600) << "the bottom of this design area, not of 768";
    EXPECT_EQ(menu->TargetY(), 600 - 90);
    // Five ticks are enough for the rise from 600 to 510 to finish.
    for (int i = 0; i < 5; ++i)
        h_.Tick();
    CButton *first = static_cast<CButton *>(menu->Children()[0]);
    EXPECT_EQ(first->Y(), 510);
    EXPECT_TRUE(first->IsVisible());
    // Third item: 510 + 2 * 30 = 570.
    EXPECT_EQ(menu->Children()[2]->Y(), 570);
}

TEST_F(MenuAndPanelTest, ClicksReachTheOwnerAndSubmenusOpenAndClose)
{
    CButtonMenu *menu = Menu();
    menu->ShowAt(100, 400);
    for (int i = 0; i < 5; ++i)
        h_.Tick();
    CButton *save = menu->FindItem(10);
    h_.Click(save->X() + 50, save->Y() + 12);
    h_.Pump();
    EXPECT_TRUE(owner_->Got(UM_COMMAND, 77, 10));

    CButton *disabled = menu->FindItem(12);
    EXPECT_TRUE(disabled->IsDisabled());
    // Forgets the command from Save, which would otherwise make the emptiness check below fail.
    owner_->events.clear();
    h_.Click(disabled->X() + 50, disabled->Y() + 12);
    h_.Pump();
    EXPECT_TRUE(owner_->Received(UM_COMMAND).empty()) << "a disabled item never clicks";

    CButtonMenu *options = menu->FindSubmenu("Options");
    // Hands the menu the button's command directly, so no mouse position is involved.
    menu->ReceiveEvent({UM_COMMAND, kFirstSubmenuItemId, 1});
    EXPECT_TRUE(options->IsVisible());
    EXPECT_EQ(menu->OpenSubmenu(), options);
    menu->ReceiveEvent({UM_COMMAND, kFirstSubmenuItemId, 1});
    EXPECT_FALSE(options->IsVisible()) << "a second click closes it";

    // An item of the submenu: the submenu hides, the owner hears the top menu.
    menu->ReceiveEvent({UM_COMMAND, kFirstSubmenuItemId, 1});
    options->ReceiveEvent({UM_COMMAND, 21, 1});
    h_.Pump();
    EXPECT_FALSE(options->IsVisible());
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_TRUE(owner_->Got(UM_COMMAND, 77, 21));
}

TEST_F(MenuAndPanelTest, PanelButtonsStandFromTheRightAndClicksReachTheOwner)
{
    panel_ = new CButtonPanel(h_.Display());
    panel_->SetId(40);
    panel_->SetParent(owner_);
    ASSERT_EQ(panel_->LoadFromIni(nullptr, "Panel"), 1);
    h_.Display()->AddPane(panel_);
    EXPECT_EQ(panel_->Y(), 600 - 46);
    // The stretched middle fills what the ends leave: 1024 - 100 - 124 = 800.
    EXPECT_EQ(panel_->Width(), 1024);
    ASSERT_EQ(panel_->Children().size(), 3u) << "Button3 is missing: Button4 is never read";
    // The stretch picture runs from 100 to 900.
    EXPECT_EQ(panel_->Children()[0]->X(), 838);
    // Buttons follow ini order from right to left without gaps: the first ends at 838 + 60 = 898,
    // the next starts at 838 - 80 = 758, the third at 758 - 60 = 698.
    EXPECT_EQ(panel_->Children()[1]->X(), 758);
    EXPECT_EQ(panel_->Children()[2]->X(), 698);
    EXPECT_EQ(panel_->Children()[0]->Y(), 600 - 46 + 5);

    CButton *broad = panel_->Button(6);
    h_.Click(broad->X() + 40, broad->Y() + 15);
    h_.Pump();
    EXPECT_TRUE(owner_->Got(UM_COMMAND, 40, 6));
    EXPECT_EQ(panel_->ReceiveEvent({WM_RBUTTONUP, 0, PackPoint(800, 570)}), 1) << "everything is swallowed";
    EXPECT_EQ(panel_->ReceiveEvent({WM_KEYDOWN, 'A', 0}), 1);

    panel_->RemoveButton(99);
    EXPECT_EQ(panel_->Children().size(), 3u);
    panel_->RemoveButton(6);
    // Button 7 is now second and moves right by the removed 80 pixels: 838 - 60 = 778.
    EXPECT_EQ(panel_->Children()[1]->X(), 778) << "laid out again";

    // The section's ToolTip value begins with @, and the name after it is looked up in the string
    // table the fixture loaded.
    CButton *narrow = panel_->Button(5);
    ASSERT_NE(narrow->Tooltip(), nullptr);
    EXPECT_EQ(narrow->Tooltip()->TextPane()->TextElement()->Text(), "OK") << "the string, not its name";
    panel_->SetStatusText("White to move", 0);
    EXPECT_EQ(panel_->StatusLine(0)->TextElement()->Text(), "White to move");
}
