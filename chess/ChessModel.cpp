#include "chess/ChessModel.h"

#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "chess/StringUtil.h"

#include <array>
#include <cstdlib>

using namespace chess;

namespace {

// 768 fixed keys, one per (kind, colour, square), from a fixed-seed
// generator: distinct, non-zero and below 2^31.
std::array<uint32_t, 768> MakeSignatureKeys()
{
    std::array<uint32_t, 768> keys{};
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 768;) {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        uint32_t key = static_cast<uint32_t>(z & 0x7FFFFFFF);
        bool seen = key == 0;
        for (int j = 0; j < i && !seen; ++j)
            seen = keys[j] == key;
        if (!seen)
            keys[i++] = key;
    }
    return keys;
}

std::array<uint32_t, 768> const &SignatureKeys()
{
    static std::array<uint32_t, 768> const keys = MakeSignatureKeys();
    return keys;
}

bool IrreversibleForRepetition(ChessMoveClass const &move)
{
    return move.GetCapture() || move.GetPiece() == kPawn || move.GetOO() || move.GetOOO();
}

// The four castling rights as bits, in the board's own order of its flags.
unsigned CastlingRights(ChessBoardClass const &board)
{
    unsigned rights = 0;
    for (int i = 0; i < 4; ++i)
        if (board.IsCastleMoveOK(i >= 2 ? kWhite : kBlack, (i & 1) == 0))
            rights |= 1u << i;
    return rights;
}

// The rights that stood before the move was made, from its undo record.
unsigned CastlingRightsBefore(ChessMoveClass const &move)
{
    UndoMoveDataType const undo = move.GetUndoData();
    unsigned rights = 0;
    for (int i = 0; i < 4; ++i)
        if (undo.castleFlags[i])
            rights |= 1u << i;
    return rights;
}

bool IsDoublePawnStep(ChessMoveClass const &move)
{
    return move.GetPiece() == kPawn && std::abs(move.GetToSquare() - move.GetFromSquare()) == 32;
}

// Whether the side to move can take a pawn en passant by a legal move: a
// position where it can is not the same as that placement without it.
bool CanCaptureEnPassant(ChessBoardClass board)
{
    if (board.GetEnPassantPawn() == kNoSquare)
        return false;
    MoveListClass moves;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), moves, 1, 0, 0, 0, 0);
    for (int i = 0; i < moves.GetNumMoves(); ++i)
        if (moves.GetExistingMove(i)->GetEnPassant())
            return true;
    return false;
}

} // namespace

uint32_t BoardSignature(ChessBoardClass const &board)
{
    std::array<uint32_t, 768> const &keys = SignatureKeys();
    uint32_t signature = 0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            unsigned char kind = board.GetPiece(row, col);
            if (kind < kKing || kind > kPawn)
                continue;
            int black = board.GetColor(row, col) == kBlack ? 1 : 0;
            signature ^= keys[((kind - 1) + 6 * black) * 64 + row * 8 + col];
        }
    return signature;
}

CChessModel::CChessModel() { Reset(); }
CChessModel::CChessModel(CChessModel const &other) = default;
CChessModel &CChessModel::operator=(CChessModel const &other) = default;
CChessModel::~CChessModel() = default;

void CChessModel::Version(int *major, int *minor, int *build, int *revision)
{
    if (major)
        *major = 1;
    if (minor)
        *minor = 0;
    if (build)
        *build = 118;
    if (revision)
        *revision = 0;
}

void CChessModel::Reset()
{
    board_.SetupInitialPosition();
    initialBoard_ = board_;
    nonDefaultStart_ = 0;
    moves_.ResetList();
    currentPly_ = 0;
    legalMoveCount_ = 0;
    resignMove_ = 0;
    resignColour_ = kNobody;
    status_ = GameStatusNotComputed;
    setEnd_ = SetEnd{};
    kept_ = KeptMove{};
    timer_.Reset();
    timer_.SetTurn(1);
}

