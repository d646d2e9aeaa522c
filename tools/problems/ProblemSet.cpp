/*
 * Reads EPD text into records, turns records into problems and back, and checks problems and
 * puzzle boards with the chess library alone, without stockfish. ParseEpd feeds lines to
 * ParseEpdLine, whose records go on to Problem::FromRecord or CheckPuzzleBoard; whether a solution
 * is legal is a separate step, CheckProblemRules. ReadPosition and FenOf are the shared way
 * between FEN text and boards. The checks return an empty string when nothing is wrong and the
 * reason otherwise.
 */
#include "tools/problems/ProblemSet.h"

#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "chess/HistoryMove.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"
#include "coaching/PlacementPuzzle.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace problems {

namespace {

std::string Trim(const std::string &text)
{
    size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    size_t b = text.find_last_not_of(" \t\r\n");
    return text.substr(a, b - a + 1);
}

// An EPD operand: a quoted string (without its quotes) or the bare words.
std::string Operand(const std::string &text)
{
    std::string t = Trim(text);
    // The size test keeps a lone quote from passing as both the opening and the closing one.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"')
        return t.substr(1, t.size() - 2);
    return t;
}

std::string Quoted(const std::string &text) { return "\"" + text + "\""; }

} // namespace

const std::string *EpdRecord::Operation(const std::string &name) const
{
    // The first operation of a name wins when it is repeated. The pointer leads into the record,
    // so it is good only while the record lives and its operations stay as they are.
    for (const auto &[opcode, operand] : operations)
        if (opcode == name)
            return &operand;
    return nullptr;
}

std::optional<EpdRecord> ParseEpdLine(const std::string &text, std::string *error)
{
    const std::string line = Trim(text);
    // Leaves error untouched, which is how ParseEpd tells a line to pass over from a bad one.
    if (line.empty() || line[0] == '#')
        return std::nullopt;
    EpdRecord record;
    // The four FEN fields.
    std::istringstream words(line);
    std::string field;
    for (int i = 0; i < 4; ++i) {
        if (!(words >> field)) {
            if (error)
                *error = "fewer than four FEN fields";
            return std::nullopt;
        }
        // Rejoined with single spaces, whatever spacing the line had, because CheckMatchBoard
        // compares this text with FenOf's.
        record.fen += (i ? " " : "") + field;
    }
    std::string rest;
    std::getline(words, rest);
    // Operations end at semicolons outside quotes.
    std::string current;
    bool quoted = false;
    for (char c : rest) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            const std::string op = Trim(current);
            current.clear();
            if (op.empty())
                continue;
            // A bare word such as mate has no space: its name is the whole text and its operand is
            // empty, and Has still finds it.
            const size_t space = op.find_first_of(" \t");
            const std::string name = op.substr(0, space);
            record.operations.emplace_back(name, space == std::string::npos ? "" : Operand(op.substr(space)));
            continue;
        }
        current += c;
    }
    // Text left after the last semicolon is refused, not dropped: a final mate without its ';'
    // would otherwise vanish and its check with it.
    if (quoted || !Trim(current).empty()) {
        if (error)
            *error = quoted ? "a quote is not closed" : "an operation does not end with ';'";
        return std::nullopt;
    }
    // The board is thrown away; reading it here turns a bad FEN into an error that ParseEpd can
    // give a line number.
    ChessBoardClass board;
    if (!ReadPosition(record.fen, &board)) {
        if (error)
            *error = "the FEN does not read: " + record.fen;
        return std::nullopt;
    }
    return record;
}

std::vector<EpdRecord> ParseEpd(const std::string &text, std::vector<std::string> *errors)
{
    std::vector<EpdRecord> records;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string error;
        std::optional<EpdRecord> record = ParseEpdLine(line, &error);
        if (record) {
            record->line = number;
            records.push_back(std::move(*record));
        } else if (!error.empty() && errors) {
            errors->push_back("line " + std::to_string(number) + ": " + error);
        }
    }
    return records;
}

