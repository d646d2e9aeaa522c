// How game PDUs from a game's service nick keep the game's record and
// position in step with the server: the full state (S), the move history
// (H), the opponent's move (G), waiting and echoes (W), the result
// (RESULT), the other side's requests (R) and takebacks (ACTION). A PDU
// that does not fit the local record changes nothing and asks the server
// for the game's state again (a refresh).

#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineLog.h"
#include "online/protocol/OnlineReceiver.h"
#include "online/protocol/OnlineSender.h"

#include <algorithm>
#include <climits>

namespace {

// An unlisted code gives an empty text. GameStateUpdate asks for this wording only when the PDU
// brought no result text of its own.
const char *ResultText(int code)
{
    switch (code) {
    case RC_Draw50Move: return "Drawn by 50 move rule";
    case RC_DrawInsufficient: return "Drawn by insufficient material";
    case RC_DrawRepitition: return "Drawn by repitition";
    case RC_DrawMutual: return "Drawn by mutual agreement";
    case RC_DrawStalemate: return "Drawn by stalemate";
    case RC_WhiteWinsResign: return "Black resigns";
    case RC_WhiteWinsMate: return "Black is checkmated";
    case RC_WhiteWinsForfeit: return "Black forfeits";
    case RC_BlackWinsResign: return "White resigns";
    case RC_BlackWinsMate: return "White is checkmated";
    case RC_BlackWinsForfeit: return "White forfeits";
    case RC_Adjourned: return "Adjourned";
    default: return "";
    }
}

// Go when the side to move is this client's colour, wait otherwise.
int TurnState(const GameState &game)
{
    // A role other than the two playing ones, such as an observer, matches neither test and gets
    // SOP_Wait.
    const bool whiteToMove = game.position.side == 1;
    if ((whiteToMove && game.mrig == MRIG_PlayingWhite) || (!whiteToMove && game.mrig == MRIG_PlayingBlack))
        return SOP_Go;
    return SOP_Wait;
}

// Half-moves played, from the position's side and full-move number.
int CountFromPosition(const PositionRecord &position)
{
    // Each full move before the current one is two half-moves, plus one when Black is to move:
    // move 5 with Black to move gives 1 + 10 - 2 = 9, and move 1 with White to move gives 0. The
    // sum is done in long long because doubling a large move number from the server could overflow
    // an int; a move number of 0 ends up as 0, not negative.
    long long count = (position.side == 1 ? 0 : 1) + 2LL * position.fullMoveNumber - 2;
    if (count < 0)
        return 0;
    return count > INT_MAX ? INT_MAX : int(count);
}

} // namespace

// The clock on record, sent with a refresh when the PDU lacks a pair of clocks. Roles other than
// Black, observers included, get White's.
int COnlineReceiver::PlayerClock(const GameState &game) const
{
    return game.mrig == MRIG_PlayingBlack ? game.time_black : game.time_white;
}

int COnlineReceiver::PduPlayerClock(const GameState &game) const
{
    // PF_T holds White's clock at 0 and Black's at 1. Callers check for two values first.
    return m_incoming.Int(PF_T, game.mrig == MRIG_PlayingBlack ? 1 : 0);
}

void COnlineReceiver::Refresh(int gameId, int timeLeft)
{
    m_connection.Sender().SendGameRequest(gameId, R_Refresh, timeLeft, "");
}

// Routes one game PDU to its handler. True means message now describes something to report; false
// means there is nothing to report, though a refresh may have been requested. Only a full state
// may create a game; the other verbs need one already on record.
bool COnlineReceiver::HandleGameUpdate(int gameId, Message &message)
{
    if (m_incoming.pduClass != PC_G)
        return false;
    message.ID = gameId;
    const int verb = m_incoming.verb;
    if (verb == GV_H) {
        // A history touches no game yet. It waits in m_pendingHistories until a full state for the
        // same game arrives to confirm it.
        GameHistory(gameId);
        return false;
    }

    GameState *game = nullptr;
    CCompactPosition *position = nullptr;
    bool created = false;
    if (verb == GV_S) {
        game = m_connection.FindOrCreateGame(gameId, false);
        if (!game) {
            // A state that starts a game says where the pieces stand and
            // which side is ours; without them it would start a game of
            // nothing, its clock running.
            if (!m_incoming.Has(PF_P) || !m_incoming.Has(PF_MRIG)) {
                OnlineLog("<!>State of game %d without its position or role dropped\n", gameId);
                return false;
            }
            // The limit applies to new games only; a state for a game already on record still gets
            // through when the list is full.
            if (m_connection.GameCount() >= COnlineConnection::kMaxGames) {
                OnlineLog("<!>Too many games, state of game %d dropped\n", gameId);
                return false;
            }
            game = m_connection.FindOrCreateGame(gameId, true);
            created = true;
        }
        position = m_connection.FindOrCreatePosition(gameId, true);
    } else {
        game = m_connection.FindOrCreateGame(gameId, false);
        position = m_connection.FindOrCreatePosition(gameId, false);
    }
    // An update for a game not on record ends here without a refresh.
    if (!game || !position)
        return false;

    switch (verb) {
    case GV_S: message.message_code = Message::GameUpdate; return GameStateUpdate(gameId, *game, *position, created);
    case GV_G: message.message_code = Message::GameUpdate; return GameGo(gameId, *game, *position);
    case GV_W: message.message_code = Message::GameUpdate; return GameWait(gameId, *game, *position);
    case GV_RESULT: message.message_code = Message::GameUpdate; return GameResult(gameId, *game, *position);
    // Requests and actions choose their own message code, since they may be reported as an offer,
    // a takeback or a decline.
    case GV_R: return GameRequest(*game, message);
    case GV_ACTION: return GameAction(*game, *position, message);
    default: return false;
    }
}

