#include "views/dialogs/PGNFileDlg.h"

#include "board/SetupControl.h"
#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "chess/PGNHeader.h"
#include "chess/PGNImpEx.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/StringTable.h"
#include "platform/Clipboard.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/dialogs/MessageBox.h"
#include "views/dialogs/PGNGameDlg.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kNoFileEntry = IDS_FILE_NOFILE;
constexpr int kNoGameEntry = IDS_FILE_NOGAME;
constexpr int kUnreadableEntry = IDS_FILE_UNREADABLE;
constexpr int kNotSavedEntry = IDS_FILE_NOTSAVED;
constexpr int kNoNameEntry = IDS_FILE_NONAME;
constexpr int kNotFenEntry = IDS_FILE_NOTFEN;
constexpr int kNotAFileEntry = IDS_FILE_NOTAFILE;
constexpr const char *kFenPrefix = "FEN \"";
constexpr const char *kBlanks = " \t\r\n";
constexpr const char *kExtension = ".pgn";

// The position of a pasted text `FEN "<position>"` from its prefix on:
// blanks and line ends round it and one closing quote left out.
std::string FenOf(const std::string &rest)
{
    const size_t first = rest.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::string();
    std::string fen = rest.substr(first, rest.find_last_not_of(kBlanks) - first + 1);
    if (fen.back() == '"')
        fen.pop_back();
    return fen;
}

// The path names neither a file (loose or in the archives) nor a folder:
// what the player typed or pasted is no name of anything on disk, say a
// position without the FEN "..." round it.
bool NamesNoFile(CFileSet *files, const std::string &path)
{
    if (path.empty() || CFolderListing::EndsInSeparator(path) || platform::FolderExists(path) ||
        platform::FileExists(path))
        return false;
    return !files || !files->LoadFile(path);
}

} // namespace

CPGNFileDlg::CPGNFileDlg(CDisplay *display, CPane *parent) : CFileListDlg(display, parent) {}

CPGNFileDlg::~CPGNFileDlg() = default;

int CPGNFileDlg::Create(CIniFile *ini, int id, const char *section, CChessModel *model, PGNHeaderClass *header,
                        int mode)
{
    if (!CreateList(ini, id, section, mode, "PGNFileDlgList", 16))
        return 0;
    if (auto *name = GetControlAs<CEditPane>(kNameId))
        name->SetAllowedChars(kNameChars);
    if (m_type == kOpen)
        ShowNameField(false);
    SetModal(1);
    m_model = model;
    m_header = header;
    LinkScrollControls(kListId, kScrollUpId, kScrollDownId, kSliderId, 1);
    GiveTheKeys();
    return 1;
}

void CPGNFileDlg::CreateSavedGamesFolder()
{
    char folder[261] = "";
    if (m_display && m_display->GetLastFileFolder(folder, sizeof folder, 1) && !platform::FolderExists(folder))
        platform::CreateFolder(folder);
}

int CPGNFileDlg::FillList(const char *pattern)
{
    CreateSavedGamesFolder();
    m_selected = -1;
    CFolderListing::Options options;
    options.fileWildcard = std::string("*") + kExtension;
    const bool listed =
        m_listing.Fill(m_list, m_display, m_display ? m_display->AppIni() : nullptr, pattern ? pattern : "", options);
    ShowScrollPosition();
    return listed ? 1 : 0;
}

void CPGNFileDlg::ShowNameField(bool show)
{
    for (int id : {int(kNameId), int(kNameLabelId)})
        if (CPane *control = GetControl(id))
            control->Show(show ? 1 : 0);
}

std::string CPGNFileDlg::NameText() const
{
    auto *name = const_cast<CPGNFileDlg *>(this)->GetControlAs<CEditPane>(kNameId);
    return name ? name->GetText() : std::string();
}

// ---- the list ---------------------------------------------------------------------------------------------

