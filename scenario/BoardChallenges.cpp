/*
 * Judges, sets up and stores the challenges played on a board or answered from a list. Each
 * Evaluate first asks BaseTest and looks at its own goal only if that result leaves the matter
 * open. For games and studies, SetUpBoard refuses a position without exactly one king per side
 * before play begins. Saving is layered: puzzles and games write the common board part first and
 * then their own fields, and the LoadExtra methods read in that same order, stopping at the first
 * nonzero code.
 */
#include "scenario/BoardChallenges.h"

#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "coaching/PlacementPuzzle.h"
#include "scenario/Artifact.h"
#include "scenario/ChallengeProgress.h"
#include "scenario/Scenario.h"

#include <string>

// A string literal, so the pointer handed out through reason stays valid and must not be freed.
char const *const GameChallengeClass::kKingsReason =
    "The game cannot start: its position needs exactly one king of each colour.";

// No king and two kings fail alike. Game and study set-up use this, and so does the game's
// Evaluate before it generates moves.
int HasOneKingEach(ChessBoardClass const &board)
{
    return board.CountSpecificPieceKind(chess::kKing, chess::kWhite) == 1 &&
           board.CountSpecificPieceKind(chess::kKing, chess::kBlack) == 1;
}

// ---- Answers ---------------------------------------------------------------------------

void ChoiceClass::Save(ChunkWriter &out) const
{
    out.Tag("VCBT");
    out.Int(Size());
    SaveText(out, "BUTS", text);
    out.Int(right);
}

// The 12 is the tag, the size and the right flag, four bytes each.
int ChoiceClass::Size() const { return TextSize(text) + 12; }

// The added kAnswerLevel marks a failure as coming from an answer; success stays a plain 0.
int ChoiceClass::Load(ChunkReader &in)
{
    int size = 0;
    if (int code = in.Tag("VCBT"))
        return code + kAnswerLevel;
    if (int code = in.Int(size))
        return code + kAnswerLevel;
    if (int code = LoadText(in, "BUTS", text))
        return code + kAnswerLevel;
    if (in.Int(right))
        return kGroupFailure + kAnswerLevel;
    return 0;
}

// ---- Board challenges --------------------------------------------------------------------

BoardChallengeClass::BoardChallengeClass() = default;

void BoardChallengeClass::SetUpBoard(ChessBoardClass &out) const
{
    // The copy replaces all of out, so the side to move has to be set after it.
    out = board;
    out.SetColorToMove(colorToMove);
}

void BoardChallengeClass::SaveExtra(ChunkWriter &out) const
{
    SaveBoard(out, board);
    SaveText(out, "SLTN", solution);
    out.Byte(humanColor);
    out.Byte(colorToMove);
}

int BoardChallengeClass::ExtraSize() const { return kBoardSize + TextSize(solution) + 2; }

int BoardChallengeClass::LoadExtra(ChunkReader &in)
{
    if (int code = LoadBoard(in, board))
        return code;
    if (int code = LoadText(in, "SLTN", solution))
        return code;
    if (in.Byte(humanColor) || in.Byte(colorToMove))
        return kNumberFailure;
    return 0;
}

// ---- Problem ------------------------------------------------------------------------------

namespace {

// Shared by problems and puzzles. Games have a longer list of their own, which adds BlowUp,
// Befuddle and Key.
constexpr unsigned kBoardChallengeArtifacts =
    ArtifactBits({TimeSlowerArtifact, MoveHintArtifact, TakebackArtifact, AutoWinArtifact});

// The move can be taken back on the board it led to: both squares on the
// board, its piece on the destination, the origin empty, and a made move's
// undo record that names a piece-table slot the board has.
bool CanTakeBack(ChessMoveClass const &move, ChessBoardClass const &board)
{
    unsigned char from = move.GetFromSquare(), to = move.GetToSquare();
    UndoMoveDataType undo = move.GetUndoData();
    if (!chess::OnBoard(from) || !chess::OnBoard(to) || from == to || !undo.made)
        return false;
    if (board.GetPiece(to) == chess::kEmpty || board.GetPiece(from) != chess::kEmpty)
        return false;
    // The slot matters only for a capture, so a quiet move passes whatever capturedSlot holds. For
    // a capture on a board with 16 entries, slot 15 passes and slot 16 is refused.
    bool captured = move.GetCapture() && ((undo.capture >> 8) & 0xFF) != 0;
    return !captured || static_cast<int>(undo.capturedSlot & 0xFF) < board.MaxPieceTableEntries();
}

} // namespace

