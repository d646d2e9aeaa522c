// The PGN file dialog and the game list, built from the game's own
// layouts over a scratch folder: walking the folders, choosing, opening
// files of one and of several games, broken games, the names a save takes,
// and pasted positions.

#include "display/StringIds.h"
#include "views/dialogs/PGNFileDlg.h"

#include "chess/ChessNotate.h"
#include "chess/PGNImpEx.h"
#include "display/StringTable.h"
#include "display/TextDX8.h"
#include "platform/Clipboard.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/MessageBox.h"
#include "views/dialogs/PGNGameDlg.h"
#include "views/tests/GameData.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Drives the PGN file dialog and the game list over a scratch folder of small games and checks
// what they read, write, say and report. Input takes one of two ways: events handed straight to a
// dialog, or mouse and keys sent through the root so that focus and list selection take part.
// Results come back as values recorded by the parent pane, as message boxes, and in the model and
// header the dialog was given. Reports and BoxText use up what they return, so their order in a
// test matters. Opening a new dialog deletes the one before it.
const char *const kGame = "[Event \"Test\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n[Date \"2004.??.??\"]\n"
                          "[Time \"12:30:00\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n";
// Two plies and a date of question marks, against the seven plies and known year of the first
// game.
const char *const kSecondGame = "[Event \"Test\"]\n[White \"Cid\"]\n[Black \"Dee\"]\n[Date \"????.??.??\"]\n"
                                "[Result \"*\"]\n\n1. d4 d5 *\n\n";
// Its three plies and the name Eve tell it from the other games once it is read out of a longer
// file.
const char *const kThirdGame = "[White \"Eve\"]\n[Black \"Fay\"]\n[Result \"*\"]\n\n1. c4 e5 2. Nc3 *\n\n";
// A game whose tags do not end.
const char *const kBrokenTags = "[Event \"Test\"]\n[White \"Bad\n[Black \"Tags\"]\n\n1. e4 *\n\n";
// A game whose third move is not a move.
const char *const kBrokenGame = "[Event \"Test\"]\n[White \"Bad\"]\n[Black \"Game\"]\n[Result \"*\"]\n\n"
                                "1. e4 e5 2. Ke3 Qxz9 *\n\n";