void CPGNFileDlg::SelectFileRow(int key, int how)
{
    const CFolderListing::Row *row = m_listing.RowOf(key);
    if (!row)
        return;
    m_selected = key;
    m_chosenPath = CFolderListing::Join(m_listing.Folder(), row->name);
    if (auto *name = GetControlAs<CEditPane>(kNameId)) {
        // The whole path, its file's name selected: a name typed replaces
        // that name and keeps the folder.
        name->SetText(m_chosenPath.c_str());
        const size_t cut = CFolderListing::LastSeparator(m_chosenPath);
        name->Select(cut == std::string::npos ? 0 : int(cut) + 1, int(m_chosenPath.size()));
        NoteRowName(name->GetText());
    }
    if (how == WM_LBUTTONDBLCLK)
        Post(this, UM_COMMAND, IDOK, CButton::kClickedNotice);
}

// ---- events -----------------------------------------------------------------------------------------------

int CPGNFileDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_CHANGED) {
        const std::string text = NameText();
        m_chosenPath = CFolderListing::IsBareName(text) ? CFolderListing::Join(m_listing.Folder(), text) : text;
    } else if (event.message == UM_COMMAND && event.lParam != 0) {
        switch (int(event.wParam)) {
        case IDOK: {
            // A pasted text may come with blanks or a line end before it.
            const std::string text = NameText();
            const size_t start = std::min(text.find_first_not_of(kBlanks), text.size());
            if (text.compare(start, 5, kFenPrefix) == 0)
                OpenFen(text.substr(start + 5));
            else if (m_type == kOpen)
                LoadGame();
            else
                SaveGame();
            return 0;
        }
        case kListId: OnListCommand(event.lParam); return 1;
        case kGameListId: OnGameChosen(int(event.lParam)); return 1;
        default: break;
        }
    }
    return CFileListDlg::ReceiveEvent(event);
}

int CPGNFileDlg::OnChar(int character, intptr_t lParam)
{
    switch (character) {
    case '\r':
        // A folder the keys selected opens first, but not over a name typed.
        if (OpenFolderOnReturn())
            return 1;
        if (m_type == kOpen)
            LoadGame();
        else
            SaveGame();
        return 1;
    case CEditPane::kPasteCharacter: { // the clipboard's text, whatever characters it holds
        std::string text;
        if (platform::GetClipboardText(&text))
            if (auto *name = GetControlAs<CEditPane>(kNameId)) {
                name->SetText(text.c_str());
                name->MoveCaretToEnd();
                // What was pasted is in sight, also where the name field
                // is otherwise hidden (open mode).
                m_pasted = true;
                ShowNameField(true);
                ReceiveEvent({UM_CHANGED, kNameId, 0});
            }
        return 1;
    }
    case platform::VK_ESCAPE: Report(kNothingRead); return 1;
    default: return CFileListDlg::OnChar(character, lParam);
    }
}

void CPGNFileDlg::Show(int flag)
{
    CDialog::Show(flag);
    if (flag && m_type == kOpen && !m_pasted)
        ShowNameField(false);
}

// ---- reading and writing ---------------------------------------------------------------------------------

void CPGNFileDlg::Report(int value) { PostToParent(UM_COMMAND, m_id, value); }

void CPGNFileDlg::Tell(const char *text)
{
    if (Root())
        Root()->ShowMessageBox(nullptr, text ? text : "", "", CMessageBox::kOk, CMessageBox::kNoNotify);
}

void CPGNFileDlg::TellEntry(int entry) { Tell(CDisplay::GetString(entry)); }

void CPGNFileDlg::TellLine(int line)
{
    char text[64];
    std::snprintf(text, sizeof text, "Error loading game at line %d", line);
    Tell(text);
}

int CPGNFileDlg::OpenFen(const std::string &text)
{
    const std::string fen = FenOf(text);
    ChessBoardClass board;
    board.Initialize();
    board.SetupInitialPosition();
    int error = ForsytheOK;
    const char *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen.c_str(), board, error, at);
    if (fen.empty() || error != ForsytheOK) {
        TellEntry(kNotFenEntry);
        return 0;
    }
    int refusal = 0;
    if (!CSetupControl::CheckPosition(&board, 0, &refusal)) {
        TellEntry(refusal);
        return 0;
    }
    if (!m_model)
        return 0;
    m_model->Reset(board);
    Report(kRead);
    return 1;
}