void CChessModel::Reset(ChessBoardClass const &start)
{
    // The clocks go on: the time spent on the move so far stays with the
    // side that spent it, and the side to move in the new position has the
    // clock from now.
    CGameTimer clock = timer_;
    clock.ChargeTimeOnTheMove();
    clock.SetTurn(start.IsWhiteTurn());
    Reset();
    board_ = start;
    initialBoard_ = start;
    timer_ = clock;
    nonDefaultStart_ = 1;
    board_.SetColorToMove(start.GetColorToMove());
}

// ---- moves -------------------------------------------------------------------

int CChessModel::AddMove(HistoryMoveClass const &move)
{
    GetLegalMoves();
    if (legalMoveCount_ == 0)
        return 0;
    ChessMoveClass const *legal = FindLegal(move, 1);
    if (!legal)
        return 0;
    HistoryMoveClass stored(*legal);
    stored.SetMoveTime(move.GetMoveTime());
    stored.SetAnnotation(move.GetAnnotation());
    board_.MakeMove(stored);
    stored.SetBoardSignature(BoardSignature(board_));
    int ply = currentPly_++;
    moves_.AddMove(stored, ply, 1);
    timer_.OnTheMove(board_.IsWhiteTurn(), static_cast<unsigned long>(move.GetMoveTime()));
    // A move replaces the line: its clocks are as they stood at this ply.
    kept_ = KeptMove{};
    legalMoveCount_ = 0;
    // A move lets an end set on the game go: play goes on from it.
    setEnd_ = SetEnd{};
    resignMove_ = 0;
    resignColour_ = kNobody;
    status_ = GameStatusNotComputed;
    // The record's own next move, played behind the end of the line, keeps
    // the moves stored after it; when it ends the game (a mate, a stalemate,
    // a draw by the rules) they leave the line there, as they do for an end
    // set on the game. A record read move by move only ever appends, so it
    // keeps every move (a repetition nobody claimed, played on).
    if (!IsAtEndOfMoveList() && IsGameOver(PositionStatus()))
        moves_.EndLineAt(currentPly_);
    return 1;
}

int CChessModel::Takeback()
{
    if (currentPly_ <= 0)
        return 0;
    HistoryMoveClass *move = MainLineMove(currentPly_ - 1);
    if (!move)
        return 0;
    // Looking back costs the player to move at the end none of the time he
    // has already spent there.
    if (IsAtEndOfMoveList())
        kept_ = timer_.Timing() ? KeptMove{MoveAt(GetMoveCount()), board_.IsWhiteTurn(), timer_.GetTimeOnTheMove()}
                                : KeptMove{};
    --currentPly_;
    board_.UnMakeMove(*move);
    timer_.AddTime(board_.IsWhiteTurn(), -move->GetMoveTime());
    timer_.ClearTimeOnTheMove();
    // What the position left behind gave (a mate, a draw) is not what the
    // one shown now gives.
    legalMoveCount_ = 0;
    status_ = GameStatusNotComputed;
    return 1;
}

void CChessModel::RunClock(bool run)
{
    if (!run) {
        timer_.Pause(1);
        return;
    }
    const int white = board_.IsWhiteTurn();
    if (timer_.Timing() && timer_.IsWhiteTurn() == white)
        timer_.Pause(0);
    else
        StartClock(white);
}

void CChessModel::ChargeTimeOnTheMove()
{
    timer_.ChargeTimeOnTheMove();
    if (kept_.ms > 0) {
        timer_.AddTime(kept_.white, kept_.ms);
        kept_.ms = 0;
    }
}

void CChessModel::RunOutTimeOnTheMove()
{
    const int white = board_.IsWhiteTurn();
    timer_.ClearTimeOnTheMove();
    const int left = timer_.GetTimeLeft(white, GetMoveCount(white));
    timer_.ResumeTimeOnTheMove(white, left > 0 ? left : 0);
}

