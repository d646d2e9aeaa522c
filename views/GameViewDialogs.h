#pragma once

// The dialogs a game view opens: the PGN file dialog, the famous games, the
// opponents' editor, the options, the credits, the new-game dialog, the set
// chooser, the promotion choice and the result of a challenge.
//
// Each is a top-level pane of the display, made by a Show call (any earlier
// one of its kind goes first), parented to the view so that its commands
// reach the view, and deleted here: when it reports its end (OnCommand,
// OnClosed) or with this object. A dialog's result reaches the view through
// IGameViewDialogHost once the dialog is gone (the options' "closed" comes
// while the dialog still stands, so that the host can read it).

#include "ui/PanePtr.h"

#include <cstdint>
#include <optional>

class C3DSettingsDlg;
class CChessModel;
class CDialog;
class CDisplay;
class CPane;
class CPersonalityList;
class PGNHeaderClass;

// What a view hears of its dialogs.
class IGameViewDialogHost {
public:
    // The options dialog closed (read it through CGameViewDialogs::Options).
    virtual void OnOptionsDialogClosed() {}
    // The piece chosen in the promotion dialog (its command's low byte).
    virtual int OnPromotionChosen(int kind)
    {
        (void)kind;
        return 0;
    }
    // The PGN file dialog's value.
    virtual void OnLoadGameResult(int result) { (void)result; }
    // The PGN file dialog wrote the game into a file, as it stands now.
    virtual void OnGameSaved() {}
    // The number of the famous game chosen.
    virtual void OnHistoricalGameChosen(int number) { (void)number; }
    // A challenge's result closed: 1 passed, 0 failed.
    virtual void ReportToParent(int result) = 0;

protected:
    ~IGameViewDialogHost() = default;
};

class CGameViewDialogs {
public:
    // The dialogs' ids: their commands come to the owner with these.
    enum DialogIds : int {
        kPromotionId = 7320,
        kGameDialogId = 7321,
        kOptionsId = 7322,
        kCreateOpponentId = 7323,
        kPgnFileId = 7326,
        kCreditsId = 7327,
        kVictoryId = 7350,
        kFailureId = 7351,
        kHistoricalGameId = 9102,
    };
    static constexpr int kTextId = 5201;

    // `owner` is the view (the dialogs' parent); the opponents' editor
    // reloads `personalities` when it ends.
    CGameViewDialogs(CPane *owner, IGameViewDialogHost *host, CPersonalityList *personalities);
    ~CGameViewDialogs();
    CGameViewDialogs(const CGameViewDialogs &) = delete;
    CGameViewDialogs &operator=(const CGameViewDialogs &) = delete;

    // Deletes every dialog that stands.
    void DeleteAll();

    // The PGN file dialog (0 open, 1 save) on the records given, listing the
    // folder of the last file (else the saved games); its value comes to
    // OnLoadGameResult, and a game written to OnGameSaved as it is written.
    int ShowPGNFile(int mode, CChessModel *model, PGNHeaderClass *header);
    // The famous games of [HistoricalGameFile] filename; the choice comes to
    // OnHistoricalGameChosen.
    int ShowHistoricalGames();
    // The editor of the player's own opponents (modal).
    int ShowCreateOpponent();
    // The options: sound, music theme and the 3D settings.
    int ShowOptions();
    // The credits (closed by its button: (kCreditsId, 2)).
    int ShowCredits();
    // The new-game dialog on a header; its OK is (kGameDialogId, 1), which
    // the view handles itself (Close(kGameDialogId)).
    int ShowGameDialog(PGNHeaderClass *header);
    // The set chooser (views/dialogs/SetChooserDlg.h) for the view's
    // section, unless it is open; 0 when it cannot be built.
    int ShowSetChooser(const char *section);
    // The promotion choice over the board.
    int ShowPromotion();
    // A challenge's result, won or lost, with its text; the box fits the
    // text.
    int ShowResult(int passed, const char *text);
    // A window over everything: on the front layer, shown and active.
    void ShowInFront(CPane *window);

    // The end of a dialog by its command: the dialog goes and the host hears
    // its result; the command's answer, or nothing when `id` is no dialog's
    // command handled here.
    std::optional<int> OnCommand(int id, intptr_t value);
    // "closed" (UM_MSGBOX_CLOSED) from the set chooser or the options.
    void OnClosed(int id);
    // Deletes the dialog of this id (kGameDialogId ... kHistoricalGameId).
    void Close(int id);

    C3DSettingsDlg *Options() const;
    CDialog *Game() const { return m_game.get(); }
    CDialog *Credits() const { return m_credits.get(); }
    CDialog *CreateOpponent() const { return m_createOpponent.get(); }
    CDialog *Promotion() const { return m_promotion.get(); }
    CDialog *Result() const { return m_result.get(); }
    CDialog *SetChooser() const { return m_setChooser.get(); }
    CDialog *PgnFile() const { return m_pgnFile.get(); }
    CDialog *HistoricalGames() const { return m_historical.get(); }

private:
    PanePtr<CDialog> *SlotOf(int id);
    // A dialog made: centred, in front of everything and kept in its slot.
    int Keep(PanePtr<CDialog> &slot, PanePtr<CDialog> made);
    CDisplay *Display() const;

    CPane *m_owner;
    IGameViewDialogHost *m_host;
    CPersonalityList *m_personalities;
    PanePtr<CDialog> m_pgnFile;
    PanePtr<CDialog> m_historical;
    PanePtr<CDialog> m_createOpponent;
    PanePtr<CDialog> m_options;
    PanePtr<CDialog> m_credits;
    PanePtr<CDialog> m_game;
    PanePtr<CDialog> m_setChooser;
    PanePtr<CDialog> m_promotion;
    PanePtr<CDialog> m_result;
};
