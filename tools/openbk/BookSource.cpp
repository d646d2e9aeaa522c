/*
 * Turns PGN text into lines of book words, merges them into a tree, and checks a finished book by
 * playing it through. ReadLines and BuildTree append complaints to a list the caller owns, so one
 * bad game does not stop the rest. VerifyBook walks the raw words in preorder with a single board,
 * making and unmaking moves as it goes down and up, and stops at the first fault.
 */
#include "tools/openbk/BookSource.h"

#include "chess/ChessBoard.h"
#include "chess/ChessModel.h"
#include "chess/HistoryMove.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"
#include "chess/PGNHeader.h"
#include "chess/PGNImpEx.h"

#include <algorithm>

namespace openbk {

// The 0x77 masks drop the flag bits, so a raw file word prints like a bare move. Row 0 is rank 8:
// in 0x6444 the from-square 0x64 is row 6, column 4, so the text is e2e4.
std::string MoveText(std::uint16_t move)
{
    const int from = (move >> 8) & 0x77, to = move & 0x77;
    std::string s;
    s += static_cast<char>('a' + (from & 7));
    s += static_cast<char>('8' - (from >> 4));
    s += static_cast<char>('a' + (to & 7));
    s += static_cast<char>('8' - (to >> 4));
    return s;
}

std::vector<SourceLine> ReadLines(const char *pgnText, std::vector<std::string> &errors)
{
    std::vector<SourceLine> lines;
    const int games = CountPGNGamesInText(pgnText, -1);
    for (int n = 0; n < games; ++n) {
        CChessModel model;
        PGNHeaderClass header;
        const int r = LoadPGNGameFromText(pgnText, model, header, n, 1);
        if (r != 0) {
            errors.push_back("game " + std::to_string(n + 1) + ": the PGN reader stopped (error line " +
                             std::to_string(-r) + ")");
            continue;
        }
        SourceLine line{n, {}};
        bool ok = true;
        for (int i = 1; i <= model.GetMoveCount() && ok; ++i) {
            HistoryMoveClass move;
            if (!model.GetMove(move, i)) {
                ok = false;
                break;
            }
            // A book word holds two squares and no piece, and FindLegal takes a promotion to be a
            // queen, so another choice would come back as a different move.
            const unsigned char promoted = move.GetPiecePromotedTo();
            if (promoted && promoted != chess::kQueen) {
                errors.push_back("game " + std::to_string(n + 1) + ": ply " + std::to_string(i) +
                                 " promotes to another piece than a queen");
                ok = false;
                break;
            }
            line.Moves.push_back(BookMove(move.GetFromSquare(), move.GetToSquare()));
        }
        if (ok && !line.Moves.empty())
            lines.push_back(std::move(line));
        else if (ok)
            errors.push_back("game " + std::to_string(n + 1) + ": no moves");
    }
    return lines;
}

BookTree BuildTree(const std::vector<SourceLine> &lines, std::vector<std::string> &errors)
{
    BookTree tree;
    for (const SourceLine &line : lines) {
        std::string why;
        // Games dropped by ReadLines leave gaps, so the message needs the stored game index, not
        // the place in `lines`.
        if (!tree.AddLine(line.Moves, &why))
            errors.push_back("game " + std::to_string(line.Game + 1) + ": " + why);
    }
    return tree;
}

bool WordsOfBytes(const std::string &bytes, std::vector<std::uint16_t> &words)
{
    if (bytes.size() % 2)
        return false;
    words.clear();
    // Low byte first: 0x44 0x64 gives 0x6444. Without the unsigned cast, a low byte of 0x80 or
    // more would sign-extend over the high byte where char is signed.
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        words.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                                   static_cast<unsigned char>(bytes[i + 1]) << 8));
    return true;
}

namespace {

// The legal move of the side to move with these squares (a promotion only
// to a queen); false when there is none.
bool FindLegal(ChessBoardClass &board, std::uint16_t word, ChessMoveClass &out)
{
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), list, 1, 0, 0, 0, 0);
    const int from = (word >> 8) & 0x77, to = word & 0x77;
    for (int i = 0; i < list.GetNumMoves(); ++i) {
        const ChessMoveClass *m = list.GetExistingMove(i);
        if (m->GetFromSquare() != from || m->GetToSquare() != to)
            continue;
        // Promotions to different pieces share the same two squares; skipping the others leaves
        // the queen.
        if (m->GetPiecePromotedTo() && m->GetPiecePromotedTo() != chess::kQueen)
            continue;
        out = *m;
        return true;
    }
    return false;
}

struct Walker {
    const std::vector<std::uint16_t> &W;
    VerifyReport &R;
    ChessBoardClass Board;
    std::vector<std::uint16_t> Path;
    std::size_t Pos = 0;

    // Must run before the recursion unwinds, while Path still holds the moves leading to the
    // fault, as in "illegal move d2d4 (after e2e4)".
    bool Fail(const std::string &text)
    {
        R.Error = text;
        std::string line;
        for (std::uint16_t m : Path)
            line += " " + MoveText(m);
        if (!line.empty())
            R.Error += " (after" + line + ")";
        return false;
    }

    // Reads one sibling list at the current position, replaying each move.
    bool List(int depth)
    {
        int children = 0;
        for (;;) {
            if (Pos >= W.size())
                return Fail("the file ends inside the tree (truncated)");
            const std::uint16_t w = W[Pos++];
            // Only the low byte is tested, because the same bits of the high byte are kSibling and
            // kLeaf.
            if (w & 0x0088)
                return Fail("a move word has bits 3 or 7 set");
            ++R.Nodes;
            if (++children > kMaxChildren)
                return Fail("more than " + std::to_string(kMaxChildren) + " moves at one node");
            // `depth` counts plies already made, so a word read at depth 78 is ply 79 and still
            // passes. This also bounds the recursion.
            if (depth + 1 > kMaxLinePlies)
                return Fail("a line is longer than " + std::to_string(kMaxLinePlies) + " plies");
            R.MaxChildren = std::max(R.MaxChildren, children);
            R.MaxDepth = std::max(R.MaxDepth, depth + 1);
            ChessMoveClass move;
            if (!FindLegal(Board, w & kSquares, move))
                return Fail("illegal move " + MoveText(w));
            if (w & kLeaf) {
                ++R.Lines;
            } else {
                Board.MakeMove(move);
                Path.push_back(w & kSquares);
                const bool ok = List(depth + 1);
                Path.pop_back();
                // Siblings are alternatives from one position, so the board must be back there
                // before the next word is read.
                Board.UnMakeMove(move);
                if (!ok)
                    return false;
            }
            // Pos is now past this move's whole subtree, so a set sibling bit means the next word
            // belongs to this list.
            if (!(w & kSibling))
                return true;
        }
    }
};

} // namespace

VerifyReport VerifyBook(const std::vector<std::uint16_t> &words)
{
    VerifyReport report;
    if (words.empty()) {
        report.Error = "the book is empty";
        return report;
    }
    Walker walker{words, report, {}, {}, 0};
    walker.Board.SetupInitialPosition();
    if (!walker.List(0))
        return report;
    // The root list closes at its first move without a sibling bit, which can happen before the
    // words run out.
    if (walker.Pos != words.size()) {
        report.Error = "words follow the end of the tree";
        return report;
    }
    report.Ok = true;
    return report;
}

} // namespace openbk
