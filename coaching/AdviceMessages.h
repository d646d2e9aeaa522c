#pragma once

// The messages the move advisor asks of the message database: their ids,
// and for each one the condition combinations it can ask and the values it
// fills in. The message compiler checks a database against this table
// (every combination has a cell, every wording takes the values it is
// given), and builds from it the debug database whose texts name their own
// id, conditions and placeholders.
//
// Condition sets are written as the message source writes them: numbers,
// ranges "2-16", comma lists, square names "e4" (the 0x88 index) and these
// names:
//   first 1, two 22, second 29, middle 39, last 99   the sentence's place:
//       first of the explanation, second of exactly two, second of more,
//       any other inner one, last of three or more
//   pos (all five), later (22 29 39 99), inner (29 39), closing (22 99)
//   white 1, black 2, colour (both)
//   king 1, queen 2, rook 3, bishop 4, knight 5, pawn 6, kind (1-6)
//   squares (the 64 squares as 0x88 indexes)

#include <string>
#include <string_view>
#include <vector>

namespace advice {

// Position codes of a sentence.
constexpr int kFirstSentence = 1;
constexpr int kSecondOfTwo = 22;
constexpr int kSecondSentence = 29;
constexpr int kInnerSentence = 39;
constexpr int kLastSentence = 99;

// Message ids.
enum MessageId : int {
    kOpening = 0,
    kPieceName = 1,
    kPieceCount = 2,
    kNumberWords = 3,
    kNumberUnit = 4,
    kMobilityWords = 5,
    kMateInWords = 6,
    kRankName = 7,
    kFileName = 8,
    kDiagonalName = 9,
    kMateIntro = 10,
    kMateBy = 11,
    kOwnPiece = 13,
    kColouredPiece = 14,
    kThePiece = 15,
    kSquareName = 16,
    kOnWord = 17,
    kAndWord = 18,
    kOrWord = 19,
    kMateCheckers = 20,
    kMateDoubleCheck = 21,
    kMateNoCapture = 22,
    kMateKingCannotTake = 23,
    kMateCapturersPinned = 24,
    kMateAdjacent = 25,
    kMateKnight = 26,
    kMateBlockersPinned = 27,
    kMateNoBlock = 28,
    kMateEscapeCovered = 29,
    kMateNoEscape = 30,
    kAttackCheaper = 31,
    kAttackCheaperValues = 32,
    kAttackUndefended = 33,
    kAttackWithCheck = 34,
    kAttackTwice = 35,
    kAttackTwiceCheck = 36,
    kDiscoveredAttack = 37,
    kDiscoveredAttackCheck = 38,
    kAttackTookDefender = 40,
    kAttackCutDefence = 41,
    kAttackPieces = 42,
    kFork = 43,
    kForkBy = 44,
    kRescueDefend = 45,
    kRescueCapture = 46,
    kRescueBlock = 47,
    kEscape = 48,
    kEscapeByCapture = 49,
    kEscapeSafe = 50,
    kEscapeDefended = 51,
    kRescuePieces = 52,
    kPinByMove = 53,
    kPinConsequence = 54,
    kPinDiscovered = 55,
    kPinCapture = 56,
    kPinThreat = 57,
    kPinSeveral = 58,
    kUnpinTakePinner = 59,
    kUnpinMoveBehindOnLine = 60,
    kUnpinMoveBehind = 61,
    kUnpinBlock = 62,
    kUnpinBetween = 63,
    kUnpinOther = 64,
    kUnpinSeveral = 65,
    kSkewerByMove = 66,
    kSkewerDiscovered = 67,
    kSkewerDetail = 68,
    kSkewerSeveral = 69,
    kOnlyMove = 70,
    kOnlyMoveInCheck = 71,
    kCastle = 72,
    kForcedMate = 73,
    kForcedMatedIn = 74,
    kForcedMatedInOne = 75,
    kNewPassedPawn = 76,
    kPassedPawnAdvice = 77,
    kPassedPawnPush = 78,
    kMateThreat = 79,
    kImprovePiece = 80,
    kKnightOffRim = 81,
    kQueenOutOfCorner = 82,
    kFreePieces = 83,
    kRestrictPieces = 84,
    kMaterialEqual = 85,
    kMaterialDifference = 86,
    kCapture = 87,
    kCaptureRecapture = 88,
    kCaptureRecaptureMore = 89,
    kCaptureSequence = 90,
    kCaptureOtherReply = 91,
    kOutpostWord = 92,
    kOutpost = 93,
    kOutpostsTwoPawns = 94,
    kOutpostsOnePawn = 95,
    kEnemyOutpostWord = 96,
    kEnemyOutpostGone = 97,
    kEnemyOutpostsGone = 98,
    kOutpostOccupied = 100,
    kIsolateEnemyPawn = 101,
    kConnectPawn = 102,
    kEvaluation = 103,
    kEndgame = 104,
    kBlockade = 105,
    kEnPassant = 106,
    kGeneralRemark = 107,
    kAttackNoLine = 108,
    kAttackNoDefender = 109,
    kAttackNoWinner = 110,
    kAttackManyWinners = 111,
    kAttackValues = 112,
    kEscapeUnprotected = 113,
    kRescueManyDefenders = 114,
    kRescueManyAttackers = 115,
    kPinNoAttacker = 116,
    kNoLineName = 117,
    kOpposition = 118,
    kLosesToMate = 119,
    kLosesMaterial = 120,
    kMatingAttack = 121,
    kMatingAttackAgainst = 122,
};

constexpr int kMessageCount = 123;

// What the advisor puts into a message's placeholders.
enum class Fill {
    None,    // nothing: the text is used as it stands
    Texts,   // texts in order: %s
    Indexed, // texts by number: %1 .. %n
    Numbers, // numbers in order: %d
};

// One kind of request: a message, the condition combinations (the product
// of three condition sets) and the values given with them.
struct MessageRequest {
    int id;
    char const *conditions[3];
    Fill fill;
    int given;    // how many values the advisor passes
    int required; // the fewest a wording must use (given, except where noted)
    char const *what;
};

std::vector<MessageRequest> const &MessageRequests();

// The values of a condition set (see above); false with the reason for a
// text it cannot read.
bool ParseConditionSet(std::string_view text, std::vector<int> &values, std::string *error = nullptr);

// Every combination of a request, each as three condition values.
std::vector<std::vector<int>> RequestCombinations(MessageRequest const &request);

} // namespace advice