// The dialog is given pointers to model_ and header_, and both last as long as the fixture, so a
// test may look at them after the dialog is gone or has been replaced.
class PGNDialogsTest : public ::testing::Test {
protected:
    PGNDialogsTest()
    {
        // The folder lies beside the resource folder. Its names mix upper and lower case on
        // purpose, which lets the listing's order and its match of the extension be checked
        // without regard to case.
        folder_ = fs::path(data_.h.ResFolder()).parent_path() / "Games";
        fs::create_directories(folder_ / "Openings");
        fs::create_directories(folder_ / "zeta");
        Write("one.pgn", kGame);
        Write("Two.PGN", std::string(kGame) + kSecondGame);
        Write("broken.pgn", std::string(kGame) + kBrokenGame + kSecondGame);
        Write("tags.pgn", std::string(kGame) + kSecondGame + kBrokenTags + kThirdGame);
        Write("notes.txt", "not a game");
        parent_ = new CRecordingPane(data_.Display());
        data_.Display()->AddPane(parent_);
    }
    ~PGNDialogsTest() override
    {
        delete dialog_;
        delete parent_;
    }
    void Write(const std::string &name, const std::string &text) { std::ofstream(folder_ / name) << text; }
    // Builds a fresh dialog in the place of the last one, so pointers to the old dialog's controls
    // or game list are no longer valid afterwards. The model and header are not reset here; a test
    // that checks that nothing was read resets the model first.
    CPGNFileDlg *Open(int mode)
    {
        delete dialog_;
        dialog_ = new CPGNFileDlg(data_.Display(), parent_);
        EXPECT_EQ(dialog_->Create(data_.App(), 7326, "PGNFileDlg", &model_, &header_, mode), 1);
        data_.Display()->AddPane(dialog_);
        EXPECT_EQ(dialog_->FillList((folder_.string() + "/*").c_str()), 1);
        // Without this the keys sent through the root would not reach the dialog.
        data_.h.Root()->Activate(dialog_); // as the game view shows it
        data_.h.Pump();
        return dialog_;
    }
    // A folder's name gets a leading "[" so that one list of strings checks both the order and the
    // kind of each row.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> names;
        for (int key = 0; key < dialog_->Listing().RowCount(); ++key)
            names.push_back((dialog_->Listing().IsFolderRow(key) ? "[" : "") + dialog_->Listing().RowOf(key)->name);
        return names;
    }
    // The key of a row is its place in the listing, counted from 0, and -1 means that no row has
    // the name. Keys change their meaning once another folder is listed, so they are looked up
    // anew for each click.
    int KeyOf(const std::string &name) const
    {
        for (int key = 0; key < dialog_->Listing().RowCount(); ++key)
            if (dialog_->Listing().RowOf(key)->name == name)
                return key;
        return -1;
    }
    // A click on a row (2) or a double click (3), as the list reports it.
    void ClickRow(const std::string &name, int click = kListClick)
    {
        const int key = KeyOf(name);
        ASSERT_GE(key, 0) << name;
        // The notice goes straight to the dialog, so neither the mouse position nor the list's own
        // handling of a click plays a part. Tests about selection or focus use ClickListRow
        // instead.
        dialog_->ReceiveEvent({UM_COMMAND, CPGNFileDlg::kListId, MakeListCommand(key, 1, click)});
        data_.h.Pump();
    }
    // A click of the mouse on a row, through the root and the list; with
    // `twice`, a second click 100 ms later at the same place, once the
    // first has been acted on (as the game takes a double click).
    void ClickListRow(const std::string &name, bool twice = false)
    {
        CListControl *list = dialog_->List();
        // The row is counted from the first one in view. A row scrolled off above the top comes
        // out negative and fails the check below.
        const int row = list->FindRowIndex(KeyOf(name)) - list->TopRow();
        ASSERT_GE(row, 0) << name;
        const int x = list->X() + list->Width() / 2;
        // Aims at the middle of the row: row 2 lies two and a half row heights below the top
        // margin. The point is worked out once, so a second click hits whatever the list shows
        // there by then.
        const int y = list->Y() + list->TopMargin() + row * list->RowHeight() + list->RowHeight() / 2;
        for (int click = 0; click < (twice ? 2 : 1); ++click) {
            data_.h.Advance(100);
            data_.h.MouseMove(x, y);
            data_.h.Click(x, y);
            data_.h.Pump();
        }
    }
    void Enter()
    {
        data_.h.Char('\r');
        data_.h.Pump();
    }
    void Key(int key)
    {
        data_.h.KeyDown(key);
        data_.h.KeyUp(key);
        data_.h.Pump();
    }
    // Text typed on the keyboard: each character's key down, the character
    // and the key up, with nothing delivered in between (as a quick typist's
    // keys arrive together).
    void TypeKeys(const std::string &text)
    {
        for (char c : text) {
            // Letters and digits have their upper-case character as key code. The cast matters
            // because toupper is undefined for negative values other than EOF.
            const int key = std::toupper(static_cast<unsigned char>(c));
            data_.h.KeyDown(key);
            data_.h.Char(static_cast<unsigned char>(c));
            data_.h.KeyUp(key);
        }
    }
    // Asks the list which row is selected, which is not the same as the file chosen: a folder can
    // be selected while nothing is chosen.
    std::string SelectedRow() const
    {
        const CFolderListing::Row *row = dialog_->Listing().RowOf(dialog_->List()->SelectedKey());
        return row ? row->name : "(none)";
    }
    // Setting the text this way is not typing, so the change notice is handed to the dialog by
    // hand.
    void Type(const std::string &text)
    {
        auto *name = dialog_->GetControlAs<CEditPane>(CPGNFileDlg::kNameId);
        ASSERT_NE(name, nullptr);
        name->SetText(text.c_str());
        dialog_->ReceiveEvent({UM_CHANGED, CPGNFileDlg::kNameId, 0});
    }
    void PressOk()
    {
        dialog_->ReceiveEvent({UM_COMMAND, IDOK, 1});
        data_.h.Pump();
    }
    // The values the dialog reported, and forgets them.
    std::vector<intptr_t> Reports()
    {
        // Delivers what is still queued first, so a caller need not pump before asking.
        data_.h.Pump();
        std::vector<intptr_t> out;
        for (const PaneEvent &e : parent_->Received(UM_COMMAND))
            if (e.wParam == 7326)
                out.push_back(e.lParam);
        // Everything recorded is dropped, not just the values returned, so the next call tells
        // only what happened after this one.
        parent_->events.clear();
        return out;
    }
    // Returns the text of the box in front and answers it with OK, so a second call does not find
    // the same box. Without a box the result is empty, which tests use to show that nothing was
    // said.
    std::string BoxText()
    {
        auto *box = dynamic_cast<CDialog *>(data_.h.Root()->MessageBoxPane());
        // The text has to be taken before EndDialog closes the box.
        auto *text = box ? box->GetControlAs<CDlgTextPane>(kMessageBoxTextId) : nullptr;
        std::string out = text ? text->FullText() : "";
        if (auto *b = dynamic_cast<CMessageBox *>(box))
            b->EndDialog(IDOK);
        data_.h.Pump();
        return out;
    }
    const char *Entry(int n) { return CDisplay::GetString(n); }
    // What OK says of a name that is no file: the form a pasted position
    // takes.
    static constexpr int kNotAFile = -2;
    // The marker kNotAFile stands for a text with a gap, which is filled with the form of a pasted
    // position; any other value is looked up as it is.
    std::string Told(int entry)
    {
        return entry == kNotAFile ? FillText(Entry(IDS_FILE_NOTAFILE), {"FEN \"...\""}) : Entry(entry);
    }

    GameData data_;
    fs::path folder_;
    CRecordingPane *parent_ = nullptr;
    CPGNFileDlg *dialog_ = nullptr;
    CChessModel model_;
    PGNHeaderClass header_;
};

} // namespace