int CPGNFileDlg::LoadGame()
{
    CFileSet *files = m_display ? m_display->FileSet() : nullptr;
    // No file chosen (the listed folder itself): the player is asked for
    // one, and the dialog stays to choose it.
    if (m_chosenPath.empty() || CFolderListing::EndsInSeparator(m_chosenPath)) {
        TellEntry(kNoFileEntry);
        return 0;
    }
    const int games = CountPGNGames(files, m_chosenPath.c_str(), 2);
    if (games < 1) {
        if (NamesNoFile(files, m_chosenPath)) {
            // The form a pasted position takes, in place of a word on a
            // file the player never named.
            Tell(FillText(CDisplay::GetString(kNotAFileEntry), {"FEN \"...\""}).c_str());
        } else {
            TellEntry(kNoGameEntry);
        }
        Report(kNothingRead);
        return 0;
    }
    if (games >= 2) {
        Show(0);
        if (ShowGameList(m_chosenPath.c_str()))
            return 1;
        Show(1);
        TellEntry(kUnreadableEntry);
        return 0;
    }
    if (!m_model || !m_header)
        return 0;
    const int result = LoadPGNGame(files, m_chosenPath.c_str(), *m_model, *m_header, 0, 1);
    if (result == 0) {
        Report(kRead);
        if (m_display)
            m_display->SetLastFile(m_chosenPath.c_str());
        return 1;
    }
    // Every failure is told, also one on the game's second line.
    if (result == kPGNNoFile || result == -1)
        TellEntry(kUnreadableEntry);
    else
        TellLine(-result);
    Report(kNothingRead);
    return 0;
}

int CPGNFileDlg::SaveGame()
{
    // The file the name field names now, whatever a row chose before, and
    // one this dialog lists: no blank at either end of its name, and ".pgn"
    // at its end.
    std::string path = CFolderListing::TrimName(NameText());
    m_chosenPath = path;
    if (path.empty() || CFolderListing::EndsInSeparator(path)) {
        TellEntry(kNoNameEntry);
        return 0;
    }
    if (CFolderListing::IsBareName(path))
        path = CFolderListing::Join(m_listing.Folder(), path);
    path = CFolderListing::WithExtension(path, kExtension);
    if (!m_model || !m_header || !SavePGNGame(path.c_str(), *m_model, *m_header)) {
        TellEntry(kNotSavedEntry);
        Report(kSaveFailed);
        return 0;
    }
    m_chosenPath = path;
    if (m_onSaved)
        m_onSaved();
    Report(kSaved);
    if (m_display)
        m_display->SetLastFile(path.c_str());
    return 1;
}

int CPGNFileDlg::ShowGameList(const char *path)
{
    if (!path)
        return 0;
    auto made = MakePane<CPGNGameDlg>(m_display, this);
    if (!made->Create(m_display ? m_display->AppIni() : nullptr, kGameListId, "PGNGameDlg"))
        return 0;
    m_gameList = std::move(made);
    CPGNGameDlg *list = m_gameList.get();
    list->Fill(path);
    list->CentreOnScreen();
    if (Root())
        Root()->SetPaneLayer(list, kLayerFrontWindow);
    else
        list->SetLayer(kLayerFrontWindow);
    if (m_display)
        m_display->AddPane(list);
    if (Root())
        Root()->Activate(list);
    return 1;
}

void CPGNFileDlg::OnGameChosen(int value)
{
    m_gameList.reset();
    // Back in front first: a game that fails to read is told in a box over
    // the dialog, never behind it.
    Show(1);
    if (Root())
        Root()->Activate(this);
    if (value >= CPGNGameDlg::kFirstGameRow && m_model && m_header) {
        const int result = LoadPGNGame(m_display ? m_display->FileSet() : nullptr, m_chosenPath.c_str(), *m_model,
                                       *m_header, value - CPGNGameDlg::kFirstGameRow, 1);
        if (result == 0) {
            Report(kRead);
            if (m_display)
                m_display->SetLastFile(m_chosenPath.c_str());
        } else {
            // A game that fails to read is a failure, never a loaded game.
            if (result == kPGNNoFile)
                TellEntry(kUnreadableEntry);
            else
                TellLine(-result);
            Report(kNothingRead);
        }
    }
}
