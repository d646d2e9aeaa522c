#pragma once

// The challenge kinds played on a board: the problem (find the move), the
// placement puzzle, the multiple-choice question, and the game and study
// against the engine.

#include "chess/ChessBoard.h"
#include "coaching/PlacementPuzzle.h"
#include "scenario/Challenge.h"

class ChoiceClass {
public:
    // VCBT: BUTS text, right flag.
    void Save(ChunkWriter &out) const;
    int Size() const;
    int Load(ChunkReader &in);

    char const *GetText() const { return text.Get(); }
    int IsRight() const { return right; }

    TaggedStringClass text;
    int right = 0;
};

class BoardChallengeClass : public ChallengeClass {
public:
    BoardChallengeClass();

    virtual unsigned char GetHumanColor() const { return humanColor; }
    // The challenge board with the challenge's colour to move.
    virtual void SetUpBoard(ChessBoardClass &out) const;

    // The board part: BORD, SLTN, human colour, colour to move.
    void SaveExtra(ChunkWriter &out) const override;
    int ExtraSize() const override;
    int LoadExtra(ChunkReader &in) override;

    ChessBoardClass board;
    TaggedStringClass solution;
    unsigned char humanColor = 1;  // 1 white, 2 black, 3 both
    unsigned char colorToMove = 1; // 1 white, 2 black
};

class ProblemChallengeClass : public BoardChallengeClass {
public:
    ChallengeKind GetKind() const override { return ProblemChallengeKind; }
    ChallengeSaveType GetSaveType() const override { return ProblemSaveType; }
    // A finished attempt is solved when its last move, written in short
    // algebraic notation on the position before it, is the solution.
    ChallengeResult Evaluate(ChallengeProgressClass const &progress) const override;

protected:
    unsigned AllowedArtifactTypes() const override;
};

class PuzzleChallengeClass : public BoardChallengeClass {
public:
    PuzzleChallengeClass();

    ChallengeKind GetKind() const override { return PuzzleChallengeKind; }
    ChallengeSaveType GetSaveType() const override { return PuzzleSaveType; }
    // A finished attempt matches the target board (MatchBoardPuzzle) or solves
    // the placement puzzle for the human colour.
    ChallengeResult Evaluate(ChallengeProgressClass const &progress) const override;
    // Which pieces the player may set up: anything for MatchBoardPuzzle, else
    // only white pieces of the puzzle's kind.
    int AllowsPiece(unsigned char kind, unsigned char colour) const;

    void SaveExtra(ChunkWriter &out) const override;
    int ExtraSize() const override;
    int LoadExtra(ChunkReader &in) override;

    int puzzleKind = 0;
    ChessBoardClass targetBoard;

protected:
    unsigned AllowedArtifactTypes() const override;
};

class MultipleChoiceChallengeClass : public BoardChallengeClass {
public:
    ChallengeKind GetKind() const override { return MultipleChoiceChallengeKind; }
    ChallengeSaveType GetSaveType() const override { return MultipleChoiceSaveType; }
    ChallengeResult Evaluate(ChallengeProgressClass const &progress) const override;

    ChoiceClass *FirstChoice() { return choices.First(); }
    ChoiceClass *NextChoice() { return choices.Next(); }

    // Only the answers are saved (BUTL): the board part keeps its defaults.
    void SaveExtra(ChunkWriter &out) const override;
    int ExtraSize() const override;
    int LoadExtra(ChunkReader &in) override;

    ScenarioListClass<ChoiceClass> choices;
};

class TimeControlClass {
public:
    int type = 0; // ETimeType
    int value1 = 0;
    int value2 = 0;
};

// A game against the engine. The player brings the retinue: the challenge
// board gives the opponent's pieces and a template for the player's.
class GameChallengeClass : public BoardChallengeClass {
public:
    ChallengeKind GetKind() const override { return GameChallengeKind; }
    ChallengeSaveType GetSaveType() const override { return GameSaveType; }
    // Draws, the enemy retinue goal, then mate and stalemate of the side to move.
    ChallengeResult Evaluate(ChallengeProgressClass const &progress) const override;

    // The start position: the opponent's pieces of the challenge board and
    // the player's retinue placed around the template. 1 when the position
    // has exactly one king of each colour; otherwise 0 with the reason, and
    // the position must not be played.
    virtual int SetUpBoard(ChessBoardClass &out, InventoryClass const &inventory, char const **reason) const;
    using BoardChallengeClass::SetUpBoard;

    char const *GetPersonality() const { return personality.Get(); }
    int GetVariant() const { return variant; }
    // Colour 1 selects the white time control, any other the black one.
    int GetTimeControlType(int colour) const { return TimeControl(colour).type; }
    int GetTimeControlValue1(int colour) const { return TimeControl(colour).value1; }
    int GetTimeControlValue2(int colour) const { return TimeControl(colour).value2; }

    // The board part, PERS, the black and the white TCTL, the variant.
    void SaveExtra(ChunkWriter &out) const override;
    int ExtraSize() const override;
    int LoadExtra(ChunkReader &in) override;

    TaggedStringClass personality;
    TimeControlClass blackTime;
    TimeControlClass whiteTime;
    int variant = 0; // 0 none, 1 the opponent does not move

    static char const *const kKingsReason;

protected:
    unsigned AllowedArtifactTypes() const override;
    TimeControlClass const &TimeControl(int colour) const { return colour == 1 ? whiteTime : blackTime; }
};

// A game from the challenge board as it stands, without the retinue.
class StudyChallengeClass : public GameChallengeClass {
public:
    ChallengeSaveType GetSaveType() const override { return StudySaveType; }
    int SetUpBoard(ChessBoardClass &out, InventoryClass const &inventory, char const **reason) const override;
    using BoardChallengeClass::SetUpBoard;
};

// 1 when the board holds exactly one king of each colour.
int HasOneKingEach(ChessBoardClass const &board);