TEST_F(PGNDialogsTest, ListsFoldersThenGameFilesAndWalksTheTree)
{
    Open(CPGNFileDlg::kOpen);
    // Two.PGN is listed in spite of its capitals and sorts after tags.pgn, while notes.txt is left
    // out.
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"[..", "[Openings", "[zeta", "broken.pgn", "one.pgn", "tags.pgn", "Two.PGN"}))
        << "\".\" is never listed, \"..\" leads up, files are the .pgn ones";
    EXPECT_FALSE(dialog_->GetControl(CPGNFileDlg::kNameId)->IsVisible()) << "no name field to open";
    EXPECT_TRUE(dialog_->IsModal());

    ClickRow("Openings");
    EXPECT_EQ(dialog_->Folder(), (folder_ / "Openings").string()) << "one click enters a folder";
    // Openings was created empty, so only the way up is listed.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[.."}));
    ClickRow("..");
    EXPECT_EQ(dialog_->Folder(), folder_.string());

    // Keys move the selection; Enter, a click or a double click opens.
    ClickListRow("tags.pgn");
    EXPECT_EQ(dialog_->ChosenPath(), (folder_ / "tags.pgn").string());
    Key(platform::VK_HOME);
    EXPECT_EQ(SelectedRow(), "..");
    Key(platform::VK_DOWN);
    EXPECT_EQ(SelectedRow(), "Openings");
    EXPECT_EQ(dialog_->Folder(), folder_.string()) << "a key onto a folder keeps the folder listed";
    Key(platform::VK_END);
    EXPECT_EQ(dialog_->ChosenPath(), (folder_ / "Two.PGN").string()) << "a key onto a file chooses it";
    // From Two.PGN the four steps pass tags.pgn, one.pgn and broken.pgn and end on zeta, the last
    // of the folders.
    for (int i = 0; i < 4; ++i)
        Key(platform::VK_UP);
    ASSERT_EQ(SelectedRow(), "zeta");
    data_.h.Char('\r');
    data_.h.Pump();
    EXPECT_EQ(dialog_->Folder(), (folder_ / "zeta").string()) << "Enter opens the selected folder";
    EXPECT_TRUE(Reports().empty());
    // Goes back up, because one.pgn is not in zeta and its row would not be found.
    ClickRow("..");

    ClickRow("one.pgn");
    EXPECT_EQ(dialog_->ChosenPath(), (folder_ / "one.pgn").string());
    EXPECT_EQ(dialog_->GetControlAs<CEditPane>(CPGNFileDlg::kNameId)->GetText(), dialog_->ChosenPath());
    EXPECT_TRUE(Reports().empty()) << "a single click only chooses";
    ClickRow("one.pgn", kListDoubleClick);
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kRead})) << "a double click opens";
    // Four white moves and three black ones make seven plies.
    EXPECT_EQ(model_.GetMoveCount(), 7);
    EXPECT_EQ(header_.white.name, "Ann");
    EXPECT_EQ(std::string(data_.User()->GetString("App", "LastFile", "")), (folder_ / "one.pgn").string());
}

TEST_F(PGNDialogsTest, AFolderOfManyEntriesNeverMistakesAFileForAFolder)
{
    // The folders d0 to d2099 and ".." make 2101 folder rows with the keys 0 to 2100, so the only
    // file comes after all of them with key 2101.
    for (int i = 0; i < 2100; ++i)
        fs::create_directories(folder_ / "many" / ("d" + std::to_string(i)));
    // The stream is a temporary, so the file is written and closed before the dialog lists the
    // folder.
    std::ofstream(folder_ / "many" / "last.pgn") << kGame;
    Open(CPGNFileDlg::kOpen);
    ClickRow("many");
    ASSERT_EQ(dialog_->Listing().FolderCount(), 2101);
    ClickRow("last.pgn", kListDoubleClick);
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kRead})) << "the file row past 2000 folders is a file";
}