bool COnlineReceiver::GameStateUpdate(int gameId, GameState &game, CCompactPosition &position, bool created)
{
    const CPdu &pdu = m_incoming;
    // Cleared first, so the last move and ratings of an earlier state do not linger. The last move
    // returns below if a history is adopted.
    game.last_move = CoordMove();
    game.rating_white = -1;
    game.rating_black = -1;
    pdu.CopyFields({{PF_GI, &game.gid}, {PF_Variant, &game.variant}, {PF_MRIG, &game.mrig}, {PF_RT, &game.rtype}});
    if (pdu.Has(PF_TC))
        game.tcontrol = pdu.GetTimeControl();
    // Names, user ids and clocks are taken in pairs; with one side missing, both old values stay.
    if (pdu.Count(PF_UL) == 2) {
        game.ul_white = pdu.Text(PF_UL, 0);
        game.ul_black = pdu.Text(PF_UL, 1);
    }
    if (pdu.Count(PF_UI) == 2) {
        game.uid_white = pdu.Int(PF_UI, 0);
        game.uid_black = pdu.Int(PF_UI, 1);
    }
    pdu.CopyFields({{PF_Rating, &game.rating_white}, {PF_Rating, &game.rating_black}});
    if (pdu.Count(PF_T) == 2) {
        game.time_white = pdu.Int(PF_T, 0);
        game.time_black = pdu.Int(PF_T, 1);
    } else if (created) {
        // The game's clocks are the server's: a game begun without them
        // has them whole, never empty (a flag fallen at once).
        OnlineLog("<!>State of game %d without its clocks: they start whole\n", gameId);
        // With a base of 300 both sides start at 300, and a negative base counts as 0. A game
        // already on record keeps its clocks instead.
        game.time_white = game.time_black = std::max(game.tcontrol.base, 0);
    }
    // The terms' mask says whether the game is rated (no takebacks then).
    pdu.CopyFields({{PF_C, &game.count}, {PF_CM, &game.cmask}});
    game.result.clear();
    pdu.CopyFields({{PF_Result, &game.result}, {PF_I, &game.information}});

    game.history.moves.clear();
    game.history.state = MoveHistory::kUnknown;

    // A history received just before is taken only when it replays to the
    // position the server names.
    bool adopted = false;
    auto pending = m_pendingHistories.find(gameId);
    if (pending != m_pendingHistories.end()) {
        MoveHistory &moves = pending->second;
        // The state must be kExtended, which rules out a history marked invalid along the way.
        // Without a position in the PDU there is nothing to check the moves against, so they are
        // not used.
        if (moves.state == MoveHistory::kExtended && pdu.Has(PF_P) && position.ReplayMatches(moves, pdu.Position())) {
            game.history.moves = moves.moves;
            game.history.state = MoveHistory::kComplete;
            if (!game.history.moves.empty())
                game.last_move = game.history.moves.back().move;
            adopted = true;
        }
        // Erased whether adopted or not, so a history serves one state only and an invalid mark
        // does not block the next one. It has to follow the copying, because moves refers into
        // this entry.
        m_pendingHistories.erase(pending);
    }

    if (pdu.Has(PF_P)) {
        game.position = pdu.Position();
        // An adopted history relies on the replay for the position object, so the record is loaded
        // only without one.
        if (!adopted)
            position.FromRecord(game.position);
        // The play state is settled in rising priority: the side to move, then a result code, then
        // an explicit PF_SOP from the server.
        game.sop = TurnState(game);
    }
    if (pdu.Has(PF_RC)) {
        game.result_code = pdu.Int(PF_RC);
        if (game.result.empty())
            game.result = ResultText(game.result_code);
        if (game.mrig == MRIG_R)
            game.mrig = MRIG_Observing;
        game.sop = SOP_Result;
    }
    if (pdu.Has(PF_SOP))
        game.sop = pdu.Int(PF_SOP);
    // Overrides the count copied from PF_C, so count and position agree: full move 12 with White
    // to move gives 22. TakeSingleMove later compares incoming counts with this value.
    if (pdu.Has(PF_P))
        game.count = CountFromPosition(game.position);

    // Sent once, when the game is first recorded; later states do not join again. Game 42 gives
    // "join #GD00000042".
    if (created && m_connection.GetSocket()) {
        char line[32];
        std::snprintf(line, sizeof line, "join #GD%08d\n", gameId);
        SendLine(line);
    }
    return true;
}

