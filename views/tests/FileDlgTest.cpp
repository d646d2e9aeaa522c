// The general file dialog over a scratch folder, as the adventure uses it:
// its extension matched without regard to case, names shown and reported
// without it, folders left out, a missing folder made, and saving that asks
// before it replaces a file.

#include "views/dialogs/FileDlg.h"

#include "display/StringIds.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/dialogs/MessageBox.h"
#include "views/tests/GameData.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class FileDlgTest : public ::testing::Test {
protected:
    FileDlgTest()
    {
        folder_ = fs::path(data_.h.ResFolder()).parent_path() / "Saved Games";
        fs::create_directories(folder_ / "Old");
        for (const char *name : {"Chapter 3.vcg", "x.VCG", "x.vcg.bak", "notes.txt", "noextension"})
            std::ofstream(folder_ / name) << "data";
        parent_ = new CRecordingPane(data_.Display());
        data_.Display()->AddPane(parent_);
    }
    ~FileDlgTest() override
    {
        data_.h.Root()->ShowMessageBox(nullptr, nullptr, nullptr, 0, -1);
        delete dialog_;
        delete parent_;
    }
    // The dialog as the adventure sets it up.
    CFileDlg *Open(int mode, int folders = 0, int extensions = 0, const fs::path &where = {})
    {
        delete dialog_;
        dialog_ = new CFileDlg(data_.Display(), parent_);
        EXPECT_EQ(dialog_->Create(data_.App(), 5006, "FileDlg", mode), 1);
        dialog_->SetShowFolders(folders);
        dialog_->SetShowExtensions(extensions);
        dialog_->SetExtension(".vcg");
        data_.Display()->AddPane(dialog_);
        dialog_->FillList(((where.empty() ? folder_ : where).string() + "/*").c_str());
        data_.h.Pump();
        parent_->events.clear();
        return dialog_;
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (int key = 0; key < dialog_->Listing().RowCount(); ++key)
            out.push_back(dialog_->Listing().ShownName(key));
        return out;
    }
    void Click(int key, int click = kListClick)
    {
        dialog_->ReceiveEvent({UM_COMMAND, CFileDlg::kListId, MakeListCommand(key, 1, click)});
        data_.h.Pump();
    }
    void Ok()
    {
        dialog_->ReceiveEvent({UM_COMMAND, IDOK, 1});
        data_.h.Pump();
    }
    std::vector<intptr_t> Reports()
    {
        data_.h.Pump();
        std::vector<intptr_t> out;
        for (const PaneEvent &e : parent_->Received(UM_COMMAND))
            out.push_back(e.lParam);
        parent_->events.clear();
        return out;
    }
    std::string Answer(int button)
    {
        auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
        auto *text = box ? box->GetControlAs<CDlgTextPane>(kMessageBoxTextId) : nullptr;
        const std::string out = text ? text->FullText() : "";
        if (box)
            box->EndDialog(button);
        data_.h.Pump();
        return out;
    }

    GameData data_;
    fs::path folder_;
    CRecordingPane *parent_ = nullptr;
    CFileDlg *dialog_ = nullptr;
};

} // namespace

TEST_F(FileDlgTest, ListsTheExtensionWithoutRegardToCaseAndReportsTheNameWithoutIt)
{
    Open(CFileDlg::kOpen);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Chapter 3", "x"})) << "no folders, not x.vcg.bak nor the rest";
    EXPECT_FALSE(dialog_->GetControl(CFileDlg::kNameId)->IsVisible()) << "no name to type when opening";
    EXPECT_TRUE(dialog_->IsModal());
    Click(0);
    EXPECT_TRUE(Reports().empty());
    Click(0, kListDoubleClick);
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{1}));
    EXPECT_EQ(dialog_->ChosenPath(), (folder_ / "Chapter 3").string()) << "the owner adds the extension";

    Open(CFileDlg::kOpen, 1, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"..", "Old", "Chapter 3.vcg", "x.VCG"}));
    Click(1);
    EXPECT_EQ(dialog_->Folder(), (folder_ / "Old").string()) << "a click on a folder enters it";
    Click(0);
    EXPECT_EQ(dialog_->Folder(), folder_.string());

    // Nothing chosen: OK asks for a file, as Open a Game does, and the
    // dialog stays to choose it; so after a file chosen and a folder entered.
    Open(CFileDlg::kOpen);
    Ok();
    EXPECT_EQ(Answer(IDOK), CDisplay::GetString(IDS_FILE_NOFILE));
    EXPECT_TRUE(Reports().empty());
    Open(CFileDlg::kOpen, 1, 1);
    Click(2);
    Click(1);
    ASSERT_EQ(dialog_->Folder(), (folder_ / "Old").string());
    Ok();
    EXPECT_EQ(Answer(IDOK), CDisplay::GetString(IDS_FILE_NOFILE));
    EXPECT_TRUE(Reports().empty());
    dialog_->ReceiveEvent({WM_CHAR, 27, 0});
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{2})) << "Escape cancels";
}

