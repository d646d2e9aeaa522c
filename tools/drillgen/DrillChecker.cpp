/*
 * Reads a drill from one comma-separated line and decides by trying moves whether its answer
 * really solves the position. CheckDrillRecord turns the record's FEN into a board, and CheckDrill
 * gives a Checker its own copy of it. Run finds the answer among the legal moves and then picks
 * the test for the kind, which ends at the first condition that fails and reports it as the
 * reason. The tests share that one board: they make a move, ask a question and take the move back,
 * so each step must leave the position and the side to move as it found them.
 */
#include "tools/drillgen/DrillChecker.h"

#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"

#include <cstdlib>
#include <vector>

using namespace chess;

namespace {

using Moves = std::vector<ChessMoveClass>;

// Works for either side, whoever is to move: the side to move is set for the generator and put
// back afterwards. The mate tests read an empty result as "no way out", so they depend on the
// generator leaving out moves that expose the own king.
Moves LegalMoves(ChessBoardClass &board, unsigned char colour)
{
    unsigned char toMove = board.GetColorToMove();
    board.SetColorToMove(colour);
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, colour, list, 1, 0, 0, -1, 0);
    board.SetColorToMove(toMove);
    Moves moves;
    for (int i = 0; i < list.GetNumMoves(); ++i)
        moves.push_back(*list.GetExistingMove(i));
    return moves;
}

// The two colours are 1 and 2, so 3 - 1 = 2 and 3 - 2 = 1. Run turns away any other value before
// it calls this.
unsigned char Enemy(unsigned char colour) { return static_cast<unsigned char>(3 - colour); }

// Plays the move, asks, takes it back.
template <typename F> auto After(ChessBoardClass &board, ChessMoveClass move, F &&ask)
{
    // The move is a private copy, and the same object goes to both calls, so anything MakeMove
    // notes in it is there for UnMakeMove and the caller's list stays unchanged. The question has
    // to be answered in between, while the move stands on the board.
    board.MakeMove(move);
    auto answer = ask();
    board.UnMakeMove(move);
    return answer;
}

// With the side that just moved being `mover`: the other side is mated.
bool Mated(ChessBoardClass &board, unsigned char mover)
{
    // Both halves are needed: no legal moves without a threat to the king is stalemate, which must
    // not count as mate.
    unsigned char enemy = Enemy(mover);
    return board.KingIsThreatened(enemy) && LegalMoves(board, enemy).empty();
}

bool Checks(ChessBoardClass &board, unsigned char mover) { return board.KingIsThreatened(Enemy(mover)); }

// Collects the mates instead of stopping at the first, because MateInOne needs their number and
// the move itself.
Moves MatingMoves(ChessBoardClass &board, unsigned char colour)
{
    Moves mates;
    for (ChessMoveClass const &move : LegalMoves(board, colour))
        if (After(board, move, [&] { return Mated(board, colour); }))
            mates.push_back(move);
    return mates;
}

bool HasMateInOne(ChessBoardClass &board, unsigned char colour) { return !MatingMoves(board, colour).empty(); }

// After the move of `colour`, the other side has a move and every one of
// them lets `colour` mate at once.
bool ForcesMateNext(ChessBoardClass &board, unsigned char colour, ChessMoveClass const &move)
{
    // Looks three moves deep: the move, each reply, and each move after that. The nested After
    // calls undo them in reverse order.
    return After(board, move, [&] {
        Moves replies = LegalMoves(board, Enemy(colour));
        // With no reply the game is already over by mate or stalemate. Without this test the loop
        // below would have nothing to refute and would report a forced mate.
        if (replies.empty())
            return false;
        for (ChessMoveClass const &reply : replies)
            if (!After(board, reply, [&] { return HasMateInOne(board, colour); }))
                return false;
        return true;
    });
}