// Appends the PDU's moves to the game's pending history, so a long history may come in several
// PDUs, which must arrive in order.
void COnlineReceiver::GameHistory(int gameId)
{
    OnlineLog("<!>History !\n");
    const CPdu &pdu = m_incoming;
    auto found = m_pendingHistories.find(gameId);
    if (found == m_pendingHistories.end()) {
        if (m_pendingHistories.size() >= kMaxPendingHistories) {
            OnlineLog("<!>Too many histories being received, history of game %d dropped\n", gameId);
            return;
        }
        found = m_pendingHistories.emplace(gameId, MoveHistory()).first;
    }
    MoveHistory &pending = found->second;
    // One bad part spoils the whole history: later parts are ignored until a full state erases the
    // entry.
    if (pending.state == MoveHistory::kInvalid)
        return;
    const int moves = pdu.Count(PF_M);
    // Each move comes with a pair of clocks, so 3 moves need 6 values.
    if (pdu.Count(PF_T) != 2 * moves) {
        pending.state = MoveHistory::kInvalid;
        return;
    }
    for (int i = 0; i < moves; ++i) {
        if (pending.moves.size() >= kMaxHistoryMoves) {
            OnlineLog("<!>History of game %d too long\n", gameId);
            pending.state = MoveHistory::kInvalid;
            return;
        }
        pending.state = MoveHistory::kExtended;
        // Colour follows from the moves gathered so far, not from i. With 5 stored, the move at i
        // = 0 is Black's and takes clock 1; the next, at i = 1, is White's and takes clock 2.
        const bool whiteMove = pending.moves.size() % 2 == 0;
        pending.moves.push_back({pdu.Move(i), pdu.Int(PF_T, whiteMove ? 2 * i : 2 * i + 1)});
    }
}

// Plays the PDU's one move on the record: last move, history, position
// and count. False (nothing changed) when it does not fit.
bool COnlineReceiver::TakeSingleMove(GameState &game, CCompactPosition &position, bool needCount)
{
    const CPdu &pdu = m_incoming;
    // The PDU's count is the one before the move. With game.count at 10, a PDU saying 10 fits and
    // raises it to 11, so the same PDU sent again is refused. With needCount false a missing count
    // is accepted, but a wrong one still is not.
    if (needCount ? (!pdu.Has(PF_C) || pdu.Int(PF_C) != game.count) : (pdu.Has(PF_C) && pdu.Int(PF_C) != game.count))
        return false;
    if (game.history.moves.size() >= kMaxHistoryMoves) {
        OnlineLog("<!>History of game %d too long\n", game.gid);
        return false;
    }
    // Read before ToRecord below turns the side over; it picks the clock of the player who moved.
    const bool whiteMoved = game.position.side == 1;
    CoordMove move = pdu.Move(0);
    // The last test that can refuse the move; the game record is written only after it.
    if (!position.PlayMove(move))
        return false;
    game.last_move = move;
    game.history.moves.push_back({move, pdu.Int(PF_T, whiteMoved ? 0 : 1)});
    game.history.state = MoveHistory::kExtended;
    position.ToRecord(game.position);
    if (game.count < INT_MAX)
        ++game.count;
    return true;
}

bool COnlineReceiver::GameGo(int gameId, GameState &game, CCompactPosition &position)
{
    const CPdu &pdu = m_incoming;
    // Without both clocks the PDU cannot supply the time for the refresh, so the recorded one is
    // sent.
    if (pdu.Count(PF_T) < 2) {
        Refresh(gameId, PlayerClock(game));
        return false;
    }
    if (pdu.Count(PF_M) == 0 || !TakeSingleMove(game, position, true)) {
        Refresh(gameId, PduPlayerClock(game));
        return false;
    }
    // Play state and clocks are written only once the move has been accepted, so a refused PDU
    // leaves them as they were.
    game.sop = SOP_Go;
    game.time_white = pdu.Int(PF_T, 0);
    game.time_black = pdu.Int(PF_T, 1);
    return true;
}