TEST_F(PGNDialogsTest, OnlyAFileChosenInTheFolderListedIsOpened)
{
    // These two make z2.pgn the third row of zeta, the same place zeta itself has in the folder
    // above. The double click case below relies on that.
    for (const char *name : {"z1.pgn", "z2.pgn"})
        std::ofstream(folder_ / "zeta" / name) << kSecondGame;
    // Each way leaves nothing chosen: OK (and Enter, where no folder is
    // selected for it to open) asks for a file, reads nothing and keeps the
    // dialog open.
    struct Case {
        const char *way;
        std::function<void()> steps;
        // False where a folder stays selected at the end of the steps, since Enter would then open
        // that folder rather than ask for a file.
        bool enter = true;
    } cases[] = {
        {"before any click", [] {}},
        {"a file clicked, then a key onto a folder",
         [&] {
             ClickListRow("one.pgn");
             Key(platform::VK_HOME);
         },
         false},
        {"a file passed over by the keys, a folder entered by Enter",
         [&] {
             ClickListRow("tags.pgn");
             // Three steps up from tags.pgn pass one.pgn and broken.pgn, each a file, before the
             // folder zeta is reached.
             for (int i = 0; i < 3; ++i)
                 Key(platform::VK_UP);
             ASSERT_EQ(SelectedRow(), "zeta");
             Enter();
             EXPECT_EQ(dialog_->Folder(), (folder_ / "zeta").string());
         }},
        {"a file clicked, \"..\", the folder again, another folder",
         [&] {
             ClickListRow("one.pgn");
             ClickRow("..");
             // The listing is now the parent folder, so the way back in is a click on the scratch
             // folder's own name.
             ClickRow(folder_.filename().string());
             ClickRow("Openings");
         }},
        {"a double click on a folder: its second click selects nothing there",
         [&] {
             // The first click enters zeta and the listing changes before the second one arrives,
             // which then lands on z2.pgn at the same point.
             ClickListRow("zeta", true);
             EXPECT_EQ(dialog_->Folder(), (folder_ / "zeta").string());
             EXPECT_EQ(SelectedRow(), "(none)") << "z2.pgn, under the pointer, was never chosen";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        // An earlier case or test step could have left moves in the model, and the count of 0
        // below would then say nothing about this case.
        model_.Reset();
        Open(CPGNFileDlg::kOpen);
        c.steps();
        PressOk();
        // Reading the text also answers the box, so the Enter that follows goes to the dialog.
        EXPECT_EQ(BoxText(), Entry(IDS_FILE_NOFILE));
        if (c.enter) {
            Enter();
            EXPECT_EQ(BoxText(), Entry(IDS_FILE_NOFILE));
        }
        EXPECT_TRUE(Reports().empty()) << "the dialog stays to choose a file";
        EXPECT_EQ(model_.GetMoveCount(), 0) << "nothing was read";
    }

    // The list takes the keys as the dialog opens, and again once a box
    // has been answered.
    Open(CPGNFileDlg::kOpen);
    // With no row selected yet, Down selects the first row.
    Key(platform::VK_DOWN);
    EXPECT_EQ(SelectedRow(), "..");
    PressOk();
    EXPECT_EQ(BoxText(), Entry(IDS_FILE_NOFILE));
    Key(platform::VK_END);
    EXPECT_EQ(SelectedRow(), "Two.PGN");
    EXPECT_EQ(dialog_->ChosenPath(), (folder_ / "Two.PGN").string());
}

TEST_F(PGNDialogsTest, ReturnInTheNameFieldSavesTheNameShownIntoTheFolderShown)
{
    model_.Reset();
    ChessMoveClass move;
    model_.MakeMoveFromString(LongCoordinateNotation, "e2e4", move);
    // The text is first turned into a move and then added, which gives the game to be saved
    // exactly one ply.
    model_.AddMove(HistoryMoveClass(move));
    std::ofstream(folder_ / "zeta" / "z1.pgn") << kSecondGame;
    // The size is taken before any saving, since a save that went to the wrong file would show as
    // growth here.
    const auto size = fs::file_size(folder_ / "broken.pgn");
    Open(CPGNFileDlg::kSave);
    auto *name = dialog_->GetControlAs<CEditPane>(CPGNFileDlg::kNameId);
    ClickListRow("broken.pgn");
    // broken.pgn is the first file, so one step up lands on the last folder.
    Key(platform::VK_UP);
    ASSERT_EQ(SelectedRow(), "zeta");
    Enter();
    ASSERT_EQ(dialog_->Folder(), (folder_ / "zeta").string());
    EXPECT_EQ(name->GetText(), "") << "broken.pgn is a file of the folder left";
    Enter();
    EXPECT_EQ(BoxText(), Entry(IDS_FILE_NONAME));
    EXPECT_EQ(fs::file_size(folder_ / "broken.pgn"), size) << "nothing appended to the file of the folder left";

    // A file clicked, a folder row selected by a key, then a name typed:
    // Return saves that name.
    ClickListRow("z1.pgn");
    Key(platform::VK_UP);
    ASSERT_EQ(SelectedRow(), "..");
    EXPECT_EQ(name->GetText(), "") << "z1.pgn is chosen no more";
    // The caret goes into the Name field while ".." remains the selected row. Return could now
    // mean either opening that folder or saving the name, and the field has to win.
    data_.h.Click(name->X() + name->Width() / 2, name->Y() + name->Height() / 2);
    for (char c : std::string("mine"))
        data_.h.Char(c);
    data_.h.Pump();
    Enter();
    EXPECT_EQ(dialog_->Folder(), (folder_ / "zeta").string()) << "Return typed in the name opens no folder";
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kSaved}));
    // The name typed has no extension, and the listed folder zeta supplies the path.
    EXPECT_TRUE(fs::exists(folder_ / "zeta" / "mine.pgn"));
}