// The squares alone do not settle a promotion: a pawn reaching the last row has one move for each
// piece it can become. Promotion is 0 for other moves.
bool IsAnswer(ChessMoveClass const &move, int from, int to, int promotion)
{
    return move.GetFromSquare() == from && move.GetToSquare() == to && move.GetPiecePromotedTo() == promotion;
}

int Count(ChessBoardClass const &board, unsigned char kind, unsigned char colour)
{
    return board.CountSpecificPieceKind(kind, colour);
}

// The number of king steps between two squares on an empty board: three rows and one column apart
// is 3, since a diagonal step covers both directions at once.
int KingDistance(int a, int b)
{
    int rows = std::abs(RowOf(a) - RowOf(b)), cols = std::abs(ColOf(a) - ColOf(b));
    return rows > cols ? rows : cols;
}

// Material of one side given as counts of queen, rook, bishop, knight, pawn
// (the king is checked apart).
bool HasExactly(ChessBoardClass const &board, unsigned char colour, int queens, int rooks, int bishops, int knights,
                int pawns)
{
    return Count(board, kQueen, colour) == queens && Count(board, kRook, colour) == rooks &&
           Count(board, kBishop, colour) == bishops && Count(board, kKnight, colour) == knights &&
           Count(board, kPawn, colour) == pawns;
}

// Rows are counted from Black's side, so White's half is rows 4 to 7. A white king at row 4,
// column 0 qualifies, one at row 4, column 4 is not on an edge, and one at row 0 is in the wrong
// half.
bool OnOwnHalfEdge(int square, unsigned char colour)
{
    int row = RowOf(square), col = ColOf(square);
    bool ownHalf = colour == kWhite ? row >= 4 : row <= 3;
    bool edge = col == 0 || col == 7 || row == 0 || row == 7;
    return ownHalf && edge;
}

// Holds one drill while it is checked. Run has to be the entry point, because it sets the colours,
// the move list and the answer that the private tests rely on.
class Checker {
public:
    Checker(int kind, ChessBoardClass const &board, int drillPiece, int from, int to, int promotion)
        : kind_(kind), board_(board), drillPiece_(drillPiece), from_(from), to_(to), promotion_(promotion)
    {}

    DrillVerdict Run()
    {
        c_ = board_.GetColorToMove();
        if (c_ != kWhite && c_ != kBlack)
            return Fail("no side to move");
        o_ = Enemy(c_);
        // The list is filled before the search below, because answer_ points into it. Changing
        // moves_ later would leave that pointer dangling.
        moves_ = LegalMoves(board_, c_);
        answer_ = nullptr;
        for (ChessMoveClass const &move : moves_)
            if (IsAnswer(move, from_, to_, promotion_))
                answer_ = &move;
        if (!answer_)
            return Fail("the answer is not a legal move");
        switch (kind_) {
        case 2:
        case 6:
        case 10:
        case 11:
        case 12:
        case 13: return MateInOne();
        case 1:
        case 5:
        case 14: return MateInTwo();
        case 4:
        case 8:
        case 15: return AvertMate();
        case 3:
        case 7: return HungPiece();
        case 9: return Tour();
        default: return Fail("unknown kind");
        }
    }

private:
    DrillVerdict Fail(std::string reason) { return {false, std::move(reason)}; }
    DrillVerdict Pass() { return {true, {}}; }

    // Both kings on the board, the side not to move not in check.
    bool KingsSound()
    {
        // A side that has just moved cannot have left its king in check, so such a position could
        // not arise in play. The king counts come first, so the threat test runs only when there
        // is one king of each colour.
        return Count(board_, kKing, kWhite) == 1 && Count(board_, kKing, kBlack) == 1 && !board_.KingIsThreatened(o_);
    }