std::string ReadFile(const std::string &path, bool *ok)
{
    std::ifstream in(path, std::ios::binary);
    // Tells whether the file opened; when it did not, the text returned is empty.
    if (ok)
        *ok = bool(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ReadPosition(const std::string &fen, ChessBoardClass *board, ChessBoardKindType kind)
{
    // The kind is set before the text is read, since it decides how many pieces the board can
    // take.
    board->Initialize();
    board->SetChessBoardKind(kind);
    int error = 0;
    const char *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen.c_str(), *board, error, at);
    return error == ForsytheOK;
}

std::string FenOf(const ChessBoardClass &board)
{
    char text[ChessNotateClass::kForsytheSize];
    std::istringstream words(ChessNotateClass::GenerateForsytheString(board, text));
    std::string out, field;
    // Stops after the fourth field, so the move counters cannot make two otherwise equal positions
    // differ.
    for (int i = 0; i < 4 && words >> field; ++i)
        out += (i ? " " : "") + field;
    return out;
}

// ---- problems ------------------------------------------------------------------------------

std::string Problem::ToEpd() const
{
    // The theme, id and source go in quotes so that spaces and semicolons in them get through
    // ParseEpdLine; the move and the number need none.
    std::string out = fen + " bm " + solution + "; id " + Quoted(id) + "; theme " + Quoted(theme) + "; difficulty " +
                      std::to_string(difficulty) + ";";
    if (!source.empty())
        out += " source " + Quoted(source) + ";";
    return out;
}

std::optional<Problem> Problem::FromRecord(const EpdRecord &record, std::string *error)
{
    Problem p;
    p.fen = record.fen;
    p.line = record.line;
    const std::string *bm = record.Operation("bm");
    const std::string *id = record.Operation("id");
    const std::string *theme = record.Operation("theme");
    const std::string *difficulty = record.Operation("difficulty");
    // A space means several moves, as in "bm Qh5 Qf3", and a problem has one answer.
    if (!bm || bm->empty() || bm->find(' ') != std::string::npos) {
        if (error)
            *error = "no single best move (bm)";
        return std::nullopt;
    }
    if (!id || !theme || !difficulty) {
        if (error)
            *error = "id, theme and difficulty are all needed";
        return std::nullopt;
    }
    p.solution = *bm;
    p.id = *id;
    p.theme = *theme;
    // atoi gives 0 for a word that is no number, which the range test then refuses.
    p.difficulty = std::atoi(difficulty->c_str());
    if (p.difficulty < 1 || p.difficulty > 5) {
        if (error)
            *error = "difficulty " + *difficulty + " is not 1 to 5";
        return std::nullopt;
    }
    if (const std::string *source = record.Operation("source"))
        p.source = *source;
    return p;
}

std::string ShortAlgebraic(const ChessBoardClass &position, const std::string &coordinate)
{
    ChessBoardClass board = position;
    ChessMoveClass move;
    ChessNotateClass::ConvSimpleStringToMove(coordinate.c_str(), move);
    const char *text = ChessNotateClass::Notate(ShortAlgebraicNotation, move, board);
    return text ? text : "";
}

std::string CheckProblemRules(const ChessBoardClass &position, const std::string &solution)
{
    if (!position.IsLegalChessPosition())
        return "not a legal position";
    ChessBoardClass board = position;
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), list, 1, 1, 1, -1, 0);
    if (list.GetNumMoves() == 0)
        return "the side to move has no move";
    // An equal text ends the search with success. A text that only matches loosely is still an
    // error, but one that tells the author the spelling to use.
    for (int i = 0; i < list.GetNumMoves(); ++i) {
        ChessMoveClass move = *list.GetExistingMove(i);
        const char *text = ChessNotateClass::Notate(ShortAlgebraicNotation, move, board);
        if (text && solution == text)
            return "";
        if (text && ChessMoveClass::MoveStringMatch(text, solution.c_str()))
            return "the solution " + solution + " is written " + text + " by the game";
    }
    return "the solution " + solution + " is not a legal move";
}

