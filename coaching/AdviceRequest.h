#pragma once

// The single-player view's advice request, from the engine's answer to the
// text on the advice page, in one call.
//
// The view asks the engine to think for the player (both sides
// "Grandmaster", the chosen seconds per move, "post", "go"), keeps the last
// thinking line the engine printed, and when the engine names its move
// calls:
//
//     char text[4096];
//     int shown = WriteAdviceFromEngine(model, lastEngineLine, engineMove,
//         [&](CChessModel &line, int ply) { return LookupOpeningBook(line, ply); },
//         text, sizeof text);
//     if (!shown) { restart the engine for play; show nothing; }
//     else        { show the advice tab; put text on the advice page; restart or drop the engine; }
//
// What it does:
//   1. replays the game up to its current ply into a second game;
//   2. reads the thinking line "depth score time nodes move move ...": the
//      score is in hundredths of a pawn from the side to move; every later
//      token up to a carriage return or the end that is a legal move in
//      short algebraic notation (at most 7 characters) is played in the
//      second game and added to the variation, other tokens are skipped;
//   3. without a single usable move the engine's move itself is the
//      variation; when that is not legal either, the result is 0 and the
//      text stays empty (the view restarts the engine and shows nothing);
//   4. when the game began at the standard position, asks bookComment for
//      the opening book's text on the position after the first move of the
//      variation (the second game, ply = current + 1); null or empty
//      comment: none;
//   5. explains the first move with AdviceExplainerClass into out, from the
//      message database of the working folder (languageFile names another).
// The game itself is not changed. Window thread only.

#include "chess/ChessModel.h"
#include "chess/MoveList.h"

#include <functional>
#include <string>

using AdviceBookLookup = std::function<std::string(CChessModel &lineGame, int ply)>;

int WriteAdviceFromEngine(CChessModel &game, char const *engineLine, ChessMoveClass const &engineMove,
                          AdviceBookLookup const &bookComment, char *out, int outSize,
                          char const *languageFile = "LanguageData");

// Steps 1-3 alone: the variation (advised move first) and the score in
// pawns (0 when the line has none); lineGame ends at the variation's end.
// 0 when no legal move could be found.
int ReadAdviceVariation(CChessModel &game, char const *engineLine, ChessMoveClass const &engineMove,
                        CChessModel &lineGame, MoveListClass &variation, float &score);
