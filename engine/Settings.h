#pragma once

// The engine's strength and personality settings.
//
// The game tunes the engine with a private settings line, the keyword
// "QUORLIX" followed by KEY=value pairs. Every key is declared once in
// kSettingKeys (name, range, default, how it is stored); the parser, the
// protocol's report of the defaults and the range tests all walk that table.
// The settings are process-wide: they outlive "new" and "setboard".

#include <cstdint>

#include "engine/Engs.h"

namespace ostrel {

// The settings themselves live where the evaluation and the search read
// them: the value rows, KS, PW, MP, CD and FD are process globals of
// engine/Engs.h, EL (StrengthRating) and ContemptUnits are fields of the
// state block. This module holds the handshake and the ratings.

// A piece value from the settings line is limited to this many centipawns
// (about 21 pawns): fifteen such pieces stay well below the mate bound and
// inside the transposition table's 16-bit score.
inline constexpr std::int32_t kMaxPieceCentipawns = 2150;

// Value rows: the engine's pieces (rows 0..5, keys CP CN CB CR CQ CK) and
// the opponent's (rows 6..11, OP .. OK).
inline constexpr int kValueRowCount = 12;

struct HandshakeState {
    std::uint32_t Challenge = 0; // last challenge reported (0 = none yet)
    std::uint32_t Answer = 0;    // last answer given with SR
};
extern HandshakeState g_handshake;
extern std::int32_t OwnRating;      // default 2650
extern std::int32_t OpponentRating; // default 2000

// How a key's value is stored once read and limited to its range.
enum class SettingStore {
    Percent2800, // value x 2800 / 100
    Plain,       // unchanged
    PlusHundred, // value + 100
    Contempt,    // unchanged, and ContemptUnits = value x 52 / 100
    Answer,      // handshake answer: no range, no handshake needed
};

struct SettingKey {
    const char *Name; // as written in the line (matched without regard to case)
    std::int32_t Low, High;
    std::int32_t Default; // as reported after "protover" (EL: 1 rating point)
    SettingStore Store;
};

// The keys in the order "protover" reports their defaults.
inline constexpr const char *kReportOrder[] = {"el", "ks", "pw", "fd", "mp", "cd"};

// The keys in the order the parser tries them.
inline constexpr int kSettingKeyCount = 7;
extern const SettingKey kSettingKeys[kSettingKeyCount];

// The version the engine reports in its settings lines.
inline constexpr const char *kEngineVersion = "1.6";

// Resets every setting of the table and the value rows to its default
// (the "DE" line; ContemptUnits and the handshake are left alone).
void ResetSettings(engs &e);

// Parses the text that followed the keyword. Prints nothing.
void ParseEngineSettings(engs &e, const char *text);

// The current value of a key of the table as the line writes it (EL in
// percent, MP without its offset); 0 for SR.
std::int32_t SettingValue(const engs &e, const SettingKey &key);

// True when `text` begins with `key` (any case) followed, after blanks,
// colons and equals signs, by something other than the end of the line;
// `*value` then points at that something.
bool MatchSettingKey(const char *text, const char *key, const char **value);

// The decimal number at `text` (optional sign), limited to low..high.
std::int32_t ReadClamped(const char *text, std::int32_t low, std::int32_t high);

// Sets a value row from search units.
void SetPieceValue(int row, std::int32_t units);

// True while the last answer matches the last challenge.
bool HandshakeHolds();

// Draws a new challenge (which invalidates the previous answer).
void NewHandshakeChallenge();

// Marks the handshake satisfied (a settings argument on the command line is
// trusted). Draws a challenge first when none was drawn.
void TrustHandshake();

// Own rating and opponent rating from "rating"; sets ContemptUnits.
void SetRatings(engs &e, std::int32_t own, std::int32_t opponent);

} // namespace ostrel
