/*
 * Holds the catalogue of messages the advisor can ask for and reads the small condition language
 * it is written in. A catalogue row gives three condition sets as text; RequestCombinations passes
 * each to ParseConditionSet, which cuts it at commas and lets ReadItem try each item as a name, a
 * square, a number or a range. The value lists are then multiplied out into triples. The name
 * table and the catalogue are built on first use and stay constant, so callers share one copy by
 * reference.
 */
#include "coaching/AdviceMessages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace advice {

namespace {

struct Name {
    char const *name;
    std::vector<int> values;
};

std::vector<int> AllSquares()
{
    std::vector<int> squares;
    // Indexes are row * 16 + col with row 0 for rank 8, so a8 is 0, h8 is 7, a7 is 16 and h1 is
    // 119. The eight numbers between one row and the next are no squares and must stay out of the
    // list.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            squares.push_back(row * 16 + col);
    return squares;
}

// Several words share a number: first, white and king are all 1. A word carries no type once it is
// read, so a catalogue row has to use the one that suits the meaning of its condition.
std::vector<Name> const &Names()
{
    // A local static is filled on the first call, so the table is ready even when another static
    // initialiser asks for it. The lookup takes whole words, spelled exactly as here.
    static std::vector<Name> const names = {
        {"first", {kFirstSentence}},
        {"two", {kSecondOfTwo}},
        {"second", {kSecondSentence}},
        {"middle", {kInnerSentence}},
        {"last", {kLastSentence}},
        {"pos", {kFirstSentence, kSecondOfTwo, kSecondSentence, kInnerSentence, kLastSentence}},
        {"later", {kSecondOfTwo, kSecondSentence, kInnerSentence, kLastSentence}},
        {"inner", {kSecondSentence, kInnerSentence}},
        {"closing", {kSecondOfTwo, kLastSentence}},
        {"white", {1}},
        {"black", {2}},
        {"colour", {1, 2}},
        {"king", {1}},
        {"queen", {2}},
        {"rook", {3}},
        {"bishop", {4}},
        {"knight", {5}},
        {"pawn", {6}},
        {"kind", {1, 2, 3, 4, 5, 6}},
        {"squares", AllSquares()},
    };
    return names;
}

// Returns false in every case, so a caller can store the reason and leave in one statement. The
// error pointer may be null when the caller does not want the reason.
bool Fail(std::string *error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

// A decimal number 0-255 taking the whole text.
bool ReadNumber(std::string_view text, int &value)
{
    // Three digits at most keep the value below 1000, so the arithmetic cannot overflow; the real
    // limit of 255 is tested at the end. Leading zeros pass: 007 reads as 7.
    if (text.empty() || text.size() > 3)
        return false;
    value = 0;
    for (char c : text) {
        // The cast matters because isdigit is undefined for most negative values, which a plain
        // char can hold. A sign or a blank is no digit and ends the reading.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + (c - '0');
    }
    // A number such as 300 has already been stored in value when this returns false, so value
    // counts only after true.
    return value <= 255;
}

// Reads one item and appends its values. Names are tried first, then squares, and only then
// numbers and ranges. Each failure is found before anything is appended, so a bad item adds
// nothing to the list.
bool ReadItem(std::string_view item, std::vector<int> &values, std::string *error)
{
    // Reached for a doubled comma as in 1,,2, for a comma at either end and for an empty set.
    if (item.empty())
        return Fail(error, "an empty condition");
    for (Name const &name : Names())
        if (item == name.name) {
            values.insert(values.end(), name.values.begin(), name.values.end());
            return true;
        }
    // Ranks count down from 8 to give the row: e4 is ('8' - '4') * 16 + ('e' - 'a') = 68. Only
    // lower-case letters are known, and a square cannot be the end of a range, as ranges take
    // numbers only.
    if (item.size() == 2 && item[0] >= 'a' && item[0] <= 'h' && item[1] >= '1' && item[1] <= '8') {
        values.push_back(('8' - item[1]) * 16 + (item[0] - 'a'));
        return true;
    }
    // Without a dash the item must be one number. With a dash in front, as in -5, the low end is
    // empty and is refused, so negative values cannot be written.
    size_t dash = item.find('-');
    int low = 0, high = 0;
    if (dash == std::string_view::npos) {
        if (!ReadNumber(item, low))
            return Fail(error, "not a condition: '" + std::string(item) + "'");
        values.push_back(low);
        return true;
    }
    // Splits at the first dash, so 1-2-3 leaves 2-3 for the high end, which is not a number. Equal
    // ends are allowed and give one value; a falling range such as 8-1 is refused.
    if (!ReadNumber(item.substr(0, dash), low) || !ReadNumber(item.substr(dash + 1), high) || high < low)
        return Fail(error, "not a range: '" + std::string(item) + "'");
    // Both ends belong to the range: 2-16 adds fifteen values.
    for (int v = low; v <= high; ++v)
        values.push_back(v);
    return true;
}

// The catalogue. Condition sets name the combinations the advisor can ask;
// `given` values are passed, `required` is how many a wording must use.
std::vector<MessageRequest> BuildRequests()
{
    using F = Fill;
    // A condition that means nothing for a message is written 0, not left empty, because a set
    // without values would leave the product without combinations. An id has several rows where
    // its conditions depend on each other: kMateCapturersPinned goes with a kind and count 1, or
    // with 0 and counts 2-16, and a single row would also demand pairs that cannot occur. The two
    // numbers after the fill are the values given and the fewest a wording must use; they differ
    // for the level kEvaluation, which is given one text but may leave it out.
    return {
        // Words and phrases.
        {kOpening, {"0", "0", "0"}, F::Texts, 1, 1, "the opening sentence, with the advised move"},
        {kPieceName, {"kind", "0", "0"}, F::None, 0, 0, "a piece's name"},
        {kPieceCount, {"kind", "1-16", "0"}, F::None, 0, 0, "a number of pieces of a kind"},
        {kNumberWords, {"0-39", "0", "0"}, F::None, 0, 0, "a number of points in words"},
        {kNumberUnit, {"0", "0", "0"}, F::None, 0, 0, "the unit after a number written in digits"},
        {kMobilityWords, {"0-27", "0", "0"}, F::None, 0, 0, "a number of moves a piece has"},
        {kMateInWords, {"1-175", "0", "0"}, F::None, 0, 0, "the length of a forced mate"},
        {kRankName, {"1-8", "0", "0"}, F::None, 0, 0, "a rank"},
        {kFileName, {"1-8", "0", "0"}, F::None, 0, 0, "a file"},
        {kDiagonalName, {"squares", "1,2", "0"}, F::None, 0, 0, "the diagonal through a square"},
        {kOwnPiece, {"kind", "0", "0"}, F::None, 0, 0, "one of the player's pieces"},
        {kColouredPiece, {"kind", "colour", "0"}, F::None, 0, 0, "a piece of a colour"},
        {kThePiece, {"kind", "0", "0"}, F::None, 0, 0, "a piece named plainly"},
        {kSquareName, {"squares", "0", "0"}, F::None, 0, 0, "a square"},
        {kOnWord, {"1", "0", "0"}, F::None, 0, 0, "the word between a piece and its square"},
        {kAndWord, {"0", "0", "0"}, F::None, 0, 0, "the word before the last of a list"},
        {kOrWord, {"0", "0", "0"}, F::None, 0, 0, "the word before the last of a list of choices"},
        {kNoLineName, {"0", "0", "0"}, F::None, 0, 0, "a line that is none of the board's lines"},
        // Mate.
        {kMateIntro, {"pos", "colour", "0"}, F::None, 0, 0, "the move mates"},
        {kMateBy, {"colour", "1,2", "0"}, F::Texts, 1, 1, "the checking pieces (1 one, 2 several)"},
        {kMateCheckers, {"colour", "0", "0"}, F::Texts, 1, 1, "several checkers: not all can be taken"},
        {kMateDoubleCheck, {"colour", "0", "0"}, F::None, 0, 0, "a double check cannot be blocked"},
        {kMateNoCapture, {"colour", "0", "0"}, F::None, 0, 0, "nothing can take the checker"},
        {kMateKingCannotTake, {"colour", "2-6", "0"}, F::Texts, 1, 1, "the king cannot take: the checker is guarded"},
        {kMateCapturersPinned, {"colour", "2-6", "1"}, F::Texts, 1, 1, "the one piece that could take is pinned"},
        {kMateCapturersPinned, {"colour", "0", "2-16"}, F::Texts, 1, 1, "the pieces that could take are pinned"},
        {kMateAdjacent, {"colour", "0", "0"}, F::None, 0, 0, "the checker stands next to the king"},
        {kMateKnight, {"colour", "0", "0"}, F::None, 0, 0, "a knight's check cannot be blocked"},
        {kMateBlockersPinned, {"colour", "2-5", "1"}, F::Texts, 1, 1, "the one piece that could block is pinned"},
        {kMateBlockersPinned, {"colour", "0", "2-16"}, F::Texts, 1, 1, "the pieces that could block are pinned"},
        {kMateNoBlock, {"colour", "0", "0"}, F::None, 0, 0, "nothing can step between"},
        {kMateEscapeCovered, {"colour", "1-8", "0"}, F::Texts, 2, 2, "flight squares and the piece covering them"},
        {kMateNoEscape, {"colour", "0", "0"}, F::None, 0, 0, "the king has no move at all"},
        {kForcedMate, {"colour", "0", "0"}, F::Texts, 3, 3, "the player mates by force: moves, move, line"},
        {kForcedMatedIn, {"colour", "0", "0"}, F::Texts, 3, 3, "the opponent mates anyway: moves, move, line"},
        {kForcedMatedInOne, {"colour", "0", "0"}, F::Texts, 2, 2, "the opponent mates next move: move, line"},
        {kMatingAttack,
         {"colour", "0", "0"},
         F::Texts,
         2,
         2,
         "the line ends in the player's mate, unproved: move, line"},
        {kMatingAttackAgainst,
         {"colour", "0", "0"},
         F::Texts,
         2,
         2,
         "the line ends in the opponent's mate, unproved: move, line"},
        {kLosesToMate, {"0", "0", "0"}, F::Texts, 2, 2, "the move allows mate at once: move, mating reply"},
        {kLosesMaterial, {"0", "0", "0"}, F::Texts, 3, 3, "the move loses material: move, capture, what it wins"},
        {kOnlyMove, {"0", "0", "0"}, F::Texts, 1, 1, "the only legal move"},
        {kOnlyMoveInCheck, {"0", "0", "0"}, F::Texts, 1, 1, "the only way out of check"},
        {kMateThreat, {"pos", "colour", "0"}, F::Texts, 1, 1, "the move threatens mate with a move"},
        // Attacks.
        {kAttackCheaper, {"pos", "0", "0"}, F::Texts, 1, 1, "a cheaper piece attacks a guarded one"},
        {kAttackCheaperValues, {"colour", "0", "0"}, F::Indexed, 4, 4, "what each of the two pieces is worth"},
        {kAttackUndefended, {"pos", "colour", "0"}, F::Texts, 2, 2, "an attack on an unguarded piece"},
        {kAttackWithCheck,
         {"pos", "colour", "0"},
         F::Texts,
         2,
         2,
         "a check by the moved piece (the piece attacked is the king)"},
        {kAttackTwice, {"colour", "0", "0"}, F::Indexed, 3, 3, "two pieces now attack a piece"},
        {kAttackTwiceCheck, {"colour", "0", "0"}, F::Texts, 3, 3, "a double check"},
        {kDiscoveredAttack, {"colour", "0", "0"}, F::Indexed, 3, 3, "a discovered attack"},
        {kDiscoveredAttackCheck, {"colour", "0", "0"}, F::Texts, 3, 3, "a discovered check"},
        {kAttackTookDefender, {"pos", "kind", "0"}, F::Texts, 2, 2, "the capture removed a piece's defender"},
        {kAttackCutDefence, {"kind", "0", "0"}, F::Texts, 3, 3, "the move cut a piece off from its defender"},
        {kAttackPieces, {"pos", "colour", "2-16"}, F::Texts, 2, 2, "several pieces attacked"},
        {kFork, {"pos", "colour", "2-16"}, F::Texts, 1, 1, "a fork: the pieces forked"},
        {kForkBy, {"colour", "2-16", "0"}, F::Texts, 1, 1, "a fork: the forking piece"},
        // Rescues and escapes.
        {kRescueDefend, {"pos", "colour", "0"}, F::Texts, 2, 2, "a threatened piece gets a defender"},
        {kRescueCapture, {"pos", "colour", "kind"}, F::Texts, 2, 2, "the attacker of a piece is taken"},
        {kRescueBlock, {"pos", "colour", "kind"}, F::Texts, 3, 3, "the attack on a piece is blocked"},
        {kEscape, {"pos", "colour", "0"}, F::Texts, 4, 4, "the attacked piece moves away"},
        {kEscapeByCapture, {"pos", "colour", "0"}, F::Texts, 2, 2, "the attacked piece takes its attacker"},
        {kEscapeSafe, {"colour", "0", "0"}, F::Texts, 3, 3, "the new square is not attacked"},
        {kEscapeDefended, {"colour", "0", "0"}, F::Texts, 3, 3, "the new square is attacked but guarded"},
        {kRescuePieces, {"pos", "colour", "2-16"}, F::Texts, 1, 1, "several pieces are safe again"},
        // Pins and skewers.
        {kPinByMove, {"pos", "0", "0"}, F::Texts, 5, 5, "the moved piece pins"},
        {kPinConsequence, {"pos", "0,1", "0"}, F::Texts, 4, 4, "what the pin means (1: pinned to the king)"},
        {kPinDiscovered, {"pos", "0", "0"}, F::Texts, 5, 5, "moving away uncovers a pin"},
        {kPinCapture, {"pos", "0", "0"}, F::Texts, 6, 6, "a capture that leaves a pin"},
        {kPinThreat, {"pos", "0", "0"}, F::Texts, 6, 6, "a pin on a piece that guarded another"},
        {kPinSeveral, {"pos", "colour", "2-16"}, F::Texts, 1, 1, "several pieces pinned"},
        {kUnpinTakePinner, {"pos", "0", "0"}, F::Texts, 5, 5, "unpinned by taking the pinner"},
        {kUnpinMoveBehindOnLine, {"pos", "0", "0"}, F::Texts, 5, 5, "unpinned: the piece behind stepped along"},
        {kUnpinMoveBehind, {"pos", "0", "0"}, F::Texts, 6, 6, "unpinned: the piece behind left the line"},
        {kUnpinBlock, {"pos", "0", "0"}, F::Texts, 6, 6, "unpinned by blocking the line"},
        {kUnpinBetween, {"pos", "0", "0"}, F::Texts, 7, 7, "unpinned: a piece stepped in behind"},
        {kUnpinOther, {"pos", "0", "0"}, F::Texts, 5, 5, "unpinned some other way"},
        {kUnpinSeveral, {"pos", "2-16", "0"}, F::Texts, 1, 1, "several pieces unpinned"},
        {kSkewerByMove, {"pos", "0", "0"}, F::Texts, 1, 1, "the moved piece skewers"},
        {kSkewerDiscovered, {"pos", "0", "0"}, F::Texts, 1, 1, "moving away uncovers a skewer"},
        {kSkewerDetail, {"0", "0", "0"}, F::Texts, 4, 4, "the skewer: front piece, line, piece behind, attacker"},
        {kSkewerSeveral, {"pos", "colour", "2-16"}, F::Texts, 1, 1, "several pieces skewered"},
        // Captures and material.
        {kCapture, {"pos", "colour", "0-2"}, F::Texts, 3, 3, "a plain capture (1 promotes, 2 by the king)"},
        {kCaptureRecapture, {"pos", "colour", "0"}, F::Texts, 4, 4, "a capture answered by a recapture"},
        {kCaptureRecaptureMore, {"pos", "colour", "0"}, F::Texts, 5, 5, "a recapture and more"},
        {kCaptureSequence, {"pos", "colour", "0,1"}, F::Texts, 5, 5, "a capture starting a sequence"},
        {kCaptureOtherReply, {"pos", "colour", "0,1"}, F::Texts, 4, 4, "a capture answered elsewhere"},
        {kEvaluation, {"colour", "0-2", "3"}, F::None, 0, 0, "the engine's verdict (1 ahead, 0 level, 2 behind)"},
        {kEvaluation, {"colour", "1,2", "1,2"}, F::Texts, 1, 1, "the balance after the line, in pieces or points"},
        {kEvaluation, {"colour", "0", "1"}, F::Texts, 1, 0, "the balance after the line is level"},
        {kMaterialEqual, {"0", "0", "0"}, F::None, 0, 0, "material is level"},
        {kMaterialDifference, {"1,2", "0", "0"}, F::Texts, 1, 1, "the material difference (1 ahead, 2 behind)"},
        {kEndgame, {"0,1", "colour", "0"}, F::Texts, 2, 2, "an ending with mating material"},
        {kEnPassant, {"0", "0", "0"}, F::Texts, 2, 2, "an en passant capture"},
        // Pawns and squares.
        {kNewPassedPawn, {"pos", "0,1", "0"}, F::Texts, 1, 1, "new passed pawns (1: exactly one)"},
        {kPassedPawnAdvice, {"0", "0", "0"}, F::None, 0, 0, "what to do with a passed pawn"},
        {kPassedPawnPush, {"pos", "0", "0"}, F::None, 0, 0, "a passed pawn moves on"},
        {kIsolateEnemyPawn, {"pos", "1-16", "0"}, F::Texts, 1, 1, "enemy pawns isolated"},
        {kConnectPawn, {"pos", "1-16", "0"}, F::Texts, 1, 1, "own pawns no longer isolated"},
        {kBlockade, {"pos", "0", "0"}, F::Texts, 1, 1, "a piece stops a passed pawn"},
        {kOutpostWord, {"0,1", "0", "0"}, F::None, 0, 0, "the word outpost (1 one, 0 several)"},
        {kOutpost, {"pos", "0", "0"}, F::Texts, 4, 4, "a new outpost"},
        {kOutpostsTwoPawns, {"pos", "0", "0"}, F::Texts, 7, 7, "two new outposts, two pawns"},
        {kOutpostsOnePawn, {"pos", "0", "0"}, F::Texts, 6, 6, "two new outposts, one pawn"},
        {kEnemyOutpostWord, {"0,1", "0", "0"}, F::None, 0, 0, "the word outpost for the opponent's"},
        {kEnemyOutpostGone, {"pos", "0", "0"}, F::Texts, 2, 2, "an enemy outpost is gone"},
        {kEnemyOutpostsGone, {"pos", "0", "0"}, F::Texts, 3, 3, "enemy outposts are gone"},
        {kOutpostOccupied, {"pos", "0", "0"}, F::Texts, 3, 3, "a piece settles on an outpost"},
        // Pieces.
        {kCastle, {"1,2", "0", "0"}, F::None, 0, 0, "castling (1 short, 2 long)"},
        {kImprovePiece, {"pos", "2-5", "0"}, F::Texts, 6, 6, "a piece gains moves"},
        {kKnightOffRim, {"0", "0", "0"}, F::None, 0, 0, "a knight leaves the edge"},
        {kQueenOutOfCorner, {"0", "0", "0"}, F::None, 0, 0, "a queen leaves the corner"},
        {kFreePieces, {"pos", "1-16", "0"}, F::Texts, 1, 1, "own pieces gain moves"},
        {kRestrictPieces, {"pos", "1-16", "colour"}, F::Texts, 1, 1, "enemy pieces lose moves"},
        {kOpposition, {"pos", "1,2", "0"}, F::None, 0, 0, "the kings face each other (1: one square between, 2: more)"},
        {kGeneralRemark, {"0", "0", "0"}, F::None, 0, 0, "a general remark on a quiet move"},
        // Fallbacks for what the analysis cannot name.
        {kAttackNoLine, {"0", "0", "0"}, F::None, 0, 0, "a piece lost its defender along no line"},
        {kAttackNoDefender, {"0", "0", "0"}, F::None, 0, 0, "a piece lost a defender that cannot be found"},
        {kAttackNoWinner, {"0", "0", "0"}, F::None, 0, 0, "an attacked piece no piece wins"},
        {kAttackManyWinners, {"0", "0", "0"}, F::Numbers, 1, 1, "a piece attacked by this many pieces"},
        {kAttackValues, {"0", "0", "0"}, F::Numbers, 2, 2, "the values of attacker and attacked"},
        {kEscapeUnprotected, {"0", "0", "0"}, F::None, 0, 0, "the new square is attacked and unguarded"},
        {kRescueManyDefenders, {"0", "0", "0"}, F::Numbers, 1, 1, "a piece now guarded by this many"},
        {kRescueManyAttackers, {"0", "0", "0"}, F::Numbers, 1, 1, "a piece was attacked by this many"},
        {kPinNoAttacker, {"0", "0", "0"}, F::None, 0, 0, "a pin whose threat cannot be named"},
    };
}

} // namespace

std::vector<MessageRequest> const &MessageRequests()
{
    // Built once on the first call. Rows follow the subject, not the id, and an id may occur more
    // than once, so a row's index says nothing about its id; the ids also have gaps, such as 12,
    // 39 and 99.
    static std::vector<MessageRequest> const requests = BuildRequests();
    return requests;
}

// On true, values holds the set in rising order without repeats, replacing what was there. On
// false it holds whatever was read before the bad item, unsorted, so the caller must not use it.
bool ParseConditionSet(std::string_view text, std::vector<int> &values, std::string *error)
{
    values.clear();
    size_t start = 0;
    // The test lets start equal the size, so a text ending in a comma gets one more pass with an
    // empty item and is refused. An empty text fails the same way.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Blanks around an item are dropped, so a set may have a space after each comma. Blanks
        // inside stay, and 2 - 16 is refused.
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front())))
            item.remove_prefix(1);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back())))
            item.remove_suffix(1);
        if (!ReadItem(item, values, error))
            return false;
        // Must come before the step past the comma: npos + 1 wraps round to 0, and the text would
        // be read again from the start.
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // unique drops only equal neighbours, so the sort has to come first: 3,1,1-2 is read as 3, 1,
    // 1, 2, sorted to 1, 1, 2, 3 and cut to 1, 2, 3.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return true;
}

// Multiplies the three sets out, the last one changing fastest. For kMateBy the sets are 1,2 and
// 1,2 and 0, which gives {1,1,0}, {1,2,0}, {2,1,0} and {2,2,0}. kDiagonalName, with 64 squares and
// two values, gives 128.
std::vector<std::vector<int>> RequestCombinations(MessageRequest const &request)
{
    std::vector<int> sets[3];
    for (int i = 0; i < 3; ++i)
        ParseConditionSet(request.conditions[i], sets[i]);
    std::vector<std::vector<int>> combinations;
    // The parsed sets are sorted and free of repeats, so the triples come in rising order and each
    // appears once.
    for (int a : sets[0])
        for (int b : sets[1])
            for (int c : sets[2])
                combinations.push_back({a, b, c});
    return combinations;
}

} // namespace advice
