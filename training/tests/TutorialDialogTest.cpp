// The list of lessons: rows from the list file, confirming by OK or a
// double click, Cancel, and the files it refuses.

#include "training/TutorialDialog.h"

#include "ui/controls/ListControl.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

const char *const kLayout = "[TutorialSelDlg]\nX=200\nY=100\nW=400\nH=400\n"
                            "Controls=list,ok,cancel\n"
                            "list=TutList,16901,20,40\nok=DlgButton,IDOK,20,350\ncancel=DlgButton,IDCANCEL,200,350\n"
                            "[DlgButton]\nType=Button\nImgUp=Interface\\Test.ini,BtnUp\nOpacity=255\n"
                            "[TutList]\nType=List\nW=300\nH=280\n"
                            "[OpenTutorialList]\nLineHeight=24\nFont=Font1\n";

class TutorialDialogTest : public ::testing::Test {
protected:
    // The extra text is appended to the layout. The derived fixtures use it to name another list
    // file or none.
    explicit TutorialDialogTest(const std::string &more = "[TutorialIniFile]\nfilename=Tutorials\\Tutorials.ini\n")
        : h_(skin::Options(kLayout + more))
    {
        skin::WriteSheet(h_);
    }
    // Writes the list under the same name whatever the options say, and returns what Create
    // answered. The dialog is kept even after a refusal, so TearDown deletes it; call this once
    // per test.
    int Open(const std::string &list)
    {
        h_.WriteFile("Tutorials\\Tutorials.ini", list);
        dialog_ = new CTutorialDialog(h_.Display(), view_);
        int ok = dialog_->Create("TutorialSelDlg", 9101, nullptr);
        dialog_->SetModal(0);
        h_.Display()->AddPane(dialog_);
        return ok;
    }
    void ClickRow(int index)
    {
        CListControl *list = dialog_->List();
        // Aims 5 pixels into the row, counted from the list's top margin. With rows 24 high, row 1
        // is hit 29 pixels below that margin.
        h_.Click(list->X() + 40, list->Y() + list->TopMargin() + index * list->RowHeight() + 5);
        h_.Pump();
    }
    void Press(int id)
    {
        CPane *button = dialog_->GetControl(id);
        h_.Click(button->X() + 10, button->Y() + 10);
        h_.Pump();
    }
    // Cancel and OK both end in this message, so a test must look at SelectedFile() to tell them
    // apart.
    bool Closed() const { return view_->Got(UM_DIALOG_CLOSED, 9101, 0); }
    void TearDown() override
    {
        delete dialog_;
        delete view_;
    }

    PaneHarness h_;
    CRecordingPane *view_ = new CRecordingPane(h_.Display());
    CTutorialDialog *dialog_ = nullptr;
};

// FileCount promises four entries, but File2 has no title and File4 does not exist, which leaves
// two rows.
const char *const kList = "[TutorialFiles]\nFileCount=4\nFile1=The board,Board.txt\nFile2=,Missing.txt\n"
                          "File3=The rook,Rook.txt\n";

TEST_F(TutorialDialogTest, RowsSkipEmptyEntriesAndOkConfirmsTheSelectedRow)
{
    ASSERT_EQ(Open(kList), 1);
    CListControl *list = dialog_->List();
    ASSERT_EQ(list->RowCount(), 2);
    // Keys follow the rows and not the numbers in the file: File3 is the second row and gets
    // 11802, not 11803. GetFile counts the same way from 1 and gives an empty string outside the
    // range.
    EXPECT_EQ(list->GetRow(1, 0)->Key(), 11802);
    EXPECT_EQ(dialog_->GetFile(2), "Rook.txt");
    EXPECT_EQ(dialog_->GetFile(3), "");
    EXPECT_EQ(dialog_->GetFile(0), "");

    Press(IDOK);
    EXPECT_FALSE(Closed()) << "OK without a row does nothing";
    ClickRow(1);
    EXPECT_EQ(list->SelectedKey(), 11802);
    EXPECT_FALSE(Closed());
    Press(IDOK);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(dialog_->SelectedFile(), "Rook.txt");
}

TEST_F(TutorialDialogTest, ADoubleClickConfirmsLikeOk)
{
    ASSERT_EQ(Open(kList), 1);
    ClickRow(0);
    // The two clicks fall 100 ms apart on the harness clock, close enough to make a double click.
    h_.Advance(100);
    ClickRow(0);
    h_.Pump();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(dialog_->SelectedFile(), "Board.txt");
}

TEST_F(TutorialDialogTest, CancelClosesWithNothingChosen)
{
    ASSERT_EQ(Open(kList), 1);
    // A row is selected first, to show that Cancel drops the selection and does not hand it on.
    ClickRow(0);
    Press(IDCANCEL);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(dialog_->SelectedFile(), "");
}

// The count decides: with FileCount=0 the entry File1 is not read as a row.
TEST_F(TutorialDialogTest, RefusesAListWithNothingInIt)
{
    EXPECT_EQ(Open("[TutorialFiles]\nFileCount=0\nFile1=A,a.txt\n"), 0);
}

// The options name Other.ini while Open writes Tutorials.ini, so the named file is missing.
class TutorialDialogFileTest : public TutorialDialogTest {
protected:
    TutorialDialogFileTest() : TutorialDialogTest("[TutorialIniFile]\nfilename=Tutorials\\Other.ini\n") {}
};

TEST_F(TutorialDialogFileTest, RefusesAListFileThatIsNotThere) { EXPECT_EQ(Open(kList), 0); }

// With nothing appended, the options have no [TutorialIniFile] section at all, although the list
// itself is written.
class TutorialDialogUnnamedTest : public TutorialDialogTest {
protected:
    TutorialDialogUnnamedTest() : TutorialDialogTest("") {}
};

TEST_F(TutorialDialogUnnamedTest, RefusesAnUnnamedListFile) { EXPECT_EQ(Open(kList), 0); }

} // namespace