    // Checks who makes the answer. A promoting pawn counts as the piece it becomes. A forced1 of 0
    // allows any kind, and drillPiece_ of 0 means no particular piece was asked for. With queen
    // and rook forced and drillPiece_ set to queen, a rook move passes the first test and fails
    // the second.
    bool DrillPieceMoves(unsigned char forced1, unsigned char forced2 = 0)
    {
        unsigned char mover = answer_->GetPiece();
        if (answer_->GetPiecePromotedTo())
            mover = answer_->GetPiecePromotedTo();
        if (forced1 && mover != forced1 && mover != forced2)
            return false;
        return drillPiece_ == 0 || mover == drillPiece_;
    }

    // The kinds that come here share the first three tests, a sound position, a single mating
    // move, and the answer being that move. The switch then checks the shape of each kind.
    DrillVerdict MateInOne()
    {
        if (!KingsSound())
            return Fail("kings missing or the side not to move in check");
        Moves mates = MatingMoves(board_, c_);
        if (mates.size() != 1)
            return Fail(std::to_string(mates.size()) + " mating moves");
        if (!IsAnswer(mates[0], from_, to_, promotion_))
            return Fail("the answer is not the mate");
        unsigned char o = o_;
        int oKing = board_.KingSquare(o), cKing = board_.KingSquare(c_);
        switch (kind_) {
        case 2:
            if (!DrillPieceMoves(0))
                return Fail("the mate is not the drill piece's");
            // Distance is the larger of the row and column differences, so a queen going from row
            // 7 to row 4 covers 3 and passes. The knight is exempt because its jump always
            // measures 2.
            if (answer_->GetPiece() != kKnight && KingDistance(from_, to_) <= 2)
                return Fail("a mate of two squares or less");
            // It is not this side's turn, but LegalMoves can still list its moves. One king move
            // is enough to show that the king was not shut in before the mate.
            for (ChessMoveClass const &move : LegalMoves(board_, o))
                if (move.GetPiece() == kKing)
                    return Pass();
            return Fail("the mated king had no move before");
        case 6:
            if (!DrillPieceMoves(0))
                return Fail("the mate is not the drill piece's");
            return OnOwnHalfEdge(oKing, o) ? Pass() : Fail("the king is not on an edge of its own half");
        case 10:
            if (!HasExactly(board_, c_, 0, 2, 0, 0, 0) || !HasExactly(board_, o, 0, 0, 0, 0, 0))
                return Fail("not king and two rooks against king");
            // KingsSound has already proved one king each, so both squares are valid here.
            return KingDistance(oKing, cKing) == 2 ? Pass() : Fail("the kings are not two squares apart");
        case 11:
        case 12: {
            // The flag is used as a piece count: kind 11 asks for 1 queen and 0 rooks, kind 12 for
            // 0 queens and 1 rook.
            bool queen = kind_ == 11;
            if (!HasExactly(board_, c_, queen, !queen, 0, 0, 0) || !HasExactly(board_, o, 0, 0, 0, 0, 0))
                return Fail("not king and one piece against king");
            return OnOwnHalfEdge(oKing, o) ? Pass() : Fail("the king is not on an edge of its own half");
        }
        // Only kind 13 gets here, as Run sends this method no other kind without a case of its
        // own.
        default:
            if (!HasExactly(board_, c_, 1, 1, 0, 0, 0) || !HasExactly(board_, o, 0, 0, 0, 0, 2))
                return Fail("not king, queen and rook against king and two pawns");
            return DrillPieceMoves(kQueen, kRook) ? Pass() : Fail("the mate is not the drill piece's");
        }
    }