unsigned ProblemChallengeClass::AllowedArtifactTypes() const { return kBoardChallengeArtifacts; }

ChallengeResult ProblemChallengeClass::Evaluate(ChallengeProgressClass const &progress) const
{
    // Anything but ChallengeFinished is already the answer and goes back unchanged. The solution
    // is compared only once the attempt is over.
    ChallengeResult result = BaseTest(progress);
    if (result != ChallengeFinished)
        return result;
    // Judged on copies: the record stays as it was given.
    if (!CanTakeBack(progress.lastMove, progress.board))
        return ChallengeWrongMove;
    ChessBoardClass before = progress.board;
    ChessMoveClass move = progress.lastMove;
    // Short algebraic text depends on the position before the move, for instance on whether a
    // second knight could reach the same square. The move is therefore undone first and then
    // written out from the earlier board.
    before.UnMakeMove(move);
    std::string played = ChessNotateClass::Notate(ShortAlgebraicNotation, move, before);
    return ChessMoveClass::MoveStringMatch(played.c_str(), solution.Get()) ? ChallengeProblemSolved
                                                                           : ChallengeWrongMove;
}

// ---- Puzzle ------------------------------------------------------------------------------

PuzzleChallengeClass::PuzzleChallengeClass()
{
    board.SetChessBoardKind(ExtendedChessBoard);
    targetBoard.SetChessBoardKind(ExtendedChessBoard);
}

unsigned PuzzleChallengeClass::AllowedArtifactTypes() const { return kBoardChallengeArtifacts; }

ChallengeResult PuzzleChallengeClass::Evaluate(ChallengeProgressClass const &progress) const
{
    ChallengeResult result = BaseTest(progress);
    if (result != ChallengeFinished)
        return result;
    // A match-board puzzle is decided by comparing the pieces with targetBoard; the other kinds
    // have no stored target and are checked by the placement rules for humanColor.
    if (puzzleKind == MatchBoardPuzzle)
        return BoardPiecesMatch(progress.board, targetBoard) ? ChallengeBoardMatched : ChallengeBoardDiffers;
    return CheckPlacementPuzzle(progress.board, humanColor, puzzleKind) ? ChallengePuzzleSolved
                                                                        : ChallengePuzzleUnsolved;
}

int PuzzleChallengeClass::AllowsPiece(unsigned char kind, unsigned char colour) const
{
    if (puzzleKind == MatchBoardPuzzle)
        return 1;
    // The kEmpty test keeps an empty kind refused even where PlacementPuzzlePiece itself gives
    // kEmpty.
    return colour == chess::kWhite && kind != chess::kEmpty && kind == PlacementPuzzlePiece(puzzleKind);
}

void PuzzleChallengeClass::SaveExtra(ChunkWriter &out) const
{
    BoardChallengeClass::SaveExtra(out);
    out.Int(puzzleKind);
    SaveBoard(out, targetBoard);
}

int PuzzleChallengeClass::ExtraSize() const { return BoardChallengeClass::ExtraSize() + 4 + kBoardSize; }

int PuzzleChallengeClass::LoadExtra(ChunkReader &in)
{
    if (int code = BoardChallengeClass::LoadExtra(in))
        return code;
    if (int code = in.Int(puzzleKind))
        return code;
    return LoadBoard(in, targetBoard);
}

// ---- Multiple choice -------------------------------------------------------------------------

