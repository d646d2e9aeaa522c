#include "coaching/TutorialInterpreter.h"

#include "chess/ChessBoard.h"
#include "chess/ChessNotate.h"

// The commands that change what the player sees: the panel's text, the
// position, pieces and slides, and the overlay's coloured squares, faint
// pieces and arrows. Each returns false, changing nothing, on a bad
// argument; the step loop reports the line.
//
// The position is edited directly, with no rule of chess: the game model
// starts again from it after every change, so whatever the player moves
// next is a move from the position the script set up.

namespace {

unsigned char BoardIndex(int square) { return chess::MakeSquare(square / 8, square % 8); }

// A square argument that names a square of the board, or -1.
int ValidSquare(const std::string &text)
{
    if (text.empty())
        return -1;
    int square = TutorialScript::ParseSquare(text);
    return TutorialScript::IsValidSquare(square) ? square : -1;
}

bool HasTwoKingsOfOneColour(ChessBoardClass const &board)
{
    int kings[3] = {0, 0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        unsigned char at = BoardIndex(sq);
        if (board.GetPiece(at) == chess::kKing && board.GetColor(at) <= 2)
            ++kings[board.GetColor(at)];
    }
    return kings[1] > 1 || kings[2] > 1;
}

// Pieces placed and taken off by hand: a castling right stays only while
// its king and rook stand at home, so the model never sees a right it
// cannot play.
void KeepCastlingRightsTrue(ChessBoardClass &board)
{
    for (int white = 0; white < 2; ++white)
        for (int kingSide = 0; kingSide < 2; ++kingSide)
            board.SetCastleFlag(white, kingSide, board.IsCastleMoveOK(white ? chess::kWhite : chess::kBlack, kingSide));
}

} // namespace

void TutorialInterpreter::PositionChanged()
{
    KeepCastlingRightsTrue(host_->Position());
    host_->ResetModel();
    host_->RefreshBoard();
}

bool TutorialInterpreter::DoText(const std::string &text)
{
    if (text.empty())
        return false;
    host_->SetText(TutorialScript::OuterQuotes(text));
    if (state_.questionTextNext) {
        state_.buttonsAllowed = true;
        state_.questionTextNext = false;
    }
    return true;
}

bool TutorialInterpreter::DoSetupBoard(const std::string &text)
{
    if (text.empty())
        return false;
    std::string fen = TutorialScript::OuterQuotes(text);
    ChessBoardClass board;
    if (fen == "INIT_BOARD") {
        board.SetupInitialPosition();
    } else {
        if (int(fen.size()) > kMaxFenLength)
            return false;
        int error = 0;
        char const *where = nullptr;
        ChessNotateClass::ConvertForsytheStringToBoard(fen.c_str(), board, error, where);
        // The reader files a second king as an extra piece; no lesson wants that.
        if (error != ForsytheOK || HasTwoKingsOfOneColour(board))
            return false;
    }
    host_->Position() = board;
    PositionChanged();
    return true;
}

bool TutorialInterpreter::DoSetPiece(const std::string &piece, const std::string &colour, const std::string &square)
{
    if (piece.empty() || colour.empty() || square.empty())
        return false;
    int kind = TutorialScript::ParsePiece(piece);
    int side = TutorialScript::ParseColor(colour);
    int sq = ValidSquare(square);
    if (kind == 0 || side == 3 || sq < 0)
        return false;
    // On a copy: a piece the tables cannot take fails the line and leaves
    // the position as it was.
    ChessBoardClass board = host_->Position();
    unsigned char at = BoardIndex(sq);
    board.RemovePiece(at);
    if (kind == chess::kKing && board.KingSquare(static_cast<unsigned char>(side)) != chess::kNoSquare)
        return false;
    if (!board.AddPiece(at, static_cast<unsigned char>(kind), static_cast<unsigned char>(side)))
        return false;
    host_->Position() = board;
    PositionChanged();
    return true;
}

bool TutorialInterpreter::DoRemovePiece(const std::string &square)
{
    int sq = ValidSquare(square);
    if (sq < 0)
        return false;
    host_->Position().RemovePiece(BoardIndex(sq));
    PositionChanged();
    return true;
}

bool TutorialInterpreter::DoClearBoard(const std::string &marks, const std::string &pieces)
{
    if (marks.empty() || pieces.empty())
        return false;
    if (pieces == "true") {
        host_->Position().Initialize();
        host_->ResetOverlay();
    } else if (marks == "true") {
        host_->ResetOverlay();
    }
    PositionChanged();
    return true;
}

bool TutorialInterpreter::DoMovePiece(const std::string &from, const std::string &to)
{
    int a = ValidSquare(from), b = ValidSquare(to);
    if (a < 0 || b < 0)
        return false;
    state_.moveFrom = a;
    state_.moveTo = b;
    host_->AnimateMove(a, b);
    state_.moveAnimating = true;
    return true;
}

void TutorialInterpreter::PlayUserMove(int from, int to)
{
    if (!host_ || !TutorialScript::IsValidSquare(from) || !TutorialScript::IsValidSquare(to))
        return;
    ChessBoardClass &board = host_->Position();
    unsigned char a = BoardIndex(from), b = BoardIndex(to);
    unsigned char kind = board.GetPiece(a);
    if (kind == chess::kEmpty)
        return;
    unsigned char colour = board.GetColor(a);
    board.RemovePiece(b);
    board.RemovePiece(a);
    board.AddPiece(b, kind, colour);
    KeepCastlingRightsTrue(board);
    host_->ResetModel();
    if (host_->IsMarked(from)) {
        host_->SetMark(to, true);
        host_->SetMark(from, false);
    }
    host_->RefreshBoard();
}

bool TutorialInterpreter::DoHighlight(bool on, const std::string &square, const std::string &red,
                                      const std::string &green, const std::string &blue)
{
    int sq = ValidSquare(square);
    if (sq < 0)
        return false;
    if (on) {
        if (red.empty() || green.empty() || blue.empty())
            return false;
        std::optional<int32_t> r = TutorialScript::ParseLeadingInt(red);
        std::optional<int32_t> g = TutorialScript::ParseLeadingInt(green);
        std::optional<int32_t> b = TutorialScript::ParseLeadingInt(blue);
        if (!r || !g || !b)
            return false;
        host_->ColourSquare(sq, (*r & 255) | (*g & 255) << 8 | (*b & 255) << 16);
    } else {
        host_->UncolourSquare(sq);
    }
    host_->RefreshBoard();
    return true;
}

bool TutorialInterpreter::DoGhost(bool on, const std::string &square)
{
    int sq = ValidSquare(square);
    if (sq < 0)
        return false;
    host_->SetMark(sq, on);
    host_->RefreshBoard();
    return true;
}

bool TutorialInterpreter::DoArrow(bool on, const std::string &from, const std::string &to)
{
    int a = ValidSquare(from), b = ValidSquare(to);
    if (a < 0 || b < 0)
        return false;
    if (on) {
        bool pieceOnTarget = host_->Position().GetPiece(BoardIndex(b)) != chess::kEmpty;
        host_->AddArrow(a, b, pieceOnTarget ? kArrowMarginOnPiece : 0);
    } else {
        host_->RemoveArrow(a, b);
    }
    host_->RefreshBoard();
    return true;
}