void CChessModel::SetTimeOnTheMove(int ms)
{
    const bool stood = timer_.Paused();
    timer_.ResumeTimeOnTheMove(board_.IsWhiteTurn(), ms);
    if (!stood)
        timer_.Pause(0);
}

int CChessModel::SetTimeLeft(int isWhite, int ms)
{
    const int white = isWhite ? 1 : 0;
    const int ply = currentPly_ - (white == (board_.IsWhiteTurn() ? 1 : 0) ? 2 : 1);
    HistoryMoveClass *move = ply >= 0 ? MainLineMove(ply) : nullptr;
    if (!move)
        return 0;
    // What the colour has left before the move it may be on.
    int left = timer_.GetTimeLeft(white, GetMoveCount(white));
    if ((timer_.IsWhiteTurn() ? 1 : 0) == white)
        left += timer_.GetTimeOnTheMove();
    const int more = left - ms;
    move->SetMoveTime(move->GetMoveTime() + more);
    timer_.AddTime(white, more);
    return 1;
}

int CChessModel::Forward()
{
    if (IsAtEndOfMoveList())
        return 0;
    HistoryMoveClass *move = MainLineMove(currentPly_);
    if (!move)
        return 0;
    timer_.AddTime(board_.IsWhiteTurn(), move->GetMoveTime());
    board_.MakeMove(*move);
    legalMoveCount_ = 0;
    ++currentPly_;
    if (kept_.ms >= 0 && IsAtEndOfMoveList() && kept_.end == MoveAt(GetMoveCount())) {
        timer_.ResumeTimeOnTheMove(kept_.white, kept_.ms);
        kept_ = KeptMove{};
    }
    // The status was worked out for the position left behind: the one
    // reached may be a mate, or in play after a repetition or fifty moves.
    status_ = GameStatusNotComputed;
    return 1;
}

CChessModel::LineKey CChessModel::MoveAt(int ply)
{
    LineKey key;
    if (ply < 0 || ply > GetMoveCount())
        return key;
    key.ply = ply;
    if (HistoryMoveClass const *last = ply > 0 ? MainLineMove(ply - 1) : nullptr) {
        key.from = last->GetFromSquare();
        key.to = last->GetToSquare();
        key.signature = last->GetBoardSignature();
    }
    return key;
}

bool CChessModel::AtSetEnd()
{
    return setEnd_.status != GameStatusNotComputed && currentPly_ == setEnd_.at.ply &&
           MoveAt(setEnd_.at.ply) == setEnd_.at;
}

void CChessModel::SetEndHere(EGameStatus status)
{
    // The game ends at the position shown: moves stored after it leave the
    // main line, as a move played here would leave them, and its clocks
    // are the ones that stand here.
    if (!IsAtEndOfMoveList()) {
        moves_.EndLineAt(currentPly_);
        kept_ = KeptMove{};
    }
    setEnd_ = SetEnd{status, MoveAt(currentPly_)};
}

EGameStatus CChessModel::SetGameStatus(EGameStatus status)
{
    if (status != GameStatusNotComputed)
        SetEndHere(status);
    else
        status_ = GameStatusNotComputed;
    return status;
}

int CChessModel::IsEndOfRecord() { return AtSetEnd() && PositionStatus() != setEnd_.status ? 1 : 0; }