ChallengeResult MultipleChoiceChallengeClass::Evaluate(ChallengeProgressClass const &progress) const
{
    ChallengeResult result = BaseTest(progress);
    if (result != ChallengeFinished)
        return result;
    // A null answer means none was chosen, and it must be caught before the pointer is followed
    // below.
    if (!progress.chosenAnswer)
        return ChallengeNoAnswer;
    return progress.chosenAnswer->right ? ChallengeRightAnswer : ChallengeWrongAnswer;
}

void MultipleChoiceChallengeClass::SaveExtra(ChunkWriter &out) const
{
    out.Tag("BUTL");
    out.Int(ExtraSize());
    out.Int(choices.GetCount());
    for (ChoiceClass const *choice : choices)
        choice->Save(out);
}

int MultipleChoiceChallengeClass::ExtraSize() const
{
    ChoiceClass const *first = choices.Get(0);
    return 12 + (first ? choices.GetCount() * first->Size() : 0);
}

int MultipleChoiceChallengeClass::LoadExtra(ChunkReader &in)
{
    int size = 0, count = 0;
    // The count is read against kMaxListItems before the loop allocates anything for it.
    if (in.Tag("BUTL") || in.Int(size) || in.Count(count, ChunkReader::kMaxListItems))
        return kListFailure;
    // Each choice joins the list before it is loaded, so after a failure the list still holds the
    // earlier choices and the one that failed. The answer's own code is dropped in favour of
    // kListFailure.
    for (int i = 0; i < count; ++i)
        if (choices.Append(new ChoiceClass)->Load(in))
            return kListFailure;
    return 0;
}

// ---- Game and study --------------------------------------------------------------------------

unsigned GameChallengeClass::AllowedArtifactTypes() const
{
    return ArtifactBits({TimeSlowerArtifact, BlowUpArtifact, MoveHintArtifact, TakebackArtifact, BefuddleArtifact,
                         AutoWinArtifact, KeyArtifact});
}

ChallengeResult GameChallengeClass::Evaluate(ChallengeProgressClass const &progress) const
{
    ChallengeResult result = BaseTest(progress);
    // Both an unfinished and a finished attempt are judged further, unlike the other challenges,
    // because the position itself may end the game. The order below sets precedence: a flagged
    // draw wins over a reduced retinue, and that wins over mate or stalemate.
    if (result != ChallengeGoesOn && result != ChallengeFinished)
        return result;
    if (progress.fiftyMoves)
        return ChallengeFiftyMoveDraw;
    if (progress.repetition)
        return ChallengeRepetitionDraw;

    // A valid colour in the progress record overrides the stored humanColor; any other value
    // leaves humanColor in force.
    unsigned char player = humanColor;
    if (progress.playerColour == chess::kWhite || progress.playerColour == chess::kBlack)
        player = progress.playerColour;
    bool playerKnown = player == chess::kWhite || player == chess::kBlack;
    if (target.HasEnemyRetinue() && playerKnown) {
        InventoryClass enemy;
        // The two colour values add up to 3, so 3 - player is the other side.
        enemy.CountPieces(progress.board, static_cast<unsigned char>(3 - player));
        bool reduced = true;
        // A negative target sets no limit for that kind. With a target of 2, an enemy holding 3
        // blocks the goal while 2 or fewer meets it, and every limited kind must be met. Were all
        // entries negative, reduced would stay true, hence the HasEnemyRetinue test above.
        for (int kind = 1; kind < 7; ++kind)
            if (target.enemyRetinue[kind] >= 0 && enemy.retinue[kind] > target.enemyRetinue[kind])
                reduced = false;
        if (reduced)
            return ChallengeRetinueReduced;
    }

    // The answer when the position ends nothing: an attempt already made was ended by the view,
    // otherwise play continues.
    ChallengeResult goesOn = progress.attempted ? ChallengeEndedByView : ChallengeGoesOn;
    unsigned char toMove = progress.board.GetColorToMove();
    // Only a position the rules can play reaches the move generator.
    if (!HasOneKingEach(progress.board) || (toMove != chess::kWhite && toMove != chess::kBlack))
        return goesOn;
    // The generator works on a copy because the progress record is const.
    ChessBoardClass position = progress.board;
    MoveListClass moves;
    MoveGeneratorClass generator;
    generator.Generate(position, toMove, moves, 1, 0, 0, 1, 0);
    if (moves.GetNumMoves() > 0)
        return goesOn;
    // With no move left, an attacked king means mate of the side to move, and an unattacked one
    // means stalemate.
    if (position.KingIsThreatened(toMove))
        return toMove == player ? ChallengePlayerMated : ChallengeOpponentMated;
    return ChallengeStalemate;
}