bool COnlineReceiver::GameWait(int gameId, GameState &game, CCompactPosition &position)
{
    const CPdu &pdu = m_incoming;
    if (pdu.Count(PF_T) < 2) {
        Refresh(gameId, PlayerClock(game));
        return false;
    }
    // A move is taken only while waiting for it; the echo of our own move
    // finds the move already in the record.
    if (pdu.Count(PF_M) == 1 && game.sop == SOP_Wait && !TakeSingleMove(game, position, true)) {
        Refresh(gameId, PduPlayerClock(game));
        return false;
    }
    // Also reached with no move to play, or with an echo; then only the play state and the clocks
    // change.
    game.sop = SOP_Wait;
    game.time_white = pdu.Int(PF_T, 0);
    game.time_black = pdu.Int(PF_T, 1);
    return true;
}

bool COnlineReceiver::GameResult(int gameId, GameState &game, CCompactPosition &position)
{
    const CPdu &pdu = m_incoming;
    // Both clocks and the result text are required; the final move is optional.
    if (pdu.Count(PF_T) < 2 || !pdu.Has(PF_Result)) {
        Refresh(gameId, PlayerClock(game));
        return false;
    }
    // The closing move, such as the opponent's mate, may come with the result. Its count is
    // checked only if given.
    if (pdu.Count(PF_M) == 1 && game.sop == SOP_Wait && !TakeSingleMove(game, position, false)) {
        Refresh(gameId, PduPlayerClock(game));
        return false;
    }
    pdu.CopyFields({{PF_Rating, &game.rating_white}, {PF_Rating, &game.rating_black}});
    game.sop = SOP_Result;
    game.result = pdu.Text(PF_Result);
    game.time_white = pdu.Int(PF_T, 0);
    game.time_black = pdu.Int(PF_T, 1);
    // A missing code replaces the old one, so a code from an earlier state cannot sit beside the
    // new text.
    game.result_code = pdu.Has(PF_RC) ? pdu.Int(PF_RC) : RC_Unspecified;
    return true;
}

// Only fills in the message; the game itself stays unchanged. Observers get no requests.
bool COnlineReceiver::GameRequest(GameState &game, Message &message)
{
    const CPdu &pdu = m_incoming;
    if (!pdu.Has(PF_R) || game.mrig == MRIG_Observing)
        return false;
    if (pdu.Int(PF_R) == R_Draw) {
        message.message_code = Message::DrawOffer;
        return true;
    }
    // PF_C is the number of half-moves to keep. With 10 played, 0 to 9 are accepted, while 10
    // would take nothing back. The sign is tested before the cast, which would turn -1 into a huge
    // size.
    if (pdu.Int(PF_R) == R_Takeback && pdu.Has(PF_C) && pdu.Int(PF_C) >= 0 &&
        size_t(pdu.Int(PF_C)) < game.history.moves.size()) {
        message.message_code = Message::TakebackRequest;
        message.nbr = pdu.Int(PF_C);
        return true;
    }
    return false;
}

// A decline is only reported; an accepted takeback cuts the history to PF_C half-moves and
// rebuilds position, clocks, turn and count from what is left.
bool COnlineReceiver::GameAction(GameState &game, CCompactPosition &position, Message &message)
{
    const CPdu &pdu = m_incoming;
    if (!pdu.Has(PF_A))
        return false;
    const int action = pdu.Int(PF_A);
    if (action == ACTION_DeclineTakeback) {
        message.message_code = Message::TakebackDecline;
        message.nbr = pdu.Has(PF_C) ? pdu.Int(PF_C) : 0;
        return true;
    }
    if (action != ACTION_Takeback || !pdu.Has(PF_C) || game.mrig == MRIG_Observing)
        return false;
    const int keep = pdu.Int(PF_C);
    std::vector<MoveEntry> &moves = game.history.moves;
    if (keep < 0 || size_t(keep) >= moves.size())
        return false;

    // Order matters: the history is cut before it is replayed, and the record is taken from the
    // replayed position, which TurnState and CountFromPosition read below.
    moves.resize(size_t(keep));
    game.history.state = MoveHistory::kComplete;
    position.ReplayMoves(game.history);
    position.ToRecord(game.position);
    // Each clock starts at the base time and is then replaced by the one stored with that side's
    // last remaining move. Keeping 5 moves, entry 4 sets White's clock and entry 3 Black's;
    // keeping 1, Black stays at the base; keeping 0, both do.
    game.time_white = game.tcontrol.base;
    game.time_black = game.tcontrol.base;
    game.last_move = CoordMove();
    if (keep > 0) {
        const MoveEntry &last = moves[size_t(keep - 1)];
        game.last_move = last.move;
        // Entry keep-1 was White's move when keep is odd.
        (keep % 2 ? game.time_white : game.time_black) = last.time;
        if (keep > 1)
            (keep % 2 ? game.time_black : game.time_white) = moves[size_t(keep - 2)].time;
    }
    game.sop = TurnState(game);
    game.count = CountFromPosition(game.position);
    message.message_code = Message::GameUpdate;
    return true;
}
