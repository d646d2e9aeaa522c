// The opening book's answers for a game line, and the opening-book page.

#include "views/OpeningBookText.h"

#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "chess/OpeningBook.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "platform/Paths.h"

#include <cstdio>

namespace {

// Turns a missing string into an empty one, because the results go to %s and into std::string, and
// neither may be given a null pointer.
const char *Entry(int n)
{
    const char *text = CDisplay::GetString(n);
    return text ? text : "";
}

} // namespace

void COpeningBookText::Lookup(CChessModel &line, int ply, std::string *name, std::string *comment,
                              std::string *bookMove)
{
    // Cleared before the early returns, so a caller that reuses its strings does not keep the
    // answer for an earlier position.
    for (std::string *out : {name, comment, bookMove})
        if (out)
            out->clear();
    CDisplay *display = m_display;
    if (!display || ply <= 0)
        return;
    const std::string path = platform::ResolvePath(display->AppBaseDirectory() + "\\book.bin");
    OpeningBookClass book;
    if (!book.Open(path.c_str(), 1))
        return;
    const BookNode &node = book.FollowLine(line, ply);
    if (node.valid) {
        if (name)
            *name = node.names;
        if (comment)
            *comment = node.comment;
    }
    const BookNode &reply = book.PickReply(line, ply, OpeningBookClass::PickHeaviest);
    if (reply.valid && bookMove) {
        // Four characters and the terminator. Row 0 is the eighth rank, so fromCol 4, fromRow 6,
        // toCol 4, toRow 4 gives "e2e4".
        char text[8];
        std::snprintf(text, sizeof text, "%c%c%c%c", 'a' + reply.fromCol, '8' - reply.fromRow, 'a' + reply.toCol,
                      '8' - reply.toRow);
        std::string coordinate = text;
        if (reply.promotion != ' ' && reply.promotion != 0)
            coordinate += reply.promotion;
        ChessMoveClass move;
        ChessNotateClass::ConvSimpleStringToMove(coordinate.c_str(), move);
        // Notate is handed this copy of the board, not the one the game line holds.
        ChessBoardClass position = line.GetBoard();
        ChessNotateClass::Notate(ShortAlgebraicNotation, move, position);
        char notation[33] = "";
        move.GetMoveString(notation, sizeof notation, ShortAlgebraicNotation, 0);
        // snprintf cuts a long list of names to what fits here, so the reply text holds at most
        // 255 characters.
        char out[256];
        if (!reply.names.empty())
            std::snprintf(out, sizeof out, "%s: %s\n(%s)\n", Entry(IDS_VIEW_BOOKMOVE), notation, reply.names.c_str());
        else
            std::snprintf(out, sizeof out, "%s: %s\n", Entry(IDS_VIEW_BOOKMOVE), notation);
        *bookMove = out;
    }
    book.Close();
}

std::string COpeningBookText::PageText(CChessModel &game)
{
    const int ply = game.GetMoveCurrent();
    if (game.NonDefaultStartingPosition() || ply <= 0)
        return std::string();
    std::string name, comment, move;
    Lookup(game, ply, &name, &comment, &move);
    // "Out of book" needs both the name and the reply to be missing. With a reply but no name the
    // heading stays empty, since the line is still in the book.
    std::string text = !name.empty() ? name : move.empty() ? std::string(Entry(IDS_VIEW_OUTOFBOOK)) : std::string();
    text += "\n\n" + comment + "\n\n" + (!move.empty() ? move : std::string(Entry(IDS_VIEW_NOBOOKMOVE))) + "\n";
    return text;
}
