// The opponent chooser: the factory names and then the player's, each list
// ending at its first missing name, the first row empty, and the name taken
// only by OK.

#include "enginelink/PersonalityDlg.h"

#include "display/TextDX8.h"
#include "ui/controls/ListControl.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

// The section name PD is the one Make passes to the dialog. The text ends in a line feed, so the
// name lists can be appended directly as further sections.
const char *const kLayout =
    "[PD]\nX=0\nY=0\nW=300\nH=500\nControls=list,up,down,bar,ok\nlist=List,5803,10,30\n"
    "up=Button,5801,260,30\ndown=Button,5802,260,400\nbar=Bar,5804,262,60\nok=Button,IDOK,10,450\n"
    "[List]\nType=List\nW=240\nH=360\n[Bar]\nType=Slider\nW=16\nH=300\n"
    "[Button]\nType=Button\nImgUp=Interface\\Test.ini,BtnUp\nOpacity=255\n";

// Reads the first cell of each row. A row without a cell or without text gives "", which is how
// the empty first row appears in the expected lists.
std::vector<std::string> Names(CPersonalityDlg *dialog)
{
    std::vector<std::string> out;
    CListControl *list = dialog->List();
    for (int i = 0; i < list->RowCount(); ++i) {
        CListCell *cell = list->GetRow(i, 0)->GetCell(0, 0);
        out.push_back(cell && cell->Text() ? cell->Text()->Text() : "");
    }
    return out;
}

class PersonalityDlgTest : public ::testing::Test {
protected:
    PersonalityDlgTest() : h_(skin::Options(kLayout)) { skin::WriteSheet(h_); }
    // Layout and names share one INI, with a new file name for each call (Lists1.ini, then
    // Lists2.ini). The tests delete the returned dialog themselves.
    CPersonalityDlg *Make(const std::string &lists)
    {
        CIniFile *ini = h_.LoadIni("Lists" + std::to_string(++made_) + ".ini", std::string(kLayout) + lists);
        auto *dialog = new CPersonalityDlg(h_.Display(), &parent_, "PD", 7400, ini);
        h_.Display()->AddPane(dialog);
        return dialog;
    }

    // Must stay declared before parent_, whose initializer calls h_.Display(); members are built
    // in order of declaration.
    PaneHarness h_;
    CRecordingPane parent_{h_.Display()};
    int made_ = 0;
};

} // namespace

TEST_F(PersonalityDlgTest, FactoryNamesThenThePlayersAfterAnEmptyFirstRow)
{
    CPersonalityDlg *dialog = Make("[FactoryPersonalities]\nN1=Pip\nN2=Nell\nN3=Tobin\n"
                                   "[UserPersonalities]\nU1=Mine\nU2=Yours\n");
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"", "Pip", "Nell", "Tobin", "Mine", "Yours"}));
    // Keys run on through both lists, counting the empty row as 0: Tobin is 3, Mine 4 and Yours 5.
    EXPECT_EQ(dialog->List()->GetRow(5, 0)->Key(), 5);
    delete dialog;

    dialog = Make("[FactoryPersonalities]\nN1=Pip\nN3=Tobin\n");
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"", "Pip"})) << "a missing N2 ends the list";
    delete dialog;
}

TEST_F(PersonalityDlgTest, OnlyOkTakesTheChosenName)
{
    CPersonalityDlg *dialog = Make("[FactoryPersonalities]\nN1=Pip\nN2=Nell\n");
    // Row 2 is Nell, since row 0 is the empty one. Selecting alone must not set the chosen name.
    dialog->List()->SelectRow(2, 0, kListClick);
    dialog->ReceiveEvent({UM_COMMAND, IDCANCEL, 1});
    EXPECT_EQ(dialog->ChosenName(), "") << "closing without OK";
    dialog->List()->SelectRow(0, 0, kListClick);
    dialog->ReceiveEvent({UM_COMMAND, IDOK, 1});
    EXPECT_EQ(dialog->ChosenName(), "") << "the empty row is no choice";
    dialog->List()->SelectRow(2, 0, kListClick);
    dialog->ReceiveEvent({UM_COMMAND, IDOK, 1});
    EXPECT_EQ(dialog->ChosenName(), "Nell");
    h_.Pump();
    // The parent hears of it under the dialog's own id, 7400, together with the button that closed
    // it.
    EXPECT_TRUE(parent_.Got(UM_COMMAND, 7400, IDOK));
    delete dialog;
}
