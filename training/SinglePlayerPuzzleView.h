#pragma once

// The drill trainer (main screen child 9002).
//
// It opens with the selection dialog (CPuzzleSelDlg, id 5003): a drill
// family, easy or normal, practice or a timed set of six. A choice starts
// the series with the status panel ("SPDrillStatusControl", the drill's
// name shown, the count only in a timed set); a timed set ends with its
// total time, kept as the kind's best time when it beats the old one
// (CHighscoreDlg, id 5005, lists them), and the selection opens again.
//
// The menu ("SinglePlayerPuzzleMenu") chooses again (6005), starts a
// practice series (6006) or a timed set (6007) of the kind, shows the best
// times (6008) and the set chooser (6009), and switches screens through the
// main screen: 6001, 6003 and 6004 the game against the computer
// (UM_COMMAND (own id, 0)), 6002 the lessons (own id, 1). Escape closes an
// open menu, else asks as the Exit button does before leaving for the main
// menu. 'M' switches the music, kept in User.ini beside the game
// view's.

#include "coaching/SinglePlayerDrillSession.h"
#include "display/MusicTrack.h"
#include "training/DrillView.h"

class CHighscoreDlg;
class CPuzzleSelDlg;

class CSinglePlayerPuzzleView : public CDrillView {
public:
    enum : int { kViewId = 9002, kSelectionId = 5003, kMessageBoxId = 5004, kHighscoreId = 5005 };
    enum MenuCommand : int {
        kMenuGame = 6001,
        kMenuTutorials = 6002,
        kMenuGame2 = 6003,
        kMenuGame3 = 6004,
        kMenuChoose = 6005,
        kMenuPractice = 6006,
        kMenuTimedSet = 6007,
        kMenuHighscores = 6008,
        kMenuChessSet = 6009,
    };
    static constexpr const char *kSection = "SinglePlayerPuzzleView";
    static constexpr const char *kStatusLayout = "SPDrillStatusControl";
    static constexpr int kDialogLayer = 10000;

    explicit CSinglePlayerPuzzleView(CDisplay *display);
    ~CSinglePlayerPuzzleView() override;

    // Builds the view and opens the selection dialog; 0 when it cannot.
    int OnCreate();
    // The main screen's maker: the view made, added to the display and
    // created as a child of `parent`; null (nothing left) when it failed.
    static CPane *Make(CDisplay *display, CPane *parent);

    int OnChar(int code, intptr_t data) override;
    void OnMenuCommand(int command) override;
    void Pause(int) override {}
    // Leaving closes the trainer: the main menu comes back.
    void ReportToParent(int result) override;

    int ShowSelectionDialog();
    int ShowHighscores();
    // A series of the session's kind with a new status panel.
    void BeginDrills();

    SinglePlayerDrillSession *Trainer() const { return m_trainer; }
    CPuzzleSelDlg *SelectionDialog() const { return m_selectionDialog.get(); }
    CHighscoreDlg *HighscoreDialog() const { return m_highscoreDialog.get(); }
    MusicTrack &Theme() { return Music().Theme(); }

protected:
    int ShowSelection() override { return ShowSelectionDialog(); }
    int OnDrillCommand(int sender, intptr_t value) override;
    int OnDrillChar(const PaneEvent &event) override { return OnChar(int(event.wParam), event.lParam); }

private:
    void OnDrillsChosen();
    // A dialog just made put on the display, centred, above the board,
    // whose drag it ends.
    void PutUp(CPane *dialog);

    SinglePlayerDrillSession *m_trainer = nullptr; // the session, owned by the base
    PanePtr<CPuzzleSelDlg> m_selectionDialog;      // top-level
    PanePtr<CHighscoreDlg> m_highscoreDialog;      // top-level
    int m_easyChoice = 1;
    int m_practiceChoice = 1;
    int m_kindChoice = -1;
};