int SquaresApart(const ChessBoardClass &a, const ChessBoardClass &b)
{
    // A move to an empty square or a plain capture changes two squares, so the limit of 4 takes in
    // positions two such moves apart. The side to move and castling rights are not compared.
    int apart = 0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (a.GetPiece(row, col) != b.GetPiece(row, col) || a.GetColor(row, col) != b.GetColor(row, col))
                ++apart;
    return apart;
}

// ---- puzzle boards ---------------------------------------------------------------------------

int PuzzleKindOf(const std::string &keyword)
{
    // The order is the numbering: PlacementBound and the counts in CheckPuzzles index by it, so
    // moving a name here would change the kind it stands for.
    static const char *const kNames[] = {"MaxQueensPuzzle",  "MaxRooksPuzzle",   "MaxBishopsPuzzle",
                                         "MaxKnightsPuzzle", "MinQueensPuzzle",  "MinRooksPuzzle",
                                         "MinBishopsPuzzle", "MinKnightsPuzzle", "MatchBoardPuzzle"};
    for (int i = 0; i < 9; ++i)
        if (keyword == kNames[i])
            return i;
    return -1;
}

namespace {

// The count that solves a placement kind exactly at its bound.
int PlacementBound(int kind)
{
    // In the order of PuzzleKindOf: the most queens, rooks, bishops and knights, then the fewest.
    // Kind 8 has no entry, so a board to match must be turned away before this is called.
    static const int kBounds[8] = {8, 8, 14, 32, 5, 8, 8, 12};
    return kBounds[kind];
}

std::string CheckPlacement(const ChessBoardClass &board, int kind)
{
    if (!CheckPlacementPuzzle(board, chess::kWhite, kind))
        return "the arrangement does not solve the puzzle";
    // Tested on its own to hold the count exact: seven white queens are refused whatever the
    // arrangement test says of them. Black pieces are not counted.
    const int count = board.CountSpecificPieceKind(PlacementPuzzlePiece(kind), chess::kWhite);
    if (count != PlacementBound(kind))
        return std::to_string(count) + " pieces, not the " + std::to_string(PlacementBound(kind)) + " the puzzle asks";
    return "";
}

std::string CheckMatchBoard(const EpdRecord &record, const ChessBoardClass &board)
{
    if (!record.Has("title") || record.Operation("title")->empty())
        return "a board to match needs a title";
    if (!board.IsLegalChessPosition())
        return "not a legal position";
    if (record.Has("mate")) {
        CChessModel model;
        model.Reset(board);
        // Either side may be the one mated; the note does not say which.
        const int status = model.GetGameStatus();
        if (status != GameStatusWhiteMated && status != GameStatusBlackMated)
            return "said to be checkmate, but it is not";
    }
    // Played in a new model, not from the board given. A word is read in the position the earlier
    // ones made, so the list must begin with the game's first move.
    if (const std::string *moves = record.Operation("moves")) {
        CChessModel model;
        std::istringstream words(*moves);
        std::string word;
        while (words >> word) {
            ChessMoveClass move;
            if (!model.MakeMoveFromString(ShortAlgebraicNotation, word.c_str(), move))
                return "the move " + word + " is not legal there";
            HistoryMoveClass played(move);
            model.AddMove(played);
        }
        // All four fields must agree, so the right placement with the wrong side to move or
        // castling rights fails.
        if (FenOf(model.GetBoard()) != record.fen)
            return "the moves lead to " + FenOf(model.GetBoard());
    }
    return "";
}

} // namespace

std::string CheckPuzzleBoard(const EpdRecord &record)
{
    const std::string *puzzle = record.Operation("puzzle");
    // A missing puzzle operation and an unknown keyword both end as -1. Past the next test the
    // kind is 0 to 8.
    const int kind = puzzle ? PuzzleKindOf(*puzzle) : -1;
    if (kind < 0)
        return "no puzzle kind";
    ChessBoardClass board;
    if (!ReadPosition(record.fen, &board))
        return "the FEN does not read";
    return kind == MatchBoardPuzzle ? CheckMatchBoard(record, board) : CheckPlacement(board, kind);
}

} // namespace problems