TEST_F(PGNDialogsTest, WhatIsTypedAfterAClickOnAFileGoesIntoTheName)
{
    model_.Reset();
    ChessMoveClass move;
    model_.MakeMoveFromString(LongCoordinateNotation, "e2e4", move);
    model_.AddMove(HistoryMoveClass(move));
    // Reads in binary, so the comparison covers the line ends too.
    const auto read = [](const fs::path &path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    };
    const std::string clicked = read(folder_ / "one.pgn");
    // What comes before the click on one.pgn, the name typed after it, how
    // it is confirmed, and the file written. The name typed replaces the
    // file's name in the Name field and keeps its folder; a blank is part
    // of it; only the Name field says where the game goes.
    const auto nothing = [] {};
    struct Case {
        const char *way;
        // Before the click, after it, and after the name typed.
        std::function<void()> before, clicked, after;
        // Empty where the typing is done in the last step instead; the check of the whole Name
        // field is then left out.
        std::string typed;
        bool ok; // the OK button, else Return
        fs::path file;
    } cases[] = {
        {"a name typed, Return", nothing, nothing, nothing, "my game", false, folder_ / "my game.pgn"},
        {"a name typed, OK", nothing, nothing, nothing, "my game", true, folder_ / "my game.pgn"},
        {"after a box",
         [&] {
             // Pressing OK without a name brings up a box. Once it is answered, a click on a file
             // must still put the caret into the name.
             PressOk();
             EXPECT_EQ(BoxText(), Entry(IDS_FILE_NONAME));
         },
         nothing, nothing, "my game", false, folder_ / "my game.pgn"},
        {"after Tab took the keys from the name", nothing,
         [&] {
             // Tab gives the focus to the dialog itself, and the characters typed next must still
             // end up in the name.
             data_.h.Char('\t');
             data_.h.Pump();
             EXPECT_EQ(data_.h.Root()->FocusPane(), dialog_);
         },
         nothing, "my game", false, folder_ / "my game.pgn"},
        {"Up and Down move in the list, End in the name", nothing, nothing,
         [&] {
             Key(platform::VK_DOWN);
             EXPECT_EQ(SelectedRow(), "tags.pgn");
             Key(platform::VK_UP);
             EXPECT_EQ(SelectedRow(), "one.pgn");
             Key(platform::VK_END);
             EXPECT_EQ(SelectedRow(), "one.pgn") << "End is the name's";
             // End has put the caret behind the whole name. Four deletions turn one.pgn into one,
             // the 2 makes it one2, and saving adds the extension again.
             for (int i = 0; i < 4; ++i)
                 data_.h.Char(platform::VK_BACK);
             TypeKeys("2");
         },
         "", false, folder_ / "one2.pgn"},
        {"a folder entered after the name typed keeps the name", nothing, nothing, [&] { ClickListRow("zeta"); },
         "my game", false, folder_ / "zeta" / "my game.pgn"},
        {"End, more typed after the name, Return", nothing, nothing,
         [&] {
             // End lets go of the selected name, so the typing adds to it rather than replacing
             // it. The result one.pgnmore does not end in .pgn and gets the extension on saving.
             Key(platform::VK_END);
             TypeKeys("more");
             EXPECT_EQ(dialog_->GetControlAs<CEditPane>(CPGNFileDlg::kNameId)->GetText(),
                       (folder_ / "one.pgnmore").string());
         },
         "", false, folder_ / "one.pgnmore.pgn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        Open(CPGNFileDlg::kSave);
        auto *name = dialog_->GetControlAs<CEditPane>(CPGNFileDlg::kNameId);
        c.before();
        ClickListRow("one.pgn");
        EXPECT_EQ(name->GetText(), (folder_ / "one.pgn").string()) << "the whole path";
        EXPECT_EQ(data_.h.Root()->FocusPane(), name) << "the caret is in the name";
        c.clicked();
        TypeKeys(c.typed);
        c.after();
        // The case that enters zeta is left out, because its Name field no longer shows the first
        // folder.
        if (!c.typed.empty() && c.file.parent_path() == folder_) {
            EXPECT_EQ(name->GetText(), (folder_ / c.typed).string()) << "the folder kept, the name replaced";
        }
        // Return at once, before the field's notices of the typing are
        // delivered: the Name field itself says where the game goes.
        if (c.ok) {
            // A real click is used rather than PressOk, which would hand the command to the dialog
            // ahead of the keys still waiting.
            CPane *ok = dialog_->GetControl(IDOK);
            data_.h.Click(ok->X() + ok->Width() / 2, ok->Y() + ok->Height() / 2);
        } else {
            data_.h.Char('\r');
        }
        EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kSaved})) << "saved once, by OK or Return alone";
        EXPECT_TRUE(fs::exists(c.file)) << c.file;
        EXPECT_EQ(read(folder_ / "one.pgn"), clicked) << "the file clicked is untouched";
        CChessModel back;
        PGNHeaderClass header;
        // A result of 0 means the game was read. Its single ply shows that the file holds the
        // model's game and not the one clicked.
        EXPECT_EQ(LoadPGNGame(data_.Display()->FileSet(), c.file.string().c_str(), back, header, 0, 1), 0);
        EXPECT_EQ(back.GetMoveCount(), 1);
        // Several cases write the same name, so a file left behind would make the next check pass
        // without a save. It would also shift rows: one2.pgn would come between one.pgn and
        // tags.pgn.
        fs::remove(c.file);
    }
}

TEST_F(PGNDialogsTest, OpeningFailuresAreToldAndReportNothingRead)
{
    Write("empty.pgn", "\n\n");

    Write("bad.pgn", kBrokenGame);
    Open(CPGNFileDlg::kOpen);
    // Only blank lines are in this file, so the dialog speaks of a missing game and not of a
    // faulty line.
    ClickRow("empty.pgn");
    PressOk();
    EXPECT_EQ(BoxText(), Entry(IDS_FILE_NOGAME));
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kNothingRead}));
    ClickRow("bad.pgn");
    PressOk();
    EXPECT_EQ(BoxText(), "Error loading game at line 6") << "the line of the bad move";
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kNothingRead}));

    Write("second.pgn", "[White \"A\"]\n1. e4 Ke3 *\n");
    Open(CPGNFileDlg::kOpen);
    ClickRow("second.pgn");
    PressOk();
    EXPECT_EQ(BoxText(), "Error loading game at line 2") << "a game failing on its second line is told too";
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kNothingRead}));

    // Character 27 is Escape, and leaving this way reports the same value as a failed read.
    dialog_->ReceiveEvent({WM_CHAR, 27, 0});
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kNothingRead})) << "Escape";
}

