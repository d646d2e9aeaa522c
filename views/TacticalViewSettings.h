#pragma once

// What a game view remembers about how its board looks: the view mode
// (3D, flat, perspective), whether the board is turned, and the backdrop,
// board and piece set chosen for the current mode.
//
// Every getter reads the player's INI once and keeps the answer; every
// setter writes the change into "User.ini" at once (and saves the file),
// so a view opened later under the same section starts where the last one
// stopped. Under the view's section of User.ini:
//
//   [SinglePlayerGameView]
//   ViewMode=pers                      ; "3d", "2d" or "pers"
//   WhiteOnTop=0
//   pers=Library,Classic,Perspective   ; backdrop, pieces, board of that mode
//
// A name missing from User.ini comes from the catalogues of the
// application INI ([Tactical_backs] 3d_backs/2d_backs/pers_backs,
// [ChessSet] board_*/pieces_*; the first entry is the default), and the
// folder of each mode's sets is [ChessSet] dir_3d/dir_2d/dir_pers.

#include <string>

class CDisplay;
class CIniFile;

class CTacticalViewSettings {
public:
    enum ViewMode : int { k3d = 0, k2d = 1, kPerspective = 2, kNotRead = 3 };

    explicit CTacticalViewSettings(CDisplay *display) : m_display(display) {}
    CTacticalViewSettings(const CTacticalViewSettings &other) { *this = other; }
    // Copies everything but the path buffer.
    CTacticalViewSettings &operator=(const CTacticalViewSettings &other);

    // A new section (null: "Tactical"); everything is read again.
    void SetSection(const char *section);
    const char *GetSection() const { return m_section.c_str(); }
    // Views that share one board kind (the adventure's challenges) read and
    // write "ViewMode" under `section` (null: their own; while `section`
    // has none, the view's own older choice counts); the rest stays in
    // their own section.
    void ShareViewMode(const char *section);

    // 0, 1 or 2; a text in "ViewMode" that is none of the three names is
    // replaced by "2d", a missing key means perspective.
    int GetViewMode();
    // Stores the mode (3: read from the INI again), forgets the set choice
    // of the old mode and writes "ViewMode".
    void SetViewMode(int mode);
    void SaveViewMode();

    int GetWhiteOnTop();
    void SetWhiteOnTopFlag(int flag);
    void SaveWhiteOnTop();

    const char *GetBackdrop();
    const char *GetPieces();
    const char *GetBoardName();
    // A given name replaces the choice (empty clears it); the choice of the
    // mode is written in every case.
    void SetBackdrop(const char *name);
    void SetBoard(const char *name);
    void SetPieces(const char *name);
    void SaveSetChoice();

    // Steps through the mode's catalogue, wrapping at both ends; a name that
    // is not in it steps to the first entry forward, the last backward.
    void CycleBackdrop(int forward);
    // The name is an entry of the mode's backdrop catalogue.
    bool IsCatalogueBackdrop(const char *name);
    void CycleBoard(int forward);
    void CyclePieces(int forward);

    // "Tactical\Backgrounds\<backdrop>[_r].txt" ("_r" for a turned board in
    // perspective).
    const char *GetBackdropPath();
    // "<app folder>\<set folder>\<board>\board.ini" and "...\pieces.ini".
    const char *GetBoardIniPath();
    const char *GetPiecesIniPath();
    const char *GetSetDir();

    static const char *ModeName(int mode);

private:
    CIniFile *UserIni() const;
    CIniFile *AppIni() const;
    // The field `which` (0 backdrop, 1 pieces, 2 board) of the mode's key.
    const char *ReadChoice(std::string *field, int which, const char *section, const char *catalogueKey);
    void Cycle(std::string *field, const char *current, const char *section, const char *catalogueKey, int forward);
    // Writes a user-INI value and saves the file.
    void Write(const char *key, const char *value);
    const char *BackdropListKey();
    const char *BoardListKey();
    const char *PiecesListKey();

    CDisplay *m_display = nullptr;
    int m_viewMode = kNotRead;
    std::string m_section;
    std::string m_modeSection; // empty: m_section
    std::string m_backdrop;
    std::string m_boardName;
    std::string m_pieces;
    std::string m_pathBuffer;
    int m_whiteOnTop = -1;
};