int CChessModel::MakeMoveFromString(NotationType type, char const *text, ChessMoveClass &out)
{
    GetLegalMoves();
    if (legalMoveCount_ == 0 || !text)
        return 0;
    char buf[ChessMoveClass::kTextSize];
    for (int i = 0; i < legalMoveCount_; ++i) {
        ChessMoveClass *move = legalMoves_.GetExistingMove(i);
        ChessNotateClass::NotateSpecifiedMove(*move, type);
        buf[0] = 0;
        move->GetMoveString(buf, sizeof buf, type, 0);
        if (ChessMoveClass::MoveStringMatch(buf, text)) {
            out = *move;
            return 1;
        }
    }
    // Texts that name the origin more fully than needed ("Ngf3", "R1a3").
    for (int level = SpecifyFile; level <= SpecifyFileAndRank; ++level)
        for (int i = 0; i < legalMoveCount_; ++i) {
            ChessMoveClass const *cached = legalMoves_.GetExistingMove(i);
            if (cached->GetSpecificity() >= level)
                continue;
            ChessMoveClass copy = *cached;
            copy.SetSpecificity(static_cast<MoveSpecificityType>(level));
            ChessNotateClass::NotateSpecifiedMove(copy, type);
            buf[0] = 0;
            copy.GetMoveString(buf, sizeof buf, type, 1);
            if (ChessMoveClass::MoveStringMatch(buf, text)) {
                out = copy;
                return 1;
            }
        }
    return 0;
}

int CChessModel::GetMove(HistoryMoveClass &out, int moveNumber)
{
    if (moveNumber < 1 || moveNumber > GetMoveCount())
        return 0;
    HistoryMoveClass const *move = moves_.GetExistingMove(moveNumber - 1);
    if (!move)
        return 0;
    out = *move;
    return 1;
}

void CChessModel::SetMoveAnnotation(char const *text, int moveNumber)
{
    if (!text || moveNumber < 1 || moveNumber > GetMoveCount())
        return;
    if (HistoryMoveClass *move = MainLineMove(moveNumber - 1))
        move->SetAnnotation(text);
}

int CChessModel::GetMoveString(NotationType type, int moveNumber, char *buf, int bufSize)
{
    if (!buf || moveNumber < 1 || moveNumber > GetMoveCount() || bufSize <= 4)
        return 0;
    HistoryMoveClass *move = MainLineMove(moveNumber - 1);
    if (!move)
        return 0;
    if (move->GetNotationType() != type || !move->GetNotationString()[0])
        ChessNotateClass::NotateSpecifiedMove(*move, type);
    StringUtilClass::StrCpy(buf, move->GetNotationString(), bufSize - 1);
    return 1;
}

int CChessModel::GetMoveCount(int isWhite) const
{
    int count = currentPly_ / 2;
    if ((currentPly_ & 1) && (GetWhiteFirstToMove() != 0) == (isWhite != 0))
        ++count;
    return count;
}

int CChessModel::GetWhiteFirstToMove() const
{
    return (currentPly_ & 1) == 0 ? board_.IsWhiteTurn() : !board_.IsWhiteTurn();
}

// ---- legal moves ----------------------------------------------------------------

void CChessModel::GetLegalMoves()
{
    if (legalMoveCount_ != 0)
        return;
    legalMoves_.ResetList();
    MoveGeneratorClass generator;
    generator.Generate(board_, board_.GetColorToMove(), legalMoves_, 1, 1, 1, -1, 0);
    legalMoveCount_ = legalMoves_.GetNumMoves();
    ChessNotateClass::SetListSpecificity(legalMoves_);
}

ChessMoveClass const *CChessModel::FindLegal(ChessMoveClass const &move, int comparePromotion)
{
    for (int i = 0; i < legalMoveCount_; ++i) {
        ChessMoveClass const *legal = legalMoves_.GetExistingMove(i);
        if (legal->MoveMatches(move, comparePromotion))
            return legal;
    }
    return nullptr;
}

int CChessModel::GetLegalMoveCount()
{
    GetLegalMoves();
    return legalMoveCount_;
}

int CChessModel::GetLegalMove(int i, ChessMoveClass &out)
{
    GetLegalMoves();
    if (i < 0 || i >= legalMoveCount_)
        return 0;
    out = *legalMoves_.GetExistingMove(i);
    return 1;
}

int CChessModel::IsMoveOrigin(int row, int col)
{
    GetLegalMoves();
    unsigned char square = MakeSquare(row, col);
    for (int i = 0; i < legalMoveCount_; ++i)
        if (legalMoves_.GetExistingMove(i)->GetFromSquare() == square)
            return 1;
    return 0;
}