TEST_F(PGNDialogsTest, AFileOfSeveralGamesHandsOverToTheGameList)
{
    Open(CPGNFileDlg::kOpen);
    ClickRow("tags.pgn");
    PressOk();
    CPGNGameDlg *list = dialog_->GameList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(dialog_->IsVisible()) << "the file dialog hides";
    CListControl *body = list->Table()->Body();
    ASSERT_EQ(body->RowCount(), 3) << "the third game, whose tags are broken, is left out";
    // A key is 1500 plus the game's number in the file, counted from 0. The broken game is number
    // 2, so its key 1502 is skipped and the last row has 1503.
    EXPECT_EQ(body->GetRow(0, 0)->Key(), 1500);
    EXPECT_EQ(body->GetRow(1, 0)->Key(), 1501);
    EXPECT_EQ(body->GetRow(2, 0)->Key(), 1503) << "the fourth game keeps its number";

    // Escape in the list: nothing read, the file dialog is back.
    list->ReceiveEvent({WM_CHAR, 27, 0});
    data_.h.Pump();
    EXPECT_EQ(dialog_->GameList(), nullptr);
    EXPECT_TRUE(dialog_->IsVisible());
    EXPECT_TRUE(Reports().empty());

    // The third row reads the fourth game.
    PressOk();
    list = dialog_->GameList();
    ASSERT_NE(list, nullptr);
    // Row 2 has key 1503. Reading by row number instead would pick the game with the broken tags.
    list->Table()->Body()->SelectRow(2, 0, kListClick);
    data_.h.Pump();
    list->ReceiveEvent({UM_COMMAND, CPGNGameDlg::kLoadId, 1});
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kRead}));
    EXPECT_EQ(header_.white.name, "Eve");
    EXPECT_EQ(model_.GetMoveCount(), 3);
}

TEST_F(PGNDialogsTest, AGameOfTheListThatFailsToReadIsAFailure)
{
    Open(CPGNFileDlg::kOpen);
    ClickRow("broken.pgn");
    PressOk();
    ASSERT_NE(dialog_->GameList(), nullptr);
    // The list shows the second game (its tags are whole); its moves fail.
    ASSERT_EQ(dialog_->GameList()->Table()->Body()->RowCount(), 3);
    dialog_->GameList()->Table()->Body()->SelectRow(1, 0, kListClick);
    data_.h.Pump();
    dialog_->GameList()->ReceiveEvent({UM_COMMAND, CPGNGameDlg::kLoadId, 1});
    data_.h.Pump();
    // Told in a box in front of the file dialog, which is back behind it and
    // has the keys once the box is answered.
    CRootPane *root = data_.h.Root();
    // The focus may be on a control inside a window, so the search climbs through the parents
    // until it meets the window asked about.
    auto holds = [root](CPane *window) {
        for (CPane *pane = root->FocusPane(); pane; pane = pane->Parent())
            if (pane == window)
                return true;
        return false;
    };
    auto *box = dynamic_cast<CMessageBox *>(root->MessageBoxPane());
    ASSERT_NE(box, nullptr);
    // The first game takes nine lines with its blank ones, and the bad move is on the sixth line
    // of the second: 9 + 6 = 15. The fixture's own BoxText would answer the box, which must stay
    // up for the checks that follow.
    EXPECT_EQ(data_.BoxText(), "Error loading game at line 15");
    EXPECT_TRUE(dialog_->IsVisible());
    EXPECT_EQ(root->WindowStack().front(), box) << "the box is the front window";
    EXPECT_TRUE(holds(box)) << "the keys are the box's";
    data_.h.Char('\r');
    data_.h.Pump();
    EXPECT_EQ(root->MessageBoxPane(), nullptr) << "Return answered the box";
    EXPECT_TRUE(holds(dialog_)) << "the keys are the dialog's again";
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kNothingRead}));
}

TEST_F(PGNDialogsTest, TheGameListsRowsAndWhatItReports)
{
    // The list is made without a file dialog, with the recording pane as its parent, so its raw
    // reports can be seen.
    auto *list = new CPGNGameDlg(data_.Display(), parent_);
    ASSERT_EQ(list->Create(data_.App(), 33200, "PGNGameDlg"), 1);
    data_.Display()->AddPane(list);
    ASSERT_EQ(list->Fill((folder_ / "Two.PGN").string().c_str()), 1);
    CListRow *first = list->Table()->Body()->GetRow(0, 0);
    ASSERT_NE(first, nullptr);
    auto text = [&](int row, int cell) {
        CListCell *c = list->Table()->Body()->GetRow(row, 0)->GetCell(cell, 0);
        return c && c->Text() ? c->Text()->Text() : std::string();
    };
    EXPECT_EQ(text(0, 0), "Ann");
    EXPECT_EQ(text(0, 1), "Bob");
    EXPECT_EQ(text(0, 2), "2004 12:30:00") << "the year alone, a blank and the time";
    EXPECT_EQ(text(0, 3), "1-0");
    // The game has no Time tag, so only the start of the cell is checked: the empty date followed
    // by the blank.
    EXPECT_EQ(text(1, 2).substr(0, 1), " ") << "a date of question marks shows as nothing";

    // Takes the value of every command recorded, without looking at the sender's id as Reports
    // does, since the list is the only dialog in this test.
    auto posted = [&] {
        data_.h.Pump();
        std::vector<intptr_t> out;
        for (const PaneEvent &e : parent_->Received(UM_COMMAND))
            out.push_back(e.lParam);
        parent_->events.clear();
        return out;
    };
    // The event names key 1500, but no row of the table is selected, and the selection is what
    // counts.
    list->ReceiveEvent({UM_COMMAND, CPGNGameDlg::kTableId, MakeListCommand(1500, 0, kListDoubleClick)});
    EXPECT_TRUE(posted().empty()) << "a double click with no row chosen posts nothing";
    list->ReceiveEvent({UM_COMMAND, CPGNGameDlg::kLoadId, 1});
    // The load button answers even with no row chosen, and -1 says so.
    EXPECT_EQ(posted(), (std::vector<intptr_t>{-1}));
    list->Table()->Body()->SelectRow(1, 0, kListClick);
    data_.h.Pump();
    list->ReceiveEvent({WM_CHAR, '\r', 0});
    EXPECT_EQ(posted(), (std::vector<intptr_t>{1501}));
    list->ReceiveEvent({WM_CHAR, 27, 0});
    // Escape reports 2, which cannot be mistaken for a row, as the keys start at 1500.
    EXPECT_EQ(posted(), (std::vector<intptr_t>{2}));
    EXPECT_EQ(list->Fill((folder_ / "missing.pgn").string().c_str()), 0);
    delete list;

    struct Case {
        const char *date, *shown;
    } dates[] = {{"2004.??.??", "2004"}, {"2004.05.??", "2004.05"}, {"????.??.??", ""}, {"1999.12.31", "1999.12.31"}};
    for (const Case &c : dates)
        EXPECT_EQ(CPGNGameDlg::TrimDate(c.date), c.shown);
}

