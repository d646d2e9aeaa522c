#pragma once

// The new-game dialog: for each colour a person or the computer, the
// computer's opponent, the kind of clock and its two values, and the kind
// of game. It edits a game header; OK writes the choices into it and tells
// the owner UM_COMMAND (own id, 1); the closing button ends it with 2.
//
// Layout "GameDlg" (res/Interface/Options.ini). Lists (combo boxes, each
// opened by its button): White's player 5502 (rows 15000 "HUMAN", 15001
// "COMPUTER") and Black's 5510 (15020, 15021); the opponents 5223 (15040 +
// n) and 5226 (15160 + n), shown with their labels 5222, 5225 and buttons
// 5227, 5228 only for a computer; the clocks 5504 (15280 + kind) and 5512
// (15300 + kind), strings 51-56; the kind of game 5218 (15320 + t, strings
// 57-60). The clock values: White's 5506 and 5508, Black's 5214 and 5216
// (text that is no number counts 0). Buttons 5229-5233 open the other
// lists. Caption string 35.
//
// OK gives the game what the fields show: a computer side plays the
// opponent its list shows (a side a person played when the dialog opened
// shows the first opponent offered), and a side a person now plays, where
// the computer played before, takes the person of the other side with his
// name and avatar (with no person in the game, the player's own name).

#include "chess/PlayerSetup.h"
#include "display/StringIds.h"
#include "enginelink/PersonalityList.h"
#include "ui/dialogs/Dialog.h"

class CComboBox;
class PGNHeaderClass;

class CGameDlg : public CDialog {
public:
    enum ControlId : int {
        kWhiteTypeList = 5502,
        kWhiteKindList = 5504,
        kWhiteValue1 = 5506,
        kWhiteUnit1 = 5507,
        kWhiteUnit2 = 5509,
        kBlackUnit1 = 5215,
        kBlackUnit2 = 5217,
        kWhiteValue2 = 5508,
        kBlackTypeList = 5510,
        kBlackKindList = 5512,
        kBlackValue1 = 5214,
        kBlackValue2 = 5216,
        kGameKindList = 5218,
        kWhiteOpponentLabel = 5222,
        kWhiteOpponentList = 5223,
        kBlackOpponentLabel = 5225,
        kBlackOpponentList = 5226,
        kWhiteOpponentButton = 5227,
        kBlackOpponentButton = 5228,
        kWhiteTypeButton = 5229,
        kBlackTypeButton = 5230,
        kWhiteKindButton = 5231,
        kBlackKindButton = 5232,
        kGameKindButton = 5233,
    };
    enum RowKey : int {
        kWhiteHuman = 15000,
        kBlackHuman = 15020,
        kWhiteOpponentRow = 15040,
        kBlackOpponentRow = 15160,
        kWhiteKindRow = 15280,
        kBlackKindRow = 15300,
        kGameKindRow = 15320,
    };
    static constexpr int kDialogId = 7321;
    static constexpr int kCaptionEntry = IDS_NEWGAME_CAPTION;

    CGameDlg(PGNHeaderClass *header, CDisplay *display, CPane *parent, const char *section, int id, CIniFile *ini);
    ~CGameDlg() override;

    int ReceiveEvent(const PaneEvent &event) override;
    void OnBackgroundClick() override;

    // Shows or hides a colour's opponent controls for a player-type row.
    void ShowPersonalityControls(int rowKey);
    // Opens the list (closed: open; open: closed) and closes every other.
    void ToggleCombo(int listId);
    // The choices into the header; tells the owner.
    void Apply();

    CComboBox *Combo(int id);
    CPersonalityList &Personalities() { return m_personalities; }

private:
    void FillPlayerTypes();
    void FillPersonalities();
    void FillTimeControls();
    // The units beside the clock values follow each side's clock kind.
    void ShowClockUnits();
    void FillGameKinds();
    void FillValues();
    void AddRow(int listId, int index, int key, const char *text);
    int Selection(int listId);
    // A side the computer played when the dialog opened, now a person's.
    void GivePerson(PlayerSetup *side, const PlayerSetup &sideWas, const PlayerSetup &otherWas);

    PGNHeaderClass *m_header;           // the owner's
    PlayerSetup m_whiteWas, m_blackWas; // the players when the dialog opened
    CPersonalityList m_personalities;
};