    DrillVerdict MateInTwo()
    {
        if (!KingsSound())
            return Fail("kings missing or the side not to move in check");
        // A quicker mate would make the two-move solution pointless. This also means that no move
        // counted below can be a mate itself.
        if (HasMateInOne(board_, c_))
            return Fail("there is a mate in one");
        int keys = 0;
        bool answerIsKey = false;
        // The loop runs to the end even after a second key is found, so the reason can give the
        // full number.
        for (ChessMoveClass const &move : moves_)
            if (ForcesMateNext(board_, c_, move)) {
                ++keys;
                answerIsKey |= IsAnswer(move, from_, to_, promotion_);
            }
        if (keys != 1)
            return Fail(std::to_string(keys) + " key moves");
        if (!answerIsKey)
            return Fail("the answer is not the key move");
        int oKing = board_.KingSquare(o_);
        switch (kind_) {
        case 5:
            if (!After(board_, *answer_, [&] { return Checks(board_, c_); }))
                return Fail("the key move gives no check");
            if (!OnOwnHalfEdge(oKing, o_))
                return Fail("the king is not on an edge of its own half");
            // Kind 5 leaves the switch for the drill piece test shared with kind 1, while kind 14
            // returns from its own.
            break;
        case 14:
            if (!HasExactly(board_, c_, 0, 1, 0, 0, 0) || !HasExactly(board_, o_, 0, 0, 0, 0, 0))
                return Fail("not king and rook against king");
            if (!OnOwnHalfEdge(oKing, o_))
                return Fail("the king is not on an edge of its own half");
            return DrillPieceMoves(kKing, kRook) ? Pass() : Fail("the key is not the drill piece's");
        default: break;
        }
        return DrillPieceMoves(0) ? Pass() : Fail("the key is not the drill piece's");
    }

    DrillVerdict AvertMate()
    {
        if (!KingsSound())
            return Fail("kings missing or the side not to move in check");
        // The danger has to be a mate still to come, not a check that must be answered anyway.
        if (board_.KingIsThreatened(c_))
            return Fail("the side to move is in check");
        int defences = 0;
        for (ChessMoveClass const &move : moves_)
            if (!After(board_, move, [&] { return HasMateInOne(board_, o_); })) {
                ++defences;
                if (!IsAnswer(move, from_, to_, promotion_))
                    return Fail("a defence other than the answer");
            }
        if (defences != 1)
            return Fail(std::to_string(defences) + " defences");
        if (After(board_, *answer_, [&] { return Checks(board_, c_); }))
            return Fail("the defence gives check");
        int count = static_cast<int>(moves_.size());
        // Kind 4 is finished here. The conditions below, two or three legal moves and a lone king,
        // hold for kinds 8 and 15.
        if (kind_ == 4)
            return count >= 4 ? Pass() : Fail("fewer than four legal moves");
        if (count < 2 || count > 3)
            return Fail("not two or three legal moves");
        // CountPiecesOfColor includes the king, so a count of 1 together with the earlier king
        // test means the king stands alone.
        if (board_.CountPiecesOfColor(c_) != 1 || answer_->GetPiece() != kKing)
            return Fail("not a lone king");
        if (kind_ == 15 && (!HasExactly(board_, o_, 1, 2, 0, 0, 0)))
            return Fail("not queen and two rooks");
        return Pass();
    }

    bool Kingless() { return Count(board_, kKing, kWhite) == 0 && Count(board_, kKing, kBlack) == 0; }

