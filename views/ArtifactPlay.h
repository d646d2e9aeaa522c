#pragma once

// The adventure's side of a challenge view: the scenario's artifacts in
// play, the challenge box and the place's music.
//
// The adventure's views (the game challenge, problems, drills, puzzles and
// lessons) take CArtifactPlay as a second base beside CTacticalView; the
// other game views know nothing of the adventure. It holds the artifact
// mode: the artifact chosen in the view's artifact control (a window of
// CTacticalView), whether it waits for its target square (or two), the
// cursor it shows meanwhile and the target marks on the board. Choosing an
// artifact either uses it at once, waits for a target, or (befuddle) arms
// it for the next move; an artifact used takes its sound, is spent in the
// scenario and the control shows what is left.
//
// What an artifact does to the game is the view's: the Use* operations
// below refuse (a message box) unless the view overrides them.

#include <string>

class ArtifactClass;
class CChessModel;
class ChessBoardClass;
class CIniFile;
class CTacticalView;
class ScenarioClass;

class CArtifactPlay {
public:
    explicit CArtifactPlay(CTacticalView *view);
    virtual ~CArtifactPlay();
    CArtifactPlay(const CArtifactPlay &) = delete;
    CArtifactPlay &operator=(const CArtifactPlay &) = delete;

    // ---- the room
    // The room of the scenario's current place: the view's settings under
    // `section`, the board on `model`, the backdrop ("Background" of the
    // place in the location INI, else `defaultBackdrop`; "_noboard" on the
    // flat board; a room the art does not have gives way to the view
    // mode's own) and the side panel. The board kind is the one the player
    // last chose in any challenge (kept under kBoardKindSection), and the
    // board is turned when the player has black (`playerColour` 2; 1 is
    // white, 0 leaves the view's own choice).
    void BuildRoom(const char *section, CChessModel *model, ScenarioClass *scenario, CIniFile *locationIni,
                   const char *defaultBackdrop, int playerColour);
    // Where every challenge view keeps the board kind: the game
    // challenge's own section, so a player's choice, or a User.ini made for
    // the game challenges, holds for problems, drills and puzzles too.
    static constexpr const char *kBoardKindSection = "ChessGameView";
    // The challenge box with the current challenge's description.
    int CreateChallengeBox(ScenarioClass *scenario);
    // The music of the scenario's current place (section of `ini`), with its
    // won and lost music; 1 when it plays.
    int LoadMusic(ScenarioClass *scenario, CIniFile *ini);

    // ---- the artifact mode
    // The artifact `index` of the scenario was chosen.
    void SelectArtifact(int index, int value);
    // A square picked while an artifact waits for its target.
    void OnArtifactTarget(int square, int value);
    // The artifact is spent: its sound, the scenario's count, the control;
    // the artifact mode ends.
    void ConsumeArtifact(int index);
    // The same, and the artifact mode stays (another artifact may wait
    // for its target).
    void SpendArtifact(int index);
    // Leaves the mode: no artifact waits; the cursor and the marks as asked.
    int EndArtifactMode(int restoreCursor, int clearMarks);
    int PendingArtifact() const { return m_pendingArtifact; }
    void PlayArtifactSound(int type);
    // Ghosts on every square the artifact may act on (the positions now and
    // at the challenge's start, the player's colour); none: the mode ends.
    void MarkArtifactTargets(const ChessBoardClass *current, const ChessBoardClass *start, ArtifactClass *artifact,
                             int colour);
    int ShowArtifactRefused();
    int ShowArtifactFailed();

    // ---- what the view does with an artifact (1 when it was used)
    virtual int ShowArtifactTargets(ArtifactClass *artifact);
    virtual int IsArtifactTarget(ArtifactClass *artifact, int square, int value);
    virtual int UseMoveHintArtifact() { return ShowArtifactRefused(); }
    virtual int OnMoveHintShown(int) { return ShowArtifactRefused(); }
    virtual int UseTakebackArtifact(int) { return ShowArtifactRefused(); }
    virtual int UseTimeSlowerArtifact(int) { return ShowArtifactRefused(); }
    virtual int UseBlowUpArtifact(int, int) { return ShowArtifactRefused(); }
    virtual int UseEye4EyeArtifact(int, int) { return ShowArtifactRefused(); }
    virtual int UseTrapdoorArtifact(int, int) { return ShowArtifactRefused(); }
    virtual int UsePolymorphArtifact(int, int) { return ShowArtifactRefused(); }
    virtual int UseResurrectionArtifact(int, int) { return ShowArtifactRefused(); }
    virtual int UseHyperspaceArtifact(int) { return ShowArtifactRefused(); }
    virtual int UseEarthquakeArtifact(int) { return ShowArtifactRefused(); }
    virtual int ApplyBefuddle(int) { return ShowArtifactRefused(); }
    virtual int UseAutoWinArtifact(int) { return ShowArtifactRefused(); }

protected:
    ScenarioClass *ArtifactScenario() const;

    CTacticalView &m_artifactView;
    std::string m_artifactCursor;
    int m_pendingArtifact = -1;
    int m_firstTargetSquare = -1;
    int m_befuddleArmed = 0;
};