TEST_F(PGNDialogsTest, SaveNamesGoIntoTheListedFolderWithTheirExtension)
{
    model_.Reset();
    ChessMoveClass move;
    model_.MakeMoveFromString(LongCoordinateNotation, "e2e4", move);
    model_.AddMove(HistoryMoveClass(move));
    header_.white.name = "Me";
    // The file written is one the dialog lists: ".pgn" at the end of its
    // name (as the list matches it), no blank at either end.
    struct Case {
        const char *typed, *file;
    } cases[] = {{"game", "game.pgn"},
                 {"game.PGN", "game.PGN"},
                 {"a.pgn.txt", "a.pgn.txt.pgn"},
                 {"beta1.pgnmore", "beta1.pgnmore.pgn"},
                 {"  my game \t", "my game.pgn"}};
    for (const Case &c : cases) {
        Open(CPGNFileDlg::kSave);
        EXPECT_TRUE(dialog_->GetControl(CPGNFileDlg::kNameId)->IsVisible());
        Type(c.typed);
        PressOk();
        EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kSaved})) << c.typed;
        EXPECT_EQ(dialog_->ChosenPath(), (folder_ / c.file).string());
        // A missing file is noted and the loop goes on with the next name, instead of reading a
        // file that is not there.
        if (!fs::exists(folder_ / c.file)) {
            ADD_FAILURE() << c.file << " not written";
            continue;
        }
        delete dialog_;
        dialog_ = nullptr;
        Open(CPGNFileDlg::kOpen);
        // Reopening proves that the dialog finds its own file again, as a name with the wrong
        // ending would be written but never listed.
        EXPECT_GE(KeyOf(c.file), 0) << c.file << " is listed";
        CChessModel back;
        PGNHeaderClass header;
        EXPECT_EQ(LoadPGNGame(data_.Display()->FileSet(), (folder_ / c.file).string().c_str(), back, header, 0, 1), 0);
        EXPECT_EQ(back.GetMoveCount(), 1);
        EXPECT_EQ(header.white.name, "Me");
        delete dialog_;
        dialog_ = nullptr;
    }

    Open(CPGNFileDlg::kSave);
    Type("");
    PressOk();
    EXPECT_EQ(BoxText(), Entry(IDS_FILE_NONAME)) << "no name";
    // Nothing follows the separator, so there is no file name to save under.
    Type("folder\\");
    PressOk();
    EXPECT_EQ(BoxText(), Entry(IDS_FILE_NONAME)) << "a folder, not a file";
    EXPECT_TRUE(Reports().empty()) << "the dialog stays open";

    // A folder that cannot be written: the owner hears 0.
    fs::create_directories(folder_ / "locked");
    // Without the right to write, the folder x cannot be made inside this one, and so the save
    // must fail.
    fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    Type((folder_ / "locked" / "x" / "y.pgn").string());
    PressOk();
    // The rights are given back before any check, so that the scratch folder can be cleared away.
    fs::permissions(folder_ / "locked", fs::perms::owner_all);
    if (!fs::exists(folder_ / "locked" / "x")) { // root may write anywhere
        EXPECT_EQ(BoxText(), Entry(IDS_FILE_NOTSAVED));
        EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kSaveFailed}));
    }
}