    DrillVerdict HungPiece()
    {
        if (!Kingless())
            return Fail("a king on the board");
        if (board_.CountPiecesOfColor(c_) != 1)
            return Fail("the drill side has more than its piece");
        // What each legal move gains by static exchange: the drill piece is
        // the side's only piece, so a capture the other side can answer on
        // the same square gains the target less the drill piece, and any
        // move to a square the other side attacks loses the drill piece.
        int attacked = 0, hanging = 0;
        bool answerHangs = false;
        // The start value of -1000 stands for no other move seen yet. It stays if the answer is
        // the only legal move, and the comparison with the answer's gain then passes.
        int answerGain = 0, bestOtherGain = -1000;
        std::string bestOther;
        for (ChessMoveClass const &move : moves_) {
            unsigned char square = move.GetToSquare();
            // Read before the move is made, while the target still stands on its square. A quiet
            // move has a target of 0.
            int target = move.GetCapture() ? board_.PieceValue(board_.GetPiece(square)) : 0;
            bool answered = After(board_, move, [&] {
                // After the move the drill piece stands on that square, so any enemy move that
                // lands there takes it.
                for (ChessMoveClass const &back : LegalMoves(board_, o_))
                    if (back.GetToSquare() == square)
                        return true;
                return false;
            });
            // With a target worth 5 and a drill piece worth 3, a free capture gains 5, a capture
            // that can be answered gains 2, and a quiet move to an attacked square gains -3.
            int gain = target - (answered ? board_.PieceValue(move.GetPiece()) : 0);
            if (IsAnswer(move, from_, to_, promotion_)) {
                answerGain = gain;
            } else if (gain > bestOtherGain) {
                bestOtherGain = gain;
                char name[8] = {};
                bestOther = ChessNotateClass::SquareName(move.GetToSquare(), name);
            }
            // Quiet moves compete for the best gain above but are not counted among the attacked
            // pieces.
            if (!move.GetCapture())
                continue;
            ++attacked;
            if (!answered) {
                ++hanging;
                answerHangs |= IsAnswer(move, from_, to_, promotion_);
            }
        }
        if (hanging != 1)
            return Fail(std::to_string(hanging) + " undefended pieces among the attacked");
        if (!answerHangs)
            return Fail("the answer does not take the undefended piece");
        // A tie fails too, because the answer has to be better than every other move and not
        // merely as good.
        if (bestOtherGain >= answerGain)
            return Fail("the move to " + bestOther + " gains " + std::to_string(bestOtherGain) + ", the answer " +
                        std::to_string(answerGain));
        if (attacked != 4)
            return Fail(std::to_string(attacked) + " pieces attacked");
        // With exactly four captures on offer, kind 3 has three further pieces that the drill
        // piece cannot take yet, while in kind 7 everything on the board is under attack.
        int expected = kind_ == 3 ? 7 : 4;
        if (board_.CountPiecesOfColor(o_) != expected)
            return Fail("not " + std::to_string(expected) + " pieces to take from");
        return DrillPieceMoves(0) ? Pass() : Fail("the answer is not the drill piece's");
    }

    // Walks every capture sequence: counts those that take everything and
    // those that end; remembers the first capture of a complete one.
    void WalkTours(int depth, int &complete, int &ended, ChessMoveClass const *first, ChessMoveClass &completeFirst)
    {
        int captures = 0;
        for (ChessMoveClass const &move : LegalMoves(board_, c_)) {
            if (!move.GetCapture())
                continue;
            ++captures;
            // Undoing needs the object the move was made with, and the list entry is const, so a
            // copy is played.
            ChessMoveClass made = move;
            board_.MakeMove(made);
            // The drill side captures again and again with no reply, so the turn is handed back to
            // it after the move, and once more after the undo for the next move in the loop.
            board_.SetColorToMove(c_);
            // The first capture is fixed at depth 0 and passed down unchanged. The pointer stays
            // valid because the outermost move list lives until this loop ends.
            WalkTours(depth + 1, complete, ended, depth == 0 ? &move : first, completeFirst);
            board_.UnMakeMove(made);
            board_.SetColorToMove(c_);
        }
        // A finished tour counts both as complete and as ended. A later one would overwrite
        // completeFirst, which does no harm because Tour reads it only when there is exactly one.
        if (board_.CountPiecesOfColor(o_) == 0) {
            ++complete;
            ++ended;
            if (first)
                completeFirst = *first;
        } else if (captures == 0) {
            ++ended;
        }
    }