int CChessModel::IsMoveLegal(ChessMoveClass &move)
{
    GetLegalMoves();
    ChessMoveClass const *legal = FindLegal(move, 0);
    if (!legal)
        return 0;
    int time = move.GetMoveTime();
    unsigned char promotion = move.GetPiecePromotedTo();
    move = *legal;
    move.SetMoveTime(time);
    move.SetPiecePromotedTo(promotion);
    return 1;
}

int CChessModel::IsMovePlayable(ChessMoveClass const &move)
{
    GetLegalMoves();
    return FindLegal(move, 1) ? 1 : 0;
}

int CChessModel::IsMoveCapture(ChessMoveClass const &move)
{
    GetLegalMoves();
    ChessMoveClass const *legal = FindLegal(move, 0);
    return legal && legal->GetCapture() ? 1 : 0;
}

int CChessModel::IsMovePromotion(ChessMoveClass const &move)
{
    GetLegalMoves();
    ChessMoveClass const *legal = FindLegal(move, 0);
    return legal && legal->GetPiecePromotedTo() ? 1 : 0;
}

int CChessModel::IsMovementOrigin(int row, int col)
{
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board_, board_.GetColorToMove(), list, 0, 0, 0, -1, 0);
    unsigned char square = MakeSquare(row, col);
    for (int i = 0; i < list.GetNumMoves(); ++i)
        if (list.GetExistingMove(i)->GetFromSquare() == square)
            return 1;
    return 0;
}

int CChessModel::IsMovementLegal(ChessMoveClass const &move)
{
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board_, board_.GetColorToMove(), list, 0, 0, 0, -1, 0);
    for (int i = 0; i < list.GetNumMoves(); ++i)
        if (list.GetExistingMove(i)->MoveMatches(move, 0))
            return 1;
    return 0;
}

// ---- status -------------------------------------------------------------------

EGameStatus CChessModel::GetGameStatus()
{
    if (AtSetEnd())
        return setEnd_.status;
    return PositionStatus();
}

EGameStatus CChessModel::PositionStatus()
{
    if (status_ != GameStatusNotComputed)
        return status_;
    GetLegalMoves();
    if (legalMoveCount_ == 0) {
        unsigned char colour = board_.GetColorToMove();
        if (!board_.KingIsThreatened(colour))
            status_ = GameStatusStalemate;
        else
            status_ = colour == kWhite ? GameStatusWhiteMated : GameStatusBlackMated;
    } else if (DrawByMaterial()) {
        status_ = GameStatusDrawMaterial;
    } else if (DrawBy3Fold()) {
        status_ = GameStatusDrawRepetition;
    } else {
        status_ = MoveRuleStatus();
    }
    return status_;
}

EGameStatus CChessModel::MoveRuleStatus()
{
    int strict = Apply100MoveRule();
    int walked = 0;
    for (int ply = currentPly_ - 1; ply >= 0; --ply) {
        HistoryMoveClass const *move = moves_.GetExistingMove(ply);
        if (!move || move->GetCapture() || move->GetPiece() == kPawn)
            break;
        ++walked;
        if (!strict && walked >= 100)
            return GameStatusDraw50Moves;
        if (walked >= 200)
            return GameStatusDraw100Moves;
    }
    return GameStatusInPlay;
}

int CChessModel::IsGameOver(EGameStatus status, int)
{
    return status >= GameStatusStalemate && status <= GameStatusDraw50Moves ? 1 : 0;
}

void CChessModel::ResignPlayer(int isWhite)
{
    resignMove_ = currentPly_;
    resignColour_ = isWhite ? kWhite : kBlack;
    SetEndHere(isWhite ? GameStatusWhiteResigned : GameStatusBlackResigned);
}