TEST_F(FileDlgTest, AMissingFolderIsMadeAndListsEmptySayingSo)
{
    const fs::path fresh = folder_ / "New";
    ASSERT_FALSE(fs::exists(fresh));
    Open(CFileDlg::kOpen, 0, 0, fresh);
    EXPECT_TRUE(fs::is_directory(fresh));
    EXPECT_EQ(dialog_->Listing().RowCount(), 0);
    // The list says it is empty, and only while it is.
    ASSERT_NE(dialog_->GetControl(CFileDlg::kEmptyNoteId), nullptr);
    EXPECT_TRUE(dialog_->GetControl(CFileDlg::kEmptyNoteId)->IsVisible());
    dialog_->Show(1);
    EXPECT_TRUE(dialog_->GetControl(CFileDlg::kEmptyNoteId)->IsVisible());
    dialog_->FillList((folder_.string() + "/*").c_str());
    EXPECT_GT(dialog_->Listing().RowCount(), 0);
    EXPECT_FALSE(dialog_->GetControl(CFileDlg::kEmptyNoteId)->IsVisible());
    dialog_->Show(1);
    EXPECT_FALSE(dialog_->GetControl(CFileDlg::kEmptyNoteId)->IsVisible());
}

TEST_F(FileDlgTest, SavingAsksBeforeItReplacesAFileAndRefusesAFolder)
{
    Open(CFileDlg::kSave);
    dialog_->SetFileName("Chapter 3");
    EXPECT_EQ(dialog_->GetControlAs<CEditPane>(CFileDlg::kNameId)->GetText(), "Chapter 3");
    Ok();
    EXPECT_EQ(Answer(IDNO), CDisplay::GetString(IDS_FILE_REPLACE)) << "Chapter 3.vcg is there";
    EXPECT_TRUE(Reports().empty()) << "No keeps the dialog open";
    Ok();
    Answer(IDYES);
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{1}));
    EXPECT_EQ(dialog_->ChosenPath(), (folder_ / "Chapter 3").string());

    // The suggested name is offered whole: a click into the field and
    // typing give the typed name, not the suggestion with it appended.
    dialog_->SetFileName("Chapter 9");
    auto *field = dialog_->GetControlAs<CEditPane>(CFileDlg::kNameId);
    data_.h.Click(field->X() + field->Width() / 2, field->Y() + field->Height() / 2);
    for (char c : std::string("Chapter 4"))
        data_.h.Char(static_cast<unsigned char>(c));
    EXPECT_EQ(field->GetText(), "Chapter 4");
    Ok();
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{1})) << "a new name is taken at once";
    dialog_->SetFileName("");
    Ok();
    EXPECT_EQ(Answer(IDOK), CDisplay::GetString(IDS_FILE_NONAME)) << "an empty name is the folder";
    EXPECT_TRUE(Reports().empty());

    // A click on a file, then a name typed on the keyboard (after a box, as
    // here, or not): the name replaces the file's; a blank is part of it,
    // never OK.
    Click(0);
    ASSERT_EQ(field->GetText(), "Chapter 3");
    for (char c : std::string("Chapter 5")) {
        const int key = std::toupper(static_cast<unsigned char>(c));
        data_.h.KeyDown(key);
        data_.h.Char(static_cast<unsigned char>(c));
        data_.h.KeyUp(key);
    }
    EXPECT_TRUE(Reports().empty()) << "the blank pressed nothing";
    EXPECT_EQ(field->GetText(), "Chapter 5");
    data_.h.Char('\r');
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{1}));
    EXPECT_EQ(dialog_->ChosenPath(), (folder_ / "Chapter 5").string());
}

