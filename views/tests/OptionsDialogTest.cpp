// The options dialog on the game's own layout and a display without 3D:
// what it shows from User.ini, what its controls change, and what ending
// it (by OK or Cancel alike) and deleting it store.

#include "views/dialogs/3DSettingsDlg.h"

#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/Spin.h"
#include "views/tests/GameData.h"

#include <gtest/gtest.h>

namespace {

// Runs the options dialog over a User.ini with known values and checks the way from stored setting
// to control, from control to the dialog's record, and from the record back to the file. The
// fixture stores a shadow level of 3, which this display cannot show, so the limiting of a stored
// value can be seen as well. Clicks go through the harness's mouse and need a pump before their
// effect is checked. A recording pane stands as the parent, so the closing message can be looked
// up.
class OptionsDialogTest : public ::testing::Test {
protected:
    OptionsDialogTest()
        : data_("[3Dsettings]\nlights=1\nshadow=3\nreflections=0\nmodel_res=1\n[Settings]\nSound=1\nTheme=2\n")
    {
        parent_ = new CRecordingPane(data_.Display());
        data_.Display()->AddPane(parent_);
        dialog_ = new C3DSettingsDlg(data_.Display(), parent_);
        EXPECT_EQ(dialog_->Create("3DSettingsDlg", 7322, data_.App()), 1);
        data_.Display()->AddPane(dialog_);
    }
    // A test may already have deleted the dialog and set the pointer to null, which delete
    // accepts. The dialog goes before the parent it was given.
    ~OptionsDialogTest() override
    {
        delete dialog_;
        delete parent_;
    }
    int State(int id) { return dialog_->GetControlAs<CButton>(id)->GetState(); }
    CListControl *List(int id) { return dialog_->GetControlAs<CListControl>(id); }
    // A missing cell or a cell without text gives an empty string, but the row itself must exist.
    std::string RowText(int list, int row)
    {
        CListCell *cell = List(list)->GetRow(row, 0)->GetCell(0, 0);
        return cell && cell->Text() ? cell->Text()->Text() : "";
    }
    // The assertion ends only this helper, so a test goes on after a control was not found.
    void Press(int id)
    {
        CPane *control = dialog_->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        data_.h.Click(control->X() + control->Width() / 2, control->Y() + control->Height() / 2);
        data_.h.Pump();
    }

    GameData data_;
    CRecordingPane *parent_ = nullptr;
    C3DSettingsDlg *dialog_ = nullptr;
};

} // namespace

TEST_F(OptionsDialogTest, ShowsTheStoredSettingsAndWhatTheDisplayCanDo)
{
    EXPECT_EQ(dialog_->Settings().lights, 1);
    EXPECT_EQ(dialog_->GetControlAs<CSpin>(C3DSettingsDlg::kLightsId)->GetValue(), 1);
    EXPECT_EQ(State(C3DSettingsDlg::kSoundId), CButton::kDown);
    EXPECT_EQ(State(C3DSettingsDlg::kReflectionsId), CButton::kUp);
    EXPECT_EQ(State(C3DSettingsDlg::kColour32Id), CButton::kDown) << "the default stays";

    // Without stencil shadows: two rows, and a stored level 3 shows as 1.
    EXPECT_EQ(List(C3DSettingsDlg::kShadowListId)->RowCount(), 2);
    EXPECT_EQ(dialog_->Settings().shadow, 1);
    // The selected keys end in the value they stand for: 16901 for shadow 1, 16911 for detail 1
    // and 16922 for theme 2.
    EXPECT_EQ(List(C3DSettingsDlg::kShadowListId)->SelectedKey(), 16901);
    EXPECT_EQ(List(C3DSettingsDlg::kDetailListId)->SelectedKey(), 16911);
    EXPECT_EQ(RowText(C3DSettingsDlg::kDetailListId, 2), CDisplay::GetString(IDS_OPTIONS_HIGHDETAIL));

    // The themes of [Music] themename, '@' names looked up.
    CListControl *themes = List(C3DSettingsDlg::kThemeListId);
    // The count is taken from the game's own data, so adding a theme there does not break the
    // test.
    ASSERT_EQ(themes->RowCount(), data_.App()->CountValues("Music", "themename"));
    EXPECT_EQ(RowText(C3DSettingsDlg::kThemeListId, 0), CDisplay::GetString(IDS_MUSICTXT_THUVUS));
    EXPECT_EQ(themes->SelectedKey(), 16922);
    EXPECT_EQ(dialog_->ThemeIndex(), 2);
}

TEST_F(OptionsDialogTest, ControlsChangeTheRecordAndCancelSavesLikeOk)
{
    Press(C3DSettingsDlg::kSoundId);
    EXPECT_EQ(dialog_->Sound(), 0);
    EXPECT_EQ(State(C3DSettingsDlg::kSoundId), CButton::kUp);
    Press(C3DSettingsDlg::kSoundId);
    EXPECT_EQ(dialog_->Sound(), 1);
    Press(C3DSettingsDlg::kReflectionsId);
    EXPECT_EQ(dialog_->Settings().reflections, 1);
    Press(C3DSettingsDlg::kColour32Id);
    EXPECT_EQ(dialog_->Settings().color32, 0);

    List(C3DSettingsDlg::kThemeListId)->SelectRow(3, 0, kListClick);
    data_.h.Pump();
    EXPECT_EQ(dialog_->ThemeIndex(), 3);
    List(C3DSettingsDlg::kDetailListId)->SelectRow(0, 0, kListClick);
    data_.h.Pump();
    EXPECT_EQ(dialog_->Settings().modelRes, 0);

    // The sound has been pressed twice and is back at 1, while the other changes stand when the
    // dialog is cancelled.
    Press(IDCANCEL);
    EXPECT_TRUE(parent_->Got(UM_MSGBOX_CLOSED, 7322, 0));
    CIniFile *user = data_.User();
    EXPECT_EQ(user->GetInt("3Dsettings", "reflections", -1), 1) << "cancel keeps the changes";
    EXPECT_EQ(user->GetInt("3Dsettings", "model_res", -1), 0);
    EXPECT_EQ(user->GetInt("3Dsettings", "32bit_color", -1), 0);
    // The file began with 3; the level limited to this display is what gets written back.
    EXPECT_EQ(user->GetInt("3Dsettings", "shadow", -1), 1);
    EXPECT_EQ(user->GetInt("Settings", "Theme", -1), 2) << "the theme is stored when the dialog goes";
    delete dialog_;
    // The fixture's destructor deletes this pointer too, so it must not keep the old address.
    dialog_ = nullptr;
    EXPECT_EQ(user->GetInt("Settings", "Theme", -1), 3);
    EXPECT_EQ(user->GetInt("Settings", "Sound", -1), 1);
}
