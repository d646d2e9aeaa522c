#pragma once

// A computer opponent: who it is (name, biography, avatar, the player set-up
// the game uses for its side) and how the engine plays it (what each piece
// is worth to it, for its own side and for the opponent's, its strength,
// king safety, pawn structure, fixed depth, piece-square weight and
// contempt).
//
// The engine settings have two text forms, both built from one table of
// keys with their ranges (Personality.cpp):
//   the settings text, kept in the opponent's INI entry, piece values to
//   one decimal:
//     "QUORLIX OP=1.0 OQ=9.0 ... EL=100 KS=100 PW=100 FD=0 MP=0 CD=0"
//   the engine line, sent to the engine, piece values as whole numbers and,
//   when the engine has drawn a challenge, its answer first:
//     "QUORLIX SR=<answer> OP= 1 OQ= 9 ... CD=0\n"
// Every value is kept inside its range: whatever an INI file or a caller
// puts in, what is formatted and sent is in range.

#include "chess/PlayerSetup.h"

#include <cstdint>
#include <string>

class CPersonality {
public:
    // The type of an opponent the player made.
    static constexpr int kUserType = 5;
    // The settings text fits a buffer of this size.
    static constexpr int kSettingsTextSize = 256;

    // Piece order of the two value sets.
    enum Piece { kQueen = 0, kRook, kBishop, kKnight, kPawn, kPieceCount };

    // Ranges the editor offers and everything is kept in.
    static constexpr float kMinPieceValue = 0.1f;
    static constexpr float kMaxPieceValue = 99.9f;

    CPersonality();

    // Key "X-100", type 1, computer player, easy, standard piece values,
    // EL/KS/PW 100, FD/MP/CD 0. Name, second text, avatar and time control
    // are left as they are.
    void SetDefaults();

    std::string GetName() const { return player.name; }
    std::string GetSecondText() const { return player.secondText; }
    std::string GetAvatar() const { return player.avatar; }
    std::string GetKey() const { return key; }

    // The settings text into a caller's buffer of kSettingsTextSize
    // characters (null: nothing).
    void FormatSettings(char *buffer) const;
    std::string FormatSettings() const;
    // Reads every key of a settings text (or any text holding such keys);
    // a missing key takes its default, a value is limited to its range.
    void ParseSettings(const char *text);
    // The engine line, line feed included. With challenge 0 there is no
    // answer field.
    std::string FormatEngineLine(std::uint32_t challenge) const;

    // Puts every engine setting back inside its range (done by
    // ParseSettings and the formatters; for callers that set fields).
    void ClampValues();

    int type = 1;
    std::string key = "X-100";
    int easy = 1;
    PlayerSetup player;
    float opponentValues[kPieceCount];
    float computerValues[kPieceCount];
    int strength = 100;        // EL, 0..100
    int kingSafety = 100;      // KS, 0..100
    int pawnStructure = 100;   // PW, 0..100
    int fixedDepth = 0;        // FD, 0..100 (0: none)
    int pieceSquareWeight = 0; // MP, -100..100
    int contempt = 0;          // CD, -100..100
};

// One engine setting: its two-letter key, range and default. The table
// lists the keys in the order both text forms write them.
struct PersonalityKey {
    const char *name;
    bool isPieceValue;
    double low, high, defaultValue;
};
extern const PersonalityKey kPersonalityKeys[16];

// Reads a value of an INI-style text: when `key` occurs in `text` and a
// double quote follows somewhere after it, the characters after that quote
// up to the next quote or the end (at most 499); otherwise the default.
std::string ReadQuotedValue(const char *text, const char *key, const char *defaultText);