int GameChallengeClass::SetUpBoard(ChessBoardClass &out, InventoryClass const &inventory, char const **reason) const
{
    // Any stored colour other than black counts as white here, so opponent is always a real
    // colour.
    unsigned char player = humanColor == chess::kBlack ? chess::kBlack : chess::kWhite;
    unsigned char opponent = static_cast<unsigned char>(3 - player);
    // Refused before any placement: the position would have no king, or two, on a side.
    if (board.CountSpecificPieceKind(chess::kKing, opponent) != 1 || inventory.GetRetinue(chess::kKing) != 1) {
        // Clears out, so the caller is not left with an earlier position. reason may be null, and
        // it is written only on refusal.
        out.Initialize();
        if (reason)
            *reason = kKingsReason;
        return 0;
    }
    ScenarioClass::PlaceRetinue(out, player, colorToMove, board, inventory.retinue);
    // The first test looked at the stored board and the inventory; this one looks at what was
    // actually placed. On this refusal out keeps the placed pieces.
    if (!HasOneKingEach(out)) {
        if (reason)
            *reason = kKingsReason;
        return 0;
    }
    return 1;
}

// A study ignores the inventory and uses the stored board as it is. out is filled even when the
// king test then fails.
int StudyChallengeClass::SetUpBoard(ChessBoardClass &out, InventoryClass const &, char const **reason) const
{
    BoardChallengeClass::SetUpBoard(out);
    if (HasOneKingEach(out))
        return 1;
    if (reason)
        *reason = kKingsReason;
    return 0;
}

namespace {

void SaveTimeControl(ChunkWriter &out, TimeControlClass const &time)
{
    out.Tag("TCTL");
    out.Int(kTimeControlSize);
    out.Int(time.type);
    out.Int(time.value1);
    out.Int(time.value2);
}

int LoadTimeControl(ChunkReader &in, TimeControlClass &time)
{
    int size = 0;
    if (int code = in.Tag("TCTL"))
        return code + kTimeControlLevel;
    // The list order is the stored order, with the size first; it is read only to reach the fields
    // after it.
    for (int *field : {&size, &time.type, &time.value1, &time.value2})
        if (int code = in.Int(*field))
            return code + kTimeControlLevel;
    return 0;
}

} // namespace

void GameChallengeClass::SaveExtra(ChunkWriter &out) const
{
    BoardChallengeClass::SaveExtra(out);
    SaveText(out, "PERS", personality);
    // Black's clock goes before White's. Both blocks carry the same TCTL tag, so swapping the two
    // calls on one side only would pass the tag check and exchange the players' clocks.
    SaveTimeControl(out, blackTime);
    SaveTimeControl(out, whiteTime);
    out.Int(variant);
}

int GameChallengeClass::ExtraSize() const
{
    // The final 4 is the variant number.
    return BoardChallengeClass::ExtraSize() + TextSize(personality) + 2 * kTimeControlSize + 4;
}

int GameChallengeClass::LoadExtra(ChunkReader &in)
{
    if (int code = BoardChallengeClass::LoadExtra(in))
        return code;
    if (int code = LoadText(in, "PERS", personality))
        return code;
    if (int code = LoadTimeControl(in, blackTime))
        return code;
    if (int code = LoadTimeControl(in, whiteTime))
        return code;
    // The read's own code is the result, so 0 means the whole extra part was loaded.
    return in.Int(variant);
}