TEST_F(FileDlgTest, TheListTakesTheKeysAtOnceAndAFolderEnteredForgetsTheFileChosen)
{
    Open(CFileDlg::kOpen);
    data_.h.KeyDown(platform::VK_DOWN);
    data_.h.Pump();
    EXPECT_EQ(dialog_->ChosenPath(), (folder_ / "Chapter 3").string()) << "a key before any click";

    Open(CFileDlg::kSave, 1, 1);
    auto *field = dialog_->GetControlAs<CEditPane>(CFileDlg::kNameId);
    Click(2);
    ASSERT_EQ(field->GetText(), "Chapter 3.vcg");
    for (int key : {platform::VK_NEXT, platform::VK_UP, platform::VK_UP}) {
        data_.h.KeyDown(key);
        data_.h.Pump();
    }
    EXPECT_EQ(field->GetText(), "") << "a folder selected: the file the keys passed is chosen no more";
    data_.h.Char('\r');
    data_.h.Pump();
    ASSERT_EQ(dialog_->Folder(), (folder_ / "Old").string()) << "Enter opens the folder selected";

    // A folder row selected by a key, a name typed: Return in the name
    // field takes the name, into the folder shown.
    data_.h.KeyDown(platform::VK_DOWN);
    data_.h.Pump();
    data_.h.Click(field->X() + field->Width() / 2, field->Y() + field->Height() / 2);
    for (char c : std::string("Mine"))
        data_.h.Char(c);
    data_.h.Pump();
    data_.h.Char('\r');
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{1}));
    EXPECT_EQ(dialog_->ChosenPath(), (folder_ / "Old" / "Mine").string());
}

// Save the Adventure's name field as Save the Game's: a click on a file
// selects its name, the keys edit it (End, Backspace) or a name typed
// replaces it; the name has no blank at either end, and the file the
// owner writes (the extension added unless the name ends with it) is the
// one asked about before it is replaced.
TEST_F(FileDlgTest, AClickedNameIsSelectedForTheKeysToEdit)
{
    auto keys = [&](const std::vector<int> &down, const std::string &typed) {
        for (int key : down) {
            data_.h.KeyDown(key);
            data_.h.KeyUp(key);
        }
        for (char c : typed)
            data_.h.Char(static_cast<unsigned char>(c));
        data_.h.Pump();
    };
    struct Case {
        const char *way;
        std::vector<int> down;
        std::string typed, chosen;
        bool asked; // whether a file would be replaced
    } const cases[] = {
        {"the name clicked", {}, "", "Chapter 3", true},
        {"End, more typed", {platform::VK_END}, " two", "Chapter 3 two", false},
        {"End, Backspace, a digit", {platform::VK_END}, "\b4", "Chapter 4", false},
        {"a name typed over it, blanks at its ends", {}, " two x ", "two x", false},
        {"a name holding the extension within it", {}, "x.vcg.bak", "x.vcg.bak", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        Open(CFileDlg::kSave);
        auto *field = dialog_->GetControlAs<CEditPane>(CFileDlg::kNameId);
        Click(0);
        ASSERT_EQ(field->GetText(), "Chapter 3");
        EXPECT_EQ(field->SelectionStart(), 0);
        EXPECT_EQ(field->SelectionEnd(), 9) << "the name selected";
        keys(c.down, c.typed);
        data_.h.Char('\r');
        data_.h.Pump();
        if (c.asked) {
            EXPECT_EQ(Answer(IDYES), CDisplay::GetString(IDS_FILE_REPLACE));
        }
        EXPECT_EQ(Reports(), (std::vector<intptr_t>{1}));
        EXPECT_EQ(dialog_->ChosenPath(), (folder_ / c.chosen).string());
    }
}