int CChessModel::DrawByMaterial() const
{
    if (board_.GetPieceCount(kPawn) || board_.GetPieceCount(kQueen) || board_.GetPieceCount(kRook))
        return 0;
    int bishops = board_.GetPieceCount(kBishop);
    int minors = board_.GetPieceCount(kKnight) + bishops;
    if (minors >= 3)
        return 0;
    if (minors <= 1)
        return 1;
    // Two minor pieces: a draw only for one bishop each on squares of one colour.
    if (bishops != 2 || board_.GetPieceCount(1, kBishop) != 1)
        return 0;
    return board_.GetBishopSquareColor(1) == board_.GetBishopSquareColor(0) ? 1 : 0;
}

int CChessModel::Apply100MoveRule() const
{
    return board_.GetPieceCount(kPawn) == 0 && board_.GetPieceCount(kKnight) == 0 &&
           board_.GetPieceCount(kQueen) == 0 && board_.GetPieceCount(kBishop) == 1 &&
           board_.GetPieceCount(kRook) == 2 && board_.GetPieceCount(1, kRook) == 1 &&
           board_.GetPieceCount(0, kRook) == 1;
}

int CChessModel::DrawBy3Fold()
{
    // Positions are the same with the same pieces on the same squares, the
    // same side to move, the same castling rights and the same en-passant
    // captures possible. The signature holds the placement alone; the rest
    // is compared here.
    if (currentPly_ < 6)
        return 0;
    HistoryMoveClass const *last = moves_.GetExistingMove(currentPly_ - 1);
    if (!last || last->GetCapture() || last->GetPiece() == kPawn)
        return 0;
    uint32_t key = last->GetBoardSignature();
    unsigned const rights = CastlingRights(board_);
    int repetitions = 0;
    bool reachedStart = true;
    for (int ply = currentPly_ - 2; ply >= 0; --ply) {
        HistoryMoveClass const *move = moves_.GetExistingMove(ply);
        HistoryMoveClass const *next = moves_.GetExistingMove(ply + 1);
        if (!move || !next)
            return 0;
        // The position after this move had the rights that stood before the
        // next one; once a move took one away, no earlier position is the same.
        if (CastlingRightsBefore(*next) != rights) {
            reachedStart = false;
            break;
        }
        // The position after this move has ply + 1 moves on the board.
        if (((ply + 1) & 1) == (currentPly_ & 1) && move->GetBoardSignature() == key &&
            !(IsDoublePawnStep(*move) && CanCaptureEnPassant(PositionAfter(ply))) && ++repetitions == 2)
            return 1;
        if (IrreversibleForRepetition(*move)) {
            reachedStart = false;
            break;
        }
    }
    // The start position counts as the third occurrence only when the same
    // side was to move there with the same rights and no irreversible move
    // lies in between.
    return repetitions == 1 && reachedStart && initialBoard_.GetColorToMove() == board_.GetColorToMove() &&
           key == BoardSignature(initialBoard_) && CastlingRights(initialBoard_) == rights &&
           !CanCaptureEnPassant(initialBoard_);
}

ChessBoardClass CChessModel::PositionAfter(int ply)
{
    // Taken back from the position on the board, as Takeback takes moves back.
    ChessBoardClass board = board_;
    for (int p = currentPly_ - 1; p > ply; --p)
        if (HistoryMoveClass const *move = moves_.GetExistingMove(p))
            board.UnMakeMove(*move);
    return board;
}

// ---- clock -------------------------------------------------------------------

void CChessModel::SetTimeControl(int isWhite, TimeControlData const &data)
{
    timer_.SetTimeControl(data.kind, isWhite, data.first, data.second);
}

int CChessModel::GetTimeLeftInMS(int onMove) const
{
    int isWhite = onMove ? board_.IsWhiteTurn() : !board_.IsWhiteTurn();
    return timer_.GetTimeLeft(isWhite, GetMoveCount(isWhite));
}

int CChessModel::GetDisplayTimeInMS(int onMove) const
{
    int isWhite = onMove ? board_.IsWhiteTurn() : !board_.IsWhiteTurn();
    return timer_.GetDisplayTime(isWhite, GetMoveCount(isWhite));
}
