#pragma once

// The players of a game against the computer: the player's own last set-up
// (CGameSetup, one section of User.ini) and the edits made in the two
// player panels. It turns the record into the players of a new game, writes
// the players of a game back, and carries out what a panel asks: another
// kind of clock, a person or an engine on a side, the next or previous
// opponent or avatar (the adventure's avatars only once their land is
// completed). It knows no engine, and of a game only its clocks; the view
// owns it.

#include "views/GameSetup.h"

#include <string>

class CChessModel;
class CDisplay;
class CPersonalityList;
class CPlayerDlg;
class PGNHeaderClass;
class PlayerSetup;

class CPlayerSetupEditor {
public:
    CPlayerSetupEditor(CDisplay *display, CPersonalityList &personalities, const char *section);

    CGameSetup &Setup() { return m_setup; }

    // The players, their clocks and the game type of the last set-up (read
    // again from User.ini) into a header. An engine gone from the list
    // becomes a person, and the record says so.
    void PlayersInto(PGNHeaderClass *header);
    // The players of a header become the last set-up, written to User.ini.
    int Save(const PGNHeaderClass &header);
    // Writes the record into User.ini's object (the caller saves the file).
    void WriteRecord();
    // The clocks of a header's players set on a game; what the one on the
    // move spent so far stays on that side's clock, and the move is timed
    // afresh for whoever plays it now.
    static void ClocksOnto(const PGNHeaderClass &header, CChessModel *model);
    // The players' time controls alone, nothing charged: a game read and
    // taken over, on whose move nobody has spent anything yet.
    static void TimeControlsOnto(const PGNHeaderClass &header, CChessModel *model);

    // An engine player's avatar, text and number from the opponent list;
    // 0 (and a person) when no opponent has that name.
    int RefreshComputerPlayer(const char *name, PlayerSetup *player);
    // The new-game dialog names engines by their keys, the set-up by the
    // names the list shows.
    void NamesToKeys(PGNHeaderClass *header);
    void KeysToNames(PGNHeaderClass *header);

    // ---- the player panels' commands
    // Both panels take the clock values the record keeps for the kind chosen in one.
    void ChooseTimeControlKind(CPlayerDlg *panel, CPlayerDlg *other);
    // The panel's side is played by the person of the record.
    void MakeHuman(CPlayerDlg *panel);
    // The panel's side is played by an engine: the record's opponent for
    // that colour (fromRecord), else the one the panel names.
    void MakeComputer(CPlayerDlg *panel, bool fromRecord);
    // The next (or previous) avatar of a person or opponent of an engine.
    int CycleOpponent(CPlayerDlg *panel, int backwards);
    // An avatar of the adventure's block stands only when its land is
    // completed: it becomes the nearest completed land's in that direction
    // (1), or 0 when there is none; *position is its place in the block.
    int StepToUnlockedAvatar(std::string *avatar, int *position, int backwards);

private:
    CDisplay *m_display;
    CPersonalityList &m_personalities;
    const char *m_section;
    CGameSetup m_setup;
};
