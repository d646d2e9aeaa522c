#pragma once

// Opening a game from a PGN file, or saving the game into one.
//
// The dialog lists the sub-folders and the ".pgn" files of a folder; a
// click on a folder enters it ("..": the folder above), a click on a file
// chooses it and a double click opens it. Opening reads a file of one game
// at once and hands a file of several games to the game list (CPGNGameDlg),
// hiding itself until a game is picked there. A position can be pasted
// into the name field as FEN text ("FEN "<fen>"", Ctrl+V; the name field
// then shows in open mode too) and opened with the OK button; it is played
// only when it passes the set-up palette's checks
// (CSetupControl::CheckPosition). Any other text is a file name, also a
// pasted FEN without its prefix.
//
// Opening reads into the model and header the owner gives, which should be
// scratch records: the owner takes them over only when the dialog reports
// 1. The dialog reports to its owner, UM_COMMAND (own id, value):
//   1  a game or a position was read into the model and header
//   2  open: nothing was read (no game, a file or game that fails to
//      read, Escape); save: the game was written
//   0  save: the file could not be written
// and the owner deletes it. With no file chosen (the folder listed), OK
// and Enter ask for one (271) and the dialog stays. Saving writes the file
// the name field names when OK or Return is pressed; a click on a file row
// shows its whole path there with the file's name selected, so a name
// typed replaces it in the same folder. Messages (string table): 271 no
// file chosen,
// 272 no game in the file, 273 unreadable, "Error loading game at line %d",
// 275 not saved, 276 no file name, 270 a pasted position cannot be played,
// 800 nor can one in which neither side can mate, 798 a pasted "FEN" text
// that is no position.
//
// Modes: 0 open (the name field is hidden), 1 save, 2 save with its own
// caption. The last file opened or saved becomes [App] LastFile.
// Layout: the list 12650 (icon and name), scroll buttons 12651 and 12652,
// the slider 12653, the name field 12655, OK 1 (res/Interface/Files.ini).

#include "ui/PanePtr.h"
#include "views/dialogs/FileListDlg.h"

#include <functional>
#include <string>
#include <utility>

class CChessModel;
class CPGNGameDlg;
class PGNHeaderClass;

class CPGNFileDlg : public CFileListDlg {
public:
    enum Mode : int { kOpen = 0, kSave = 1, kSaveAs = 2 };
    enum ControlId : int {
        kGameListId = 33200,
    };
    enum Result : int { kSaveFailed = 0, kRead = 1, kNothingRead = 2, kSaved = 2 };
    // The characters a typed file name may hold.
    static constexpr const char *kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-.";

    CPGNFileDlg(CDisplay *display, CPane *parent);
    ~CPGNFileDlg() override;

    int Create(CIniFile *ini, int id, const char *section, CChessModel *model, PGNHeaderClass *header, int mode);
    // The default games folder is made first when it is missing.
    int FillList(const char *pattern) override;
    void Show(int flag) override;
    int ReceiveEvent(const PaneEvent &event) override;
    int OnChar(int character, intptr_t lParam) override;

    // The steps behind the buttons (the tests call them too).
    int LoadGame();
    int SaveGame();
    // Called once the game is written into a file, before the dialog
    // reports it (its value 2 does not tell a save from Escape).
    void OnSaved(std::function<void()> heard) { m_onSaved = std::move(heard); }
    int OpenFen(const std::string &text);
    int ShowGameList(const char *path);

    CListControl *List() const { return m_list; }
    CPGNGameDlg *GameList() const { return m_gameList.get(); }

private:
    void SelectFileRow(int key, int how) override;
    void OnGameChosen(int value);
    void CreateSavedGamesFolder();
    void Tell(const char *text);
    void TellEntry(int entry);
    void TellLine(int line);
    void Report(int value);
    void ShowNameField(bool show);
    std::string NameText() const;

    PanePtr<CPGNGameDlg> m_gameList;    // on the display
    CChessModel *m_model = nullptr;     // the owner's
    PGNHeaderClass *m_header = nullptr; // the owner's
    bool m_pasted = false;              // text was pasted into the name field
    std::function<void()> m_onSaved;
};