    DrillVerdict Tour()
    {
        if (!Kingless())
            return Fail("a king on the board");
        if (board_.CountPiecesOfColor(c_) != 1)
            return Fail("the drill side has more than its piece");
        // Eight pawns also bound the walk: no sequence can be longer than eight captures.
        if (!HasExactly(board_, o_, 0, 0, 0, 0, 8))
            return Fail("not eight pawns to take");
        int complete = 0, ended = 0;
        ChessMoveClass completeFirst;
        WalkTours(0, complete, ended, nullptr, completeFirst);
        if (complete != 1)
            return Fail(std::to_string(complete) + " complete tours");
        // The ended count includes the one complete tour, so a value of 1 means that no order of
        // captures goes wrong.
        if (ended < 2)
            return Fail("no dead end");
        if (!IsAnswer(completeFirst, from_, to_, promotion_))
            return Fail("the answer does not begin the tour");
        return DrillPieceMoves(0) ? Pass() : Fail("the answer is not the drill piece's");
    }

    int kind_;
    // A copy, not a reference: the tests play moves on it while the caller's board is const.
    ChessBoardClass board_;
    int drillPiece_;
    int from_, to_, promotion_;
    // Zero is no colour. Run sets c_ to the side to move and o_ to its opponent.
    unsigned char c_ = 0, o_ = 0;
    Moves moves_;
    // Points into moves_ and does not own anything.
    ChessMoveClass const *answer_ = nullptr;
};

// Nine characters at most keep the result at or below 999999999, which fits a 32-bit int, so the
// sum cannot overflow. A plus sign or a space is refused, and value is written only on success.
bool ReadInt(std::string_view text, int &value)
{
    if (text.empty() || text.size() > 9)
        return false;
    int v = 0;
    bool negative = text[0] == '-';
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

// Whether a drill asked for this piece has it make the answer: most kinds
// take the piece asked for; some force their own, some choose only among two.
bool AskedPieceMakesTheAnswer(int kind, int piece)
{
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    // The range test depends on the numeric order of the piece constants.
    case 9: return piece >= kQueen && piece <= kKnight;
    case 13: return piece == kQueen || piece == kRook;
    case 14: return piece == kKing || piece == kRook;
    default: return false;
    }
}

} // namespace

bool ParseDrillRecord(std::string_view line, DrillRecord &record, std::string &error)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Empty fields are kept, so a trailing comma yields one more, empty, field and the count below
    // rejects the line.
    while (true) {
        size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (fields.size() != 7) {
        error = "expected 7 comma-separated fields, found " + std::to_string(fields.size());
        return false;
    }
    // The two arrays run in parallel and skip field 3, the FEN: index 3 reads field 4 into from.
    // If a number fails, the ones before it are already in the record, so a caller must not use
    // the record after false.
    int *numbers[6] = {&record.kind, &record.colour, &record.piece, &record.from, &record.to, &record.promotion};
    size_t numberFields[6] = {0, 1, 2, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        if (!ReadInt(fields[numberFields[i]], *numbers[i])) {
            // Fields are numbered from 1 in the message, so a bad from square is reported as field
            // 5.
            error = "field " + std::to_string(numberFields[i] + 1) + " is not a number";
            return false;
        }
    record.fen.assign(fields[3]);
    return true;
}

DrillVerdict CheckDrill(int kind, ChessBoardClass const &board, int drillPiece, int from, int to, int promotion)
{
    return Checker(kind, board, drillPiece, from, to, promotion).Run();
}

DrillVerdict CheckDrillRecord(DrillRecord const &record, int drillPiece)
{
    ChessBoardClass board;
    int error = 0;
    char const *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(record.fen.c_str(), board, error, at);
    if (error)
        return {false, "the FEN does not read"};
    if (board.GetColorToMove() != record.colour)
        return {false, "the side to move is not the drill's colour"};
    // A piece given by the caller wins. Otherwise the record's piece is used where the kind
    // honours it: kind 13 with a rook demands a rook, while kind 4 stays at 0 and accepts any
    // piece.
    if (drillPiece == 0)
        drillPiece = AskedPieceMakesTheAnswer(record.kind, record.piece) ? record.piece : 0;
    return CheckDrill(record.kind, board, drillPiece, record.from, record.to, record.promotion);
}
