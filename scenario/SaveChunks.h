#pragma once

// The building blocks of the saved-adventure file: little-endian 32-bit
// integers, bytes, four-letter tags, and the records every object is made
// of (text, retinue, artifact counts, inventory, target, time control,
// link, board).
//
// Writing never stops half-way: the writer remembers whether any write
// failed, and the file's writer asks at the end.
//
// Reading returns 0 or a failure code made of a reason (the k...Failure
// values) and the level offsets of the readers the failure passed through.
// Nothing in a file is trusted: counts and lengths are checked against what
// the scenario can hold, texts are read as their bytes arrive, and boards
// are rebuilt through the chess library after every byte was checked.

#include "app/Stream.h"

#include <cstdint>

class ChessBoardClass;
class InventoryClass;
class ChallengeTargetClass;
class TaggedStringClass;

// Reasons of a failed read.
constexpr int kNotFreshFailure = 2000000;
constexpr int kCannotOpenFailure = 3000000;
constexpr int kTagFailure = 4000000;       // not the tag expected, or fewer than 4 bytes left
constexpr int kNumberFailure = 7000000;    // an int32 or a byte ends early
constexpr int kTextFailure = 8000000;      // the characters of a text end early
constexpr int kVersionFailure = 9000000;   // a version other than 101-103
constexpr int kSaveTypeFailure = 10000000; // a challenge's save type outside 1-9
constexpr int kCountsFailure =
    11000000; // a count of a retinue or artifact record ends early (added to that read's code)
constexpr int kGroupFailure = 12000000;         // a later field of a fixed group ends early
constexpr int kListFailure = 13000000;          // a list of links, exchanges or answers fails
constexpr int kTriggerNumberFailure = 14000000; // an indexed trigger number outside 0-9 or met twice
constexpr int kCapacityFailure = 15000000;      // a count or a text length beyond what the scenario holds
constexpr int kBoardFailure = 16000000;         // a board byte out of range, or a board the chess rules refuse
constexpr int kIndexFailure = 17000000;         // an index outside its array, or no current location

// Level offsets added by the readers of the records.
constexpr int kTextLevel = 10000;
constexpr int kInventoryLevel = 20000;
constexpr int kTargetLevel = 30000;
constexpr int kAnswerLevel = 30000;
constexpr int kBoardLevel = 40000;
constexpr int kTextPairLevel = 50000;
constexpr int kExchangeLevel = 50000;
constexpr int kTimeControlLevel = 70000;
constexpr int kLinkLevel = 80000;
constexpr int kNewChallengeLevel = 90000;
constexpr int kLinkTriggerLevel = 100000;
constexpr int kRemoteTriggerLevel = 110000;
constexpr int kTriggerSetLevel = 120000;
constexpr int kGraphicEventTriggerLevel = 130000;
constexpr int kQuestTriggerLevel = 140000;
constexpr int kGraphicEventLevel = 150000;
constexpr int kScenarioTextLevel = 100;
constexpr int kScoringLevel = 200;
constexpr int kChallengeLevel = 300;
constexpr int kLocationLevel = 400;
constexpr int kArtifactLevel = 500;
constexpr int kQuestLevel = 600;
constexpr int kPlayerLevel = 700;

// A failure code with a level added; 0 stays 0.
inline int AtLevel(int code, int level) { return code ? code + level : 0; }

class ChunkWriter {
public:
    explicit ChunkWriter(CStream &stream) : stream_(stream) {}

    void Tag(char const *tag);
    void Int(int32_t value);
    void Byte(uint8_t value);
    void Bytes(void const *data, size_t size);
    bool Failed() const { return failed_; }

private:
    CStream &stream_;
    bool failed_ = false;
};

class ChunkReader {
public:
    ChunkReader(CStream &stream, int version) : stream_(stream), version_(version) {}

    // 0, or kTagFailure when the next four bytes are not the tag.
    int Tag(char const *tag);
    // 0, or kNumberFailure.
    int Int(int &value);
    int Byte(unsigned char &value);
    // 0, or kTextFailure when fewer bytes are left.
    int Bytes(void *data, size_t size);
    // A count of list items or array elements: 0, kNumberFailure, or
    // kCapacityFailure for a negative count or one above the limit.
    int Count(int &value, int limit);

    int GetVersion() const { return version_; }
    void SetVersion(int version) { version_ = version; }

    // A list may hold at most this many items (links, exchanges, answers, trigger entries).
    static constexpr int kMaxListItems = 10000;
    // A text may hold at most this many characters.
    static constexpr int kMaxTextLength = 1 << 20;

private:
    CStream &stream_;
    int version_;
};

// Text chunk: tag, size (length + 9), length (0 absent, -1 empty), the
// characters, one zero byte.
void SaveText(ChunkWriter &out, char const *tag, TaggedStringClass const &text);
int TextSize(TaggedStringClass const &text);
int LoadText(ChunkReader &in, char const *tag, TaggedStringClass &text);

// RETN (kinds 1-6) and ARTS (20 counts).
void SaveRetinue(ChunkWriter &out, int const counts[7]);
int LoadRetinue(ChunkReader &in, int counts[7]);
void SaveArtifactCounts(ChunkWriter &out, int const counts[20]);
int LoadArtifactCounts(ChunkReader &in, int counts[20]);

// INVT: gold, RETN, ARTS.
void SaveInventory(ChunkWriter &out, InventoryClass const &inventory);
int LoadInventory(ChunkReader &in, InventoryClass &inventory);

// TARG: seconds, moves, points, RETN of the enemy retinue.
void SaveTarget(ChunkWriter &out, ChallengeTargetClass const &target);
int LoadTarget(ChunkReader &in, ChallengeTargetClass &target);

// BORD: board kind, 64 (kind, colour) pairs from a8 to h1, four castling
// rights, colour to move, en-passant pawn square.
void SaveBoard(ChunkWriter &out, ChessBoardClass const &board);
int LoadBoard(ChunkReader &in, ChessBoardClass &board);

constexpr int kRetinueSize = 32;
constexpr int kArtifactCountsSize = 88;
constexpr int kInventorySize = 132;
constexpr int kTargetSize = 52;
constexpr int kTimeControlSize = 20;
constexpr int kLinkSize = 24;
constexpr int kBoardSize = 158;
constexpr int kScoringSize = 20;
constexpr int kPlayerSize = 256;
constexpr int kExchangeSize = 272;
