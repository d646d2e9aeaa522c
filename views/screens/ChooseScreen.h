#pragma once

// The adventure chooser: the screen between the main menu and the
// adventure. The player types the name they play under, picks one of the
// eight chapters, loads a saved adventure through the file dialog, or
// looks at the chapters' high scores.
//
// It tells the main screen what to start: UM_COMMAND (own id, chapter),
// chapters 1 to 8 (Enter starts chapter 2, or 9 in the sandbox of
// [TestFeatures] Sandbox), 0 for the saved adventure in SavedGamePath; and
// "closed" (UM_MSGBOX_CLOSED) for back and Escape. The name is kept in
// [User] Name of User.ini between double quotes, escaped so that no typed
// text can break the file (ReadPlayerName reads it back).
//
// The high scores dialog belongs to the adventure, a library above this
// one: the program installs its maker (SetScoresMaker); without one the
// button is disabled. Layout "ChooseScreen" (res/Interface/Screens.ini):
// name 5622, chapters 5702-5709, high scores 5620, load 5623, back 5710.
//
// A chapter's button says its number and its script's Name ("II. The
// Frostpeak Passes"); the layout's caption stays for a chapter this version
// does not have. Chapter 1 is always open; each later one opens when the
// land before it is completed ([LandEnabled] <n> of User.ini, which the
// adventure writes then), or in the sandbox. A chapter that is not open,
// or not in this version, stays in sight, disabled, its tooltip saying why.

#include "display/MusicTrack.h"
#include "ui/PanePtr.h"
#include "ui/dialogs/Dialog.h"

#include <string>

class CFileDlg;

class CChooseScreen : public CDialog {
public:
    enum ControlId : int {
        kScoresButton = 5620,
        kNameId = 5622,
        kLoadButton = 5623,
        kFirstChapterButton = 5702, // to 5709
        kBackButton = 5710,
        kLoadDialogId = 5006,
        kScoresDialogId = 5090,
    };
    static constexpr int kScreenId = 5711;
    static constexpr int kChapters = 8;
    static constexpr int kSandboxChapter = 9;
    // The adventure's high scores: a dialog made on "ScoresDlg" with the
    // id given, child of the chooser, added to the display; null when it
    // cannot be made.
    using ScoresMaker = CDialog *(*)(CDisplay *display, CPane *parent, int id);

    CChooseScreen(CDisplay *display, CPane *parent, const char *section, int id);
    // Stores the name, saves User.ini, stops the music.
    ~CChooseScreen() override;

    int ReceiveEvent(const PaneEvent &event) override;
    int OnChar(int character, intptr_t lParam) override;

    int ShowScores();
    int ShowLoadDialog();
    // The chooser's music from [AdventureChooserMusic] Music; 0 without one.
    int LoadChooserMusic(MusicTrack *track);

    // Whether this version of the game has the chapter (1 to 8): its
    // script named in [Chapters] <n> of the application INI.
    bool HasChapter(int chapter) const;
    // Whether the player may start it: the game has it, and it is chapter 1,
    // or [LandEnabled] <n> or [LandCompleted] <n> of User.ini is set, or
    // [TestFeatures] Sandbox is.
    bool IsChapterOpen(int chapter) const;
    // "II. The Frostpeak Passes": the chapter's number in Roman numerals and
    // the Name of its script's [Scenario]; empty when the script cannot be
    // read or names none.
    std::string ChapterCaption(int chapter) const { return ChapterCaption(m_display, chapter); }
    static std::string ChapterCaption(CDisplay *display, int chapter);
    // The land the player goes on to: the first chapter the game has that
    // is not completed, when it is open; 0 when every one is completed (or
    // the first one not completed is not open).
    static int NextLand(CDisplay *display);

    const std::string &SavedGamePath() const { return m_savedGamePath; }
    CFileDlg *FileDialog() const { return m_fileDialog.get(); }
    CDialog *ScoresDialog() const { return m_scoresDialog.get(); }
    MusicTrack &Music() { return m_music; }

    static void SetScoresMaker(ScoresMaker maker);
    // [User] Name without its quotes and escapes ("Player" when empty).
    static std::string ReadPlayerName(CIniFile *user);
    // Writes [User] Name (the file is saved by the caller).
    static void WritePlayerName(CIniFile *user, const std::string &name);

private:
    void DeleteLoadDialog();
    void DeleteScoresDialog();

    std::string m_savedGamePath;
    PanePtr<CDialog> m_scoresDialog;
    PanePtr<CFileDlg> m_fileDialog;
    MusicTrack m_music;
};
