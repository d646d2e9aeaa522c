#pragma once

// A magic item the player can hold and use during a challenge. What it does
// on the board is the game views' work; here are its description, the pieces
// and squares it may target, and whether used copies come back.

#include "scenario/ScenarioObject.h"

#include <memory>

class ChessBoardClass;

enum ArtifactType {
    NoArtifactType = 0,
    TimeSlowerArtifact = 1,
    BlowUpArtifact = 2,
    MoveHintArtifact = 3,
    TakebackArtifact = 4,
    Eye4EyeArtifact = 5,
    TrapdoorArtifact = 6,
    PolymorphArtifact = 7,
    ResurrectionArtifact = 8,
    HyperspaceArtifact = 9,
    EarthquakeArtifact = 10,
    BefuddleArtifact = 11,
    AutoWinArtifact = 12,
    KeyArtifact = 13,
};

class ArtifactClass : public ScenarioObjectClass {
public:
    ArtifactClass();
    ~ArtifactClass() override;

    // Whether the artifact may act on a 0x88 square, given the position now,
    // the position the challenge began with and the player's colour.
    int CanApplyAt(unsigned char square, ChessBoardClass const &current, ChessBoardClass const &start,
                   unsigned char colour) const;

    int GetType() const { return type; }
    int IsHidden() const { return hidden; }
    int GetAutoMulligan() const { return autoMulligan; }
    unsigned char GetPiece() const { return piece; }
    ChessBoardClass const *GetSquares() const { return squares.get(); }
    // The Squares board, made on first use (extended kind).
    ChessBoardClass &MakeSquares();

    // ARTF.
    void Save(ChunkWriter &out) const override;
    int Size() const override;
    int Load(ChunkReader &in) override;

    TaggedStringClass longDescription, shortDescription, instructions;
    int type = NoArtifactType;
    int hidden = 0;
    int autoMulligan = 0;                     // 0 never, 1 after a lost challenge, 2 always: used copies come back
    int friendlyPieces[7];                    // by piece kind; -1 any kind of the player's pieces, else 0 refused
    int enemyPieces[7];                       // the same for the opponent's pieces
    std::unique_ptr<ChessBoardClass> squares; // squares holding a piece may be targeted; null: all
    unsigned char piece = 0;                  // what a polymorph turns a piece into
};
