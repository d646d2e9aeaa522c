#pragma once

// The review's second opinion on an explanation: every sentence the
// advisor chose that names a threat or a gain (a mate, a mate threat, a
// piece attacked or rescued, a fork, a pin, a piece freed from a pin, a
// skewer, a capture, a passed pawn, the material balance, the opposition)
// is checked against the position with the legal moves and an exchange
// played out with them (ExchangeGain), never with the advisor's attack
// tables. A pinned piece's capture is no capture here, because it is no
// legal move; a pin stands while its side answers a check. A forced mate the advisor names (it names
// one only when its own bounded proof holds) of three moves or fewer is
// proved again by trying every move of both sides (coaching/MateProof.h).

#include "chess/ChessBoard.h"
#include "chess/MoveList.h"
#include "coaching/AdviceExplainer.h"

#include <string>
#include <vector>

namespace advise {

// What the last explanation of `explainer` claimed that the position does
// not hold, one text per false claim. `board` is the position before the
// advised move, `line` the line explained (its first move the advised one).
std::vector<std::string> CheckClaims(AdviceExplainerClass &explainer, ChessBoardClass const &board,
                                     MoveListClass const &line);

} // namespace advise
