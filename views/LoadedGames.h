#pragma once

// The games the single-player view reads in: a game from a PGN file, read
// by the file dialog into scratch records, and a famous game from the
// application's game file. It keeps their players as a loaded game shows
// them: a person gets the loaded game's avatar, an engine the opponent
// list knows its avatar, text and number (one it does not know plays as a
// person); a famous game has no clocks. It knows no window: the view shows
// the game it hands over.
//
// The scratch records also carry the players through the new-game dialog:
// a dialog works on them, and the game changes only when it is done.

#include "chess/ChessModel.h"
#include "chess/PGNHeader.h"

#include <string>

class CDisplay;
class CPlayerSetupEditor;

class CLoadedGames {
public:
    CLoadedGames(CDisplay *display, CPlayerSetupEditor &players) : m_display(display), m_players(players) {}

    CChessModel &ScratchModel() { return m_scratchModel; }
    PGNHeaderClass &ScratchHeader() { return m_scratchHeader; }
    // The scratch records before the file dialog opens: no game, the players shown.
    void StartFileLoad(const PGNHeaderClass &shown);
    // The game the file dialog read becomes the game in model and header.
    void TakeFileGame(CChessModel *model, PGNHeaderClass *header);
    // Famous game number index (0 the first) into model and header, whose
    // other fields start from shown. On failure they are left as they
    // were, the result is false and *error says why (empty when no file
    // of famous games is named).
    bool ReadFamousGame(int index, const PGNHeaderClass &shown, CChessModel *model, PGNHeaderClass *header,
                        std::string *error);
    // A game taken over is shown from its first move, on its players'
    // clocks, the clock stopped; an end of its position is judged again
    // where it shows, an end only its record tells (an agreement, a
    // resignation, a clock) stays.
    static void Rewind(CChessModel *model, const PGNHeaderClass &header);

private:
    CDisplay *m_display;
    CPlayerSetupEditor &m_players;
    CChessModel m_scratchModel;
    PGNHeaderClass m_scratchHeader;
};