TEST_F(PGNDialogsTest, APastedPositionOpensOnlyWithOkAndOnlyWhenPlayable)
{
    Open(CPGNFileDlg::kOpen);
    platform::SetClipboardText("FEN \"4k3/8/8/8/8/8/8/R3K3 b - - 0 1\"");
    // Character 22 is what Ctrl+V sends, and the dialog takes it as the order to paste.
    dialog_->ReceiveEvent({WM_CHAR, 22, 0});
    EXPECT_EQ(dialog_->GetControlAs<CEditPane>(CPGNFileDlg::kNameId)->GetText(),
              "FEN \"4k3/8/8/8/8/8/8/R3K3 b - - 0 1\"")
        << "pasted whatever characters it holds";
    dialog_->ReceiveEvent({WM_CHAR, '\r', 0});
    EXPECT_EQ(BoxText(), Told(kNotAFile)) << "Enter takes it as a file name, and no file has it";
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kNothingRead}));

    Open(CPGNFileDlg::kOpen);
    // The clipboard still holds the position from above, so only the way of confirming differs.
    dialog_->ReceiveEvent({WM_CHAR, 22, 0});
    PressOk();
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kRead}));
    // The "b" in the pasted text gives black the move, which a fresh model would not show.
    EXPECT_EQ(model_.GetBoard().GetColorToMove(), chess::kBlack);
    EXPECT_EQ(model_.NonDefaultStartingPosition(), 1);

    struct Case {
        const char *text;
        int entry;
    } bad[] = {{"FEN \"4k3/8/8/8/8/8/8/R1K1K3 w - - 0 1\"", IDS_VIEW_UNPLAYABLE},     // two white kings
               {"FEN \"P3k3/8/8/8/8/8/8/R3K3 w - - 0 1\"", IDS_VIEW_UNPLAYABLE},      // a pawn on the last rank
               {"FEN \"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1\"", IDS_VIEW_UNPLAYABLE},       // black is mated
               {"FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"", IDS_SETUP_NOMATINGMATERIAL}, // bare kings: no mate
               {"FEN \"this is no position\"", IDS_FILE_NOTFEN}};
    for (const Case &c : bad) {
        model_.Reset();
        Open(CPGNFileDlg::kOpen);
        platform::SetClipboardText(c.text);
        dialog_->ReceiveEvent({WM_CHAR, 22, 0});
        PressOk();
        EXPECT_EQ(BoxText(), Entry(c.entry)) << c.text;
        // A position that is refused leaves the dialog open without a report, whereas a name that
        // is no file reports kNothingRead.
        EXPECT_TRUE(Reports().empty()) << c.text;
        EXPECT_EQ(model_.NonDefaultStartingPosition(), 0) << c.text;
    }
    // The clipboard outlives this test, so the last text is removed for the tests that follow.
    platform::SetClipboardText("");
}

TEST_F(PGNDialogsTest, PastedTextShowsInTheNameFieldAndOnlyTheFenFormOpensAPosition)
{
    // A position with a knight out on each side, which cannot be taken for the starting one when
    // the board is compared.
    const std::string plainFen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    // The cut to 20 characters leaves r1bqkbnr/pppp1ppp/2n, two full ranks and the start of a
    // third, with black's king alone on the board.
    struct Case {
        std::string pasted;
        int entry; // the message OK gives; -1: none, the position opens
    } cases[] = {
        {"FEN \"" + plainFen + "\"", -1},
        {"  FEN \"" + plainFen + "\"\r\n", -1}, // copied with its line end
        // Without the prefix: a file name, which no file has; OK says how a
        // position is pasted, not that a file holds no game.
        {plainFen, kNotAFile},
        {"[FEN \"" + plainFen + "\"]", kNotAFile}, // a PGN tag
        {std::string(kSecondGame), kNotAFile},
        {"FEN \"" + plainFen.substr(0, 20) + "\"", IDS_VIEW_UNPLAYABLE}, // cut short: no white king
        {"FEN \"\"", IDS_FILE_NOTFEN},
        {"%$#@!? nothing at all", kNotAFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted);
        model_.Reset();
        Open(CPGNFileDlg::kOpen);
        auto *name = dialog_->GetControlAs<CEditPane>(CPGNFileDlg::kNameId);
        ASSERT_NE(name, nullptr);
        EXPECT_FALSE(name->IsVisible()) << "opening asks for no name";
        platform::SetClipboardText(c.pasted);
        dialog_->ReceiveEvent({WM_CHAR, 22, 0});
        EXPECT_TRUE(name->IsVisible()) << "what was pasted is in sight";
        EXPECT_TRUE(dialog_->GetControl(CPGNFileDlg::kNameLabelId)->IsVisible());
        EXPECT_EQ(name->GetText(), c.pasted.substr(0, 259)) << "as pasted, up to the field's length";
        PressOk();
        if (c.entry == -1) {
            // An empty text means that no box came up.
            EXPECT_EQ(BoxText(), "");
            EXPECT_EQ(Reports(), (std::vector<intptr_t>{CPGNFileDlg::kRead}));
            char fen[ChessNotateClass::kForsytheSize];
            // The text made from the board ends after the en passant field, so the move counters
            // of the pasted position are left out of the comparison.
            EXPECT_EQ(std::string(ChessNotateClass::GenerateForsytheString(model_.GetBoard(), fen)),
                      plainFen.substr(0, plainFen.find(' ')) + " w KQkq -");
        } else {
            const std::string told = BoxText();
            EXPECT_EQ(told, Told(c.entry));
            // Only the text for a name that is no file may explain the pasted form; the other
            // refusals have to do without it.
            EXPECT_EQ(told.find("FEN \"...\"") != std::string::npos, c.entry == kNotAFile) << told;
            EXPECT_EQ(model_.NonDefaultStartingPosition(), 0) << "nothing was read";
            // The dialog came back from the game list, or stays: the
            // pasted text is still in sight.
            dialog_->Show(1);
            // In this mode the name was hidden until the paste, and showing the dialog again must
            // not hide it once more.
            EXPECT_TRUE(name->IsVisible());
        }
    }
    platform::SetClipboardText("");
}
