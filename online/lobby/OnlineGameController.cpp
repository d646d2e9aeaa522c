/*
 * Runs the one game the online view plays or watches, standing between the server's game records
 * and the local model. RcvGameUpdate decides whether a record concerns the current game, then
 * passes it to StartGame, which builds position, clocks and panels, or to UpdateGame, which adds
 * moves, undoes takebacks and ends the game. Moves made here go out through AfterMove, requests
 * through SendGameRequest. The game number and role set by SetCurrentGame gate most of this, so
 * LeaveGameChannel clears them only after using them. Clock figures to and from the server are in
 * hundredths of a second, the model's in milliseconds.
 */
#include "online/lobby/OnlineGameController.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "chess/ChessTypes.h"
#include "display/StringIds.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/LobbyController.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/OnlineChallengeDlg.h"
#include "online/lobby/OnlineGameListDlg.h"
#include "online/lobby/OnlineGameView.h"
#include "online/lobby/OnlineUserDlg.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineSender.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/PlayerDlg.h"

#include <algorithm>
#include <cstdio>

namespace {

// One row pairs a result code of the server with the status the model keeps for it.
struct ResultOf {
    int code;
    EGameStatus status;
};
// The server's codes name the winner and how he won, the statuses name the loser:
// RC_WhiteWinsResign becomes GameStatusBlackResigned. The adjourned row borrows
// GameStatusAdventureEnded, which EndTextEntry below turns back into the text for an adjournment.
constexpr ResultOf kResults[] = {
    {RC_Draw50Move, GameStatusDraw50Moves},          {RC_DrawInsufficient, GameStatusDrawMaterial},
    {RC_DrawRepitition, GameStatusDrawRepetition},   {RC_DrawMutual, GameStatusDrawAgreed},
    {RC_DrawStalemate, GameStatusStalemate},         {RC_WhiteWinsResign, GameStatusBlackResigned},
    {RC_WhiteWinsMate, GameStatusBlackMated},        {RC_WhiteWinsForfeit, GameStatusBlackOutOfTime},
    {RC_BlackWinsResign, GameStatusWhiteResigned},   {RC_BlackWinsMate, GameStatusWhiteMated},
    {RC_BlackWinsForfeit, GameStatusWhiteOutOfTime}, {RC_Adjourned, GameStatusAdventureEnded},
};

// The text of a game's end: an adjourned game's, or one by the rules.
int EndTextEntry(int status)
{
    return status == GameStatusAdventureEnded ? IDS_RESULT_ADJOURNED : CPlayedGameView::EndTextEntry(status);
}

// "e2e4" or "e7e8Q" into a move; false for a text that is no move.
bool MoveOfText(const char *text, ChessMoveClass *move)
{
    // The characters are tested from left to right, so a short text stops at its terminator and
    // nothing behind it is read. Once four have passed, text[4] is at worst the terminator.
    if (!text || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8' || text[2] < 'a' || text[2] > 'h' ||
        text[3] < '1' || text[3] > '8')
        return false;
    // Cleared first, so a move without a promotion letter carries no promotion left over from
    // before.
    move->ZeroMoveData();
    // Row 0 is the eighth rank and column 0 the a-file. For "e2e4" the source is row '8' - '2' =
    // 6, column 4, and the destination row 4, column 4.
    move->SetSource('8' - text[1], text[0] - 'a');
    move->SetDestination('8' - text[3], text[2] - 'a');
    // Setting bit 0x20 folds upper case into lower, so 'Q' and 'q' both match. The terminator of a
    // four-character text becomes a space and falls to the default.
    switch (text[4] | 0x20) {
    case 'q': move->SetPiecePromotedTo(chess::kQueen); break;
    case 'r': move->SetPiecePromotedTo(chess::kRook); break;
    case 'b': move->SetPiecePromotedTo(chess::kBishop); break;
    case 'n': move->SetPiecePromotedTo(chess::kKnight); break;
    default: break;
    }
    return true;
}

// The reverse of MoveOfText: row 6, column 4 is written as "e2". A fifth letter is added only for
// a promotion.
std::string TextOfMove(const ChessMoveClass &move)
{
    std::string text;
    text += char('a' + move.GetSourceCol());
    text += char('8' - move.GetSourceRow());
    text += char('a' + move.GetDestCol());
    text += char('8' - move.GetDestRow());
    if (const unsigned char promoted = move.GetPiecePromotedTo()) {
        // The piece code is the index into this string, so its letters must stand in the order of
        // the codes. The blank fills index 0, which means no promotion and is never reached here.
        const char letter = " KQRBNP"[promoted];
        // Upper case for a move to the eighth rank, lower for the first.
        text += move.GetDestRow() == 0 ? letter : char(letter | 0x20);
    }
    return text;
}

} // namespace

COnlineGameController::COnlineGameController(COnlineGameView &view) : m_view(view) {}

// Model, header and session belong to the view and are fetched from it at each use, so the view
// must outlive this controller.
CChessModel &COnlineGameController::Model() const { return m_view.Model(); }

PGNHeaderClass &COnlineGameController::Header() const { return m_view.Header(); }

COnlineSession &COnlineGameController::Session() const { return m_view.Session(); }

// ---- requests made in a game ------------------------------------------------------------------------------

void COnlineGameController::AddRequestMark(int kind)
{
    // There is one mark for each kind. A kind already listed keeps its state, so adding it again
    // does not unmark it.
    for (const RequestMark &mark : m_requestMarks)
        if (mark.kind == kind)
            return;
    m_requestMarks.push_back({kind, false, 0});
}

// Marking a kind that is already marked changes nothing: the first value stays until
// ClearRequestMark.
void COnlineGameController::MarkRequest(int kind, int value)
{
    AddRequestMark(kind);
    for (RequestMark &mark : m_requestMarks)
        if (mark.kind == kind && !mark.marked) {
            mark.marked = true;
            mark.value = value;
        }
}

// The entry stays in the list and only loses its mark, ready for the next MarkRequest.
void COnlineGameController::ClearRequestMark(int kind)
{
    for (RequestMark &mark : m_requestMarks)
        if (mark.kind == kind)
            mark.marked = false;
}

// A kind that was never added counts as not marked.
bool COnlineGameController::IsRequestMarked(int kind) const
{
    for (const RequestMark &mark : m_requestMarks)
        if (mark.kind == kind)
            return mark.marked;
    return false;
}

// The time is in hundredths of a second. False means there is no sender or it gave back null for
// the move.
bool COnlineGameController::SendMove(int timeLeft, const std::string &moveText)
{
    COnlineSender *client = Session().Sender();
    if (!client)
        return false;
    CoordMove move = MakeCoordMove(moveText.substr(0, 7).c_str());
    return client->SendMove(m_currentGame, timeLeft, move, "") != nullptr;
}

// Refused unless the user is playing, so requests must go out before LeaveGameChannel drops the
// role.
bool COnlineGameController::SendGameRequest(int request, int timeLeft)
{
    COnlineSender *client = Session().Sender();
    if (!IsPlaying() || !client)
        return false;
    return client->SendGameRequest(m_currentGame, request, timeLeft, "") != nullptr;
}

// Milliseconds of the side to move, turned into the server's hundredths: 65000 becomes 6500.
int COnlineGameController::GetTimeLeftToMove()
{
    const int white = Model().GetBoard().IsWhiteTurn();
    return Model().GetGameTimer()->GetTimeLeft(white, Model().GetMoveCount(white)) / 10;
}

// Turns the server's clock after a move into the time spent on that move, in milliseconds. It
// reads the mover from the turn, so it must be called before the move is added to the model.
int COnlineGameController::ClockToMoveTime(int clock)
{
    const int mover = Model().GetBoard().IsWhiteTurn();
    const CGameTimer *timer = Model().GetGameTimer();
    const int onTheMove = timer->GetTimeOnTheMove();
    const PlayerSetup &side = mover ? Header().white : Header().black;
    // In an untimed game the figure is the total time the side has used, so what was used before
    // is subtracted. Testing White alone is enough because StartGame gives both sides the same
    // kind.
    if (Header().white.timeControlKind == TimeNone)
        return onTheMove + 10 * clock - timer->GetTimeUsed(mover);
    // The time on the move is added back to get the clock as the turn began. With 58000 left, 2000
    // on the move, an increment of 5 s and a server clock of 6000, that is 2000 + 58000 + 5000 -
    // 60000 = 5000 ms spent.
    return onTheMove + timer->GetTimeLeft(mover, Model().GetMoveCount(mover)) + side.timeValue2 * 1000 - 10 * clock;
}

// The game counts as requested until its first record arrives. RcvGameUpdate recognises that
// record by the number set here, so the number is set before the channels are joined.
void COnlineGameController::ObserveGame(int gameId)
{
    COnlineSender *client = Session().Sender();
    if (!client)
        return;
    // The channels of the game watched so far are left while m_currentGame still names it.
    if (IsObserving() || IsObserveRequested())
        client->PartGameChannels(m_currentGame);
    SetCurrentGame(gameId, 2, false);
    client->JoinGameChannels(gameId);
}

// Kind 1 is a game being played, 2 one asked to be watched, 3 one being watched. Game number -1
// means no game, whatever the kind. The lists and menu items are brought into line here, so a
// change of game or role has to pass through this method.
void COnlineGameController::SetCurrentGame(int gameId, int kind, bool rated)
{
    m_currentGame = gameId;
    // The role is built from nothing, so no flag of the last game survives.
    m_role = 0;
    if (gameId != -1) {
        if (kind == 1)
            m_role |= kPlaying;
        else if (kind == 3)
            m_role |= kObserving;
        else if (kind == 2)
            m_role |= kObserveRequested;
        if (rated)
            m_role |= kRated;
    }
    if (gameId == -1) {
        m_opponent.clear();
        if (m_view.Lobby().Windows().UserList())
            m_view.Lobby().Windows().UserList()->EnableFindOpponent(false);
    } else if (kind == 1 && m_view.Lobby().Windows().UserList()) {
        m_view.Lobby().Windows().UserList()->EnableFindOpponent(true);
    }
    // While the user plays, he can neither open another game to watch nor accept an advert.
    const bool free = !IsPlaying();
    if (m_view.Lobby().Windows().GameList())
        m_view.Lobby().Windows().GameList()->SetObservingAllowed(free);
    if (m_view.Lobby().Windows().AdvertList())
        m_view.Lobby().Windows().AdvertList()->SetAcceptingAllowed(free);
    m_view.EnableMenuItem(COnlineMenu::kStopWatching, IsObserving());
    for (int command : {COnlineMenu::kResign, COnlineMenu::kOfferDraw, COnlineMenu::kInGameEntry})
        m_view.EnableMenuItem(command, IsPlaying());
    // Takebacks are offered only in an unrated game of the user's own.
    m_view.EnableMenuItem(COnlineMenu::kTakeback, IsPlaying() && !(m_role & kRated));
}

// Sorts a record by game number before anything is changed. While the user plays, records of other
// games are dropped. While he watches, another watched game is dropped too, but a game of his own
// takes over.
void COnlineGameController::RcvGameUpdate(GameState &state)
{
    const bool observed = state.mrig == MRIG_Observing;
    if (state.gid != m_currentGame) {
        if (IsPlaying())
            return;
        if (IsObserving() || IsObserveRequested()) {
            if (observed)
                return;
            // A game of the user's own begins while watching another.
            if (COnlineSender *client = Session().Sender())
                client->PartGameChannels(m_currentGame);
            SetCurrentGame(-1, 0, false);
        }
    } else if (IsObserveRequested()) {
        // The record answering a request to watch opens the game, so the requested state is
        // dropped here and StartGame sets the full one.
        SetCurrentGame(-1, 0, false);
    }

    if (IsInGame())
        UpdateGame(state);
    else
        StartGame(state);
}

// The history comes either complete or extended by new moves. A complete one shorter than the
// model's position means a takeback. An extended one is played from the model's current ply
// onward.
void COnlineGameController::UpdateGame(GameState &state)
{
    if (state.history.state == MoveHistory::kComplete) {
        ClearRequestMark(kDrawOffered);
        ClearRequestMark(kTakebackAsked);
        // With the model at ply 12 and a history of 10 moves, the position goes back to ply 10.
        if (int(state.history.moves.size()) < Model().GetMoveCurrent()) {
            // A takeback was made.
            GotoPly(int(state.history.moves.size()));
            Model().StartClock(Model().GetBoard().IsWhiteTurn());
        }
    } else if (state.history.state == MoveHistory::kExtended) {
        // New moves settle an open draw offer or takeback request, so the user may make either
        // again.
        ClearRequestMark(kDrawOffered);
        ClearRequestMark(kTakebackAsked);
        if (state.sop != SOP_Result)
            KeepServerClocks(state);
        // An opponent's move still sliding is not in the model yet, so counting from the current
        // ply would play it a second time.
        const bool sliding = m_view.PendingFromOpponent() && m_view.Board() && m_view.Board()->IsAnimating();
        for (size_t i = size_t(Model().GetMoveCurrent()); !sliding && i < state.history.moves.size(); ++i) {
            // The user's moves enter the model here before they are sent, so a new one for his
            // side means the two positions disagree, and the game is left.
            if (IsUsersSide(Model().GetBoard().IsWhiteTurn())) {
                DebugTrace("*WARNING, GOT MY OWN MOVE\n");
                LeaveGameChannel();
                return;
            }
            ChessMoveClass move;
            if (!MoveOfText(state.history.moves[i].move.c_str(), &move))
                break;
            // An observer's view plays the moves at once.
            m_view.PlayOpponentMove(move, ClockToMoveTime(state.history.moves[i].time), !IsObserving());
            // A player's view adds the move when its slide ends; the
            // server stopped the mover's clock as it sent the move.
            if (m_view.Board() && m_view.Board()->IsAnimating()) {
                Model().Pause(1);
                break;
            }
        }
        // Takes effect at once if the model has reached the record's ply. While a move slides it
        // does nothing, and AfterMove calls it again when the move is in.
        FollowServerClocks();
    }
    // Handled after the moves, because leaving the game clears the role and the user's side that
    // the loop above relies on.
    if (state.sop == SOP_Result) {
        for (const ResultOf &r : kResults)
            if (r.code == state.result_code) {
                // The status comes first because ShowGameResult reads it from the model.
                Model().SetGameStatus(r.status);
                ShowGameResult();
                LeaveGameChannel(EndTextEntry(r.status));
                break;
            }
    }
}

// Builds a game from its first record. The header is filled before the time controls and the
// replay, which read it, and the replay comes before the server's clock is applied. The game
// becomes current only near the end, in SetCurrentGame.
void COnlineGameController::StartGame(GameState &state)
{
    const bool observed = state.mrig == MRIG_Observing;
    // A record that already carries a result opens no game.
    if (state.sop == SOP_Result)
        return;
    // A challenge still waiting for an answer is declined as busy, since the user now has a game.
    if (!observed && m_view.Lobby().Windows().Respond())
        m_view.Lobby().AnswerPendingChallenge(false, IDS_ONLINE_BUSYREPLY);
    CloseLastGamesBoxes();
    const bool playingWhite = state.mrig == MRIG_PlayingWhite;
    const bool playingBlack = state.mrig == MRIG_PlayingBlack;
    if (!observed)
        m_opponent = playingWhite ? state.ul_black : state.ul_white;
    // Base and increment are in hundredths of a second: 30000 gives 5 minutes, 1200 gives 12
    // seconds. Negative figures count as 0, and 0 minutes makes the game untimed.
    const int minutes = std::max(state.tcontrol.base, 0) / 6000;
    const int seconds = std::max(state.tcontrol.increment, 0) / 100;
    // Starts from an empty setup, so nothing of the last game's player remains.
    auto setUp = [&](PlayerSetup &side, const std::string &name, int rating, bool local) {
        side = PlayerSetup();
        side.name = name;
        side.number = rating > 0 ? rating : 0;
        side.timeControlKind = minutes < 1 ? TimeNone : TimeFischer;
        side.timeValue1 = minutes;
        side.timeValue2 = seconds;
        // The other player shows the default picture until his profile arrives and RcvSideProfile
        // replaces it.
        side.avatar = local ? m_view.Lobby().Avatar() : COnlineGameView::kDefaultAvatar;
        // A person at either end: a game saved names both players as
        // people, never as the engine (the record knows which side is the
        // user's).
        side.isComputer = 0;
    };
    setUp(Header().white, state.ul_white, state.rating_white, playingWhite && !observed);
    setUp(Header().black, state.ul_black, state.rating_black, playingBlack && !observed);
    m_usersSide = observed ? kNoSide : playingWhite ? kWhiteSide : playingBlack ? kBlackSide : kNoSide;
    // Only players other than the user are asked about, both of them when watching. The tag says
    // which side the answer belongs to, and Dispatch uses it to choose RcvSideProfile.
    if (COnlineSender *client = Session().Sender()) {
        if (observed || playingWhite)
            client->GetUserExtendedData(state.ul_black, COnlineSession::kTagBlackProfile);
        if (observed || playingBlack)
            client->GetUserExtendedData(state.ul_white, COnlineSession::kTagWhiteProfile);
    }
    Model().Reset();
    for (int white : {1, 0}) {
        const PlayerSetup &side = white ? Header().white : Header().black;
        Model().SetTimeControl(white, {ETimeType(side.timeControlKind), side.timeValue1, side.timeValue2});
    }
    Model().StartClock(1);
    // Clock figures still waiting from the last game must not be applied to this one.
    m_serverClocks.waiting = false;
    // The claim of a calculated draw is sent once a game, so its mark is made if missing and then
    // cleared.
    AddRequestMark(kDrawClaimed);
    ClearRequestMark(kDrawClaimed);
    m_view.Lobby().Windows().CloseCreateChallenge();
    // An adjourned game taken up: the Player Info that lists it (where it
    // was challenged) would cover the board.
    if (const CAdjournedListDlg *adjourned = m_view.Lobby().Windows().Adjourned(); adjourned && !observed) {
        const std::vector<GameData> &listed = adjourned->Games();
        if (std::any_of(listed.begin(), listed.end(), [&](const GameData &g) { return g.gid == state.gid; }))
            m_view.Lobby().Windows().ClosePlayerInfoDialog();
    }
    if (state.history.state == MoveHistory::kComplete || state.history.state == MoveHistory::kExtended) {
        for (const MoveEntry &entry : state.history.moves) {
            HistoryMoveClass move;
            // Each move is checked against the position reached by the ones before it. One that
            // cannot be read or is illegal ends the start here, before the game becomes current.
            if (!MoveOfText(entry.move.c_str(), &move) || !Model().IsMoveLegal(move)) {
                DebugTrace("*WARNING, GOT MOVE IN GAME STATE THAT IS ILLEGAL!\n");
                return;
            }
            // Worked out before AddMove, while the mover's clock and the turn still stand as they
            // were before this move.
            move.SetMoveTime(ClockToMoveTime(entry.time));
            Model().AddMove(move);
        }
    }
    // Needs the clocks left by the whole replay, so it cannot move above the loop.
    TakeKeptClock(state);
    if (m_view.MoveList())
        m_view.MoveList()->UpdateMoves();
    // The user's own pieces stand at the bottom. An observer sees White there.
    m_view.SetWhiteOnTop(m_usersSide == kBlackSide ? 1 : 0);
    if (m_view.Board()) {
        if (m_view.Board()->GetOverlay())
            m_view.Board()->GetOverlay()->Reset();
        m_view.Board()->Refresh();
    }
    const PlayerSetup players[2] = {Header().white, Header().black};
    m_view.Windows().CreatePlayerPanels(&Model(), players, 0);
    // Names and pictures come from the server, so the buttons to edit a player or change his kind
    // are switched off. Either panel may be missing.
    for (CPlayerDlg *panel : {m_view.PlayerPanel1(), m_view.PlayerPanel2()}) {
        if (!panel)
            continue;
        if (Session().IsGuest()) {
            panel->Player().avatar = COnlineGameView::kDefaultAvatar;
            panel->SetPlayer(&panel->Player());
        }
        panel->EnableKindButton(0);
        panel->EnableEditButton(0);
        panel->UpdatePlayer(CPlayerDlg::kUpdateClock | CPlayerDlg::kUpdateFrame | CPlayerDlg::kUpdateTexts);
        if (m_view.SidePanel())
            m_view.SidePanel()->RemoveButton(panel->Id());
    }
    if (m_view.CapturedView())
        m_view.CapturedView()->UpdateCaptured(&Model());
    // Once a game starts, the user's own adverts are withdrawn, so nobody can accept one
    // meanwhile.
    if (m_view.Lobby().Windows().AdvertList())
        m_view.Lobby().CancelOwnAdvertisements();
    // From here on the game counts as played or watched, and later records go to UpdateGame.
    SetCurrentGame(state.gid, observed ? 3 : 1, (state.cmask & CM_Rated) != 0);
    // The lobby's tabs cover the lower ranks: they wait on the side panel
    // while the game goes on.
    if (m_view.Lobby().Windows().OnlineTabs() && m_view.Lobby().Windows().OnlineTabs()->IsVisible()) {
        // The flag lets LeaveGameChannel bring back only tabs that were put away here.
        m_view.Lobby().Windows().PutAway(COnlineGameView::kOnlineTabsId);
        m_tabsPutAway = true;
    }
    m_view.PlayViewSound("StartGame");
    m_view.AddStatusLine(observed ? IDS_ONLINE_WATCHING : IDS_ONLINE_GAMEBEGUN);
    // A resumed game is adjourned no longer: the list is asked for again.
    if (!observed)
        m_view.Lobby().SearchGames(COnlineSession::kAdjournedGames);
}

// Charges the side to move with the time it spent since its last move, taken as the difference
// between the replayed clock and the server's.
void COnlineGameController::TakeKeptClock(const GameState &state)
{
    if (Header().white.timeControlKind == TimeNone)
        return;
    // The history gives each side's clock after its last move; the side
    // to move has spent time since (before an adjournment too), which only
    // the server's clock in the record shows.
    CChessModel &model = Model();
    const int white = model.GetBoard().IsWhiteTurn();
    const int kept = 10 * (white ? state.time_white : state.time_black);
    // The time already counted on this move is added back before comparing. With 120000 after the
    // last move and a server figure of 11000, which is 110000 ms, the side is set 10000 ms into
    // its move.
    const int afterLastMove = model.GetTimeLeftInMS(1) + model.GetGameTimer()->GetTimeOnTheMove();
    model.SetTimeOnTheMove(std::max(afterLastMove - kept, 0));
}

// Stores the record's clocks in milliseconds with the ply they belong to. They may have to wait
// for a slide to end, so the moment they came is kept too.
void COnlineGameController::KeepServerClocks(const GameState &state)
{
    m_serverClocks.waiting = true;
    m_serverClocks.ply = int(state.history.moves.size());
    m_serverClocks.white = 10 * state.time_white;
    m_serverClocks.black = 10 * state.time_black;
    m_serverClocks.since = m_view.Now();
}

// Called both when a record arrives and after an opponent's move is added. Whichever call first
// finds the model at the stored ply uses the figures, and the flag keeps them from being used
// twice.
void COnlineGameController::FollowServerClocks()
{
    CChessModel &model = Model();
    if (!m_serverClocks.waiting || !IsInGame() || model.GetMoveCurrent() != m_serverClocks.ply)
        return;
    m_serverClocks.waiting = false;
    if (Header().white.timeControlKind == TimeNone)
        return;
    // The server charges the side to move from the moment it sent the
    // figure, however long the move took to slide in here.
    const int toMove = model.GetBoard().IsWhiteTurn() ? 1 : 0;
    const int spent = int(m_view.Now() - m_serverClocks.since);
    for (int white : {1, 0}) {
        const int figure = white ? m_serverClocks.white : m_serverClocks.black;
        // Both sides get the server's figure, but only the side to move also needs its running
        // time set.
        const bool set = model.SetTimeLeft(white, figure) != 0;
        if (white != toMove)
            continue;
        // If the figure is 50000 and 300 ms have passed since it came, the side is 300 ms into its
        // move. If the figure could not be set and the local clock had 60000 against a figure of
        // 58000, the missing 2000 is added, giving 2300.
        int onTheMove = spent;
        if (!set) // no move of its own yet: what it has above the figure is spent
            onTheMove += model.GetTimeLeftInMS(1) + model.GetGameTimer()->GetTimeOnTheMove() - figure;
        model.SetTimeOnTheMove(std::max(onTheMove, 0));
    }
    for (CPlayerDlg *panel : {m_view.PlayerPanel1(), m_view.PlayerPanel2()})
        if (panel)
            panel->UpdatePlayer(CPlayerDlg::kUpdateClock);
}

// Shows nothing while the game is in play or when the status has no text.
void COnlineGameController::ShowGameResult()
{
    const int status = Model().GetGameStatus();
    if (status == GameStatusInPlay)
        return;
    const int entry = EndTextEntry(status);
    CRootPane *root = m_view.Root();
    if (entry >= 0 && root &&
        root->ShowMessageBox(nullptr, StringEntry(entry).c_str(), StringEntry(IDS_ONLINE_GAMEOVER).c_str(),
                             CMessageBox::kOk, CMessageBox::kNoNotify)) {
        // The identity is kept beside the pointer so that CloseLastGamesBoxes can tell this box
        // from a later one at the same address.
        m_gameOverBox = root->MessageBoxPane();
        m_gameOverBoxIdentity = root->Identity(m_gameOverBox);
    }
}

// A box that has ended but is still held by the root counts as none.
CMessageBox *COnlineGameController::OpenBox() const
{
    CRootPane *root = m_view.Root();
    auto *box = root ? dynamic_cast<CMessageBox *>(root->MessageBoxPane()) : nullptr;
    return box && !box->HasEnded() ? box : nullptr;
}

// Tells the two questions of a game apart from other boxes by the event they notify. 0 means
// neither is open.
int COnlineGameController::OpenQuestion() const
{
    const CMessageBox *box = OpenBox();
    const int question = box ? box->NotifyEvent() : 0;
    return question == COnlineGameView::kDrawOfferBox || question == COnlineGameView::kTakebackBox ? question : 0;
}

// Closes only the last game's result or one of its questions, and drops a question still waiting.
// A box about something else stays open.
void COnlineGameController::CloseLastGamesBoxes()
{
    m_waitingQuestion = 0;
    CRootPane *root = m_view.Root();
    CMessageBox *box = OpenBox();
    if (!box)
        return;
    // The pointer alone could match a new box in the old one's place, so its identity is checked
    // as well.
    const bool gameOver = box == m_gameOverBox && root->IsAlive(box, m_gameOverBoxIdentity);
    if (!gameOver && !OpenQuestion())
        return;
    // A question of a game that has ended needs no answer.
    box->SetNotify(nullptr, CMessageBox::kNoNotify);
    // Comes after the notification is removed, since replacing an open box answers it as closed
    // and the view would take that as a reply.
    root->ShowMessageBox(nullptr, nullptr, nullptr, CMessageBox::kOk, CMessageBox::kNoNotify);
}

int COnlineGameController::PersonToMove() { return IsUsersSide(Model().GetBoard().IsWhiteTurn()) ? 1 : 0; }

// Runs after the move is in the model, so the turn has already passed to the opponent.
void COnlineGameController::SendLocalMove()
{
    if (!IsPlaying())
        return;
    const int mover = Model().GetBoard().IsWhiteTurn() ? 0 : 1; // the side that has just moved
    const PlayerSetup &side = mover ? Header().white : Header().black;
    const CGameTimer *timer = Model().GetGameTimer();
    int time = 0;
    // A timed game sends the clock without the increment for this move: 65000 ms left with an
    // increment of 5 s gives 6500 - 500 = 6000. An untimed game sends the total time used.
    if (side.timeControlKind != TimeNone)
        time = timer->GetTimeLeft(mover, Model().GetMoveCount(mover)) / 10 - side.timeValue2 * 100;
    else
        time = timer->GetTimeUsed(mover) / 10;
    SendMove(time, TextOfMove(m_view.PendingMove()));
}

// Reports only the user's own flag fall, not the opponent's. A draw found by the rules is
// recognised by a range of statuses, so the order of those values matters.
void COnlineGameController::CheckClocks()
{
    const EGameStatus status = Model().GetGameStatus();
    const int white = Model().GetBoard().IsWhiteTurn();
    const PlayerSetup &toMove = white ? Header().white : Header().black;
    if (status == GameStatusInPlay && IsUsersSide(white)) {
        const int kind = toMove.timeControlKind;
        const CGameTimer *timer = Model().GetGameTimer();
        if (kind != TimeNone && kind != TimeSecondsPerMove &&
            timer->GetTimeLeft(white, Model().GetMoveCount(white)) < 1) {
            DebugTrace("ONLINE MSG: time ran out SEND R_Forfeit\n");
            // Taking the game out of play here also keeps the forfeit from being sent again at the
            // next check.
            Model().SetGameStatus(white ? GameStatusWhiteOutOfTime : GameStatusBlackOutOfTime);
            SendGameRequest(R_Forfeit, GetTimeLeftToMove());
        }
    } else if (status >= GameStatusDrawMaterial && status <= GameStatusDraw50Moves && !IsRequestMarked(kDrawClaimed)) {
        // The status stays a draw until the server answers, so the mark keeps the claim from being
        // repeated at every check.
        DebugTrace("ONLINE MSG: calculated draw!\n");
        SendGameRequest(R_Draw, GetTimeLeftToMove());
        MarkRequest(kDrawClaimed, 0);
    }
}

// One offer stands until new moves or a complete history clear the mark. R_Draw serves for
// offering, accepting and claiming a draw alike.
void COnlineGameController::OfferDraw()
{
    if (IsRequestMarked(kDrawOffered) || !IsPlaying())
        return;
    MarkRequest(kDrawOffered, 0);
    SendGameRequest(R_Draw, GetTimeLeftToMove());
}

void COnlineGameController::AskTakeback()
{
    if (IsRequestMarked(kTakebackAsked) || !IsPlaying())
        return;
    MarkRequest(kTakebackAsked, 0);
    // The aim is the position before the user's last move. If he is to move at ply 10, the
    // opponent has replied, so two plies go back to 8. If the opponent is to move at ply 9, one
    // ply gives 8. Before any such move the result is negative and nothing is sent.
    const int ply = Model().GetMoveCurrent() - (PersonToMove() ? 2 : 1);
    if (ply >= 0)
        if (COnlineSender *client = Session().Sender())
            client->RequestTakeback(m_currentGame, ply, "");
}

// Nothing changes on the board here: the game ends when the server's result reaches UpdateGame.
void COnlineGameController::Resign()
{
    if (IsPlaying())
        SendGameRequest(R_Resign, GetTimeLeftToMove());
}

// Ends playing or watching, whether by result, by choice or because the positions disagree. The
// board and its moves stay so the game can be gone through afterwards. A negative entry gives the
// general text for having left.
void COnlineGameController::LeaveGameChannel(int statusEntry)
{
    COnlineSender *client = Session().Sender();
    if (IsPlaying() && client) {
        char line[64];
        // The channel name pads the game number to eight digits: game 1234 is "#GD00001234".
        std::snprintf(line, sizeof line, "part #GD%08d\n", m_currentGame);
        client->SendRawLine(line);
        Session().Connection()->RemoveGame(m_currentGame);
        client->GetUserExtendedData(Session().UserName(), COnlineSession::kTagOwnProfile);
        m_view.Lobby().SearchGames(COnlineSession::kAdjournedGames);
    } else if ((IsObserving() || IsObserveRequested()) && client) {
        client->PartGameChannels(m_currentGame);
    }
    // The game's record keeps the clocks it was played with (a saved game
    // names them); the panels show no clock once the game is left.
    m_usersSide = kNoSide;
    for (CPlayerDlg *panel : {m_view.PlayerPanel1(), m_view.PlayerPanel2()})
        if (panel) {
            // A copy is changed, so the header keeps the real time control.
            PlayerSetup shown = panel->IsWhite() ? Header().white : Header().black;
            shown.timeControlKind = TimeNone;
            shown.timeValue1 = 1;
            shown.timeValue2 = 0;
            panel->SetPlayer(&shown);
            panel->UpdatePlayer(CPlayerDlg::kUpdateClock | CPlayerDlg::kUpdateFrame | CPlayerDlg::kUpdateTexts);
        }
    Model().Pause(1);
    m_view.AddStatusLine(statusEntry >= 0 ? statusEntry : IDS_ONLINE_GAMELEFT);
    // Comes after the channel is left, since both branches above need the old number and role.
    SetCurrentGame(-1, 0, false);
    // The tabs return only if StartGame put them away and the user has not opened them himself
    // since.
    if (m_tabsPutAway && m_view.Lobby().Windows().OnlineTabs() && !m_view.Lobby().Windows().OnlineTabs()->IsVisible())
        m_view.ShowDialogAgain(COnlineGameView::kOnlineTabsId);
    m_tabsPutAway = false;
}

// Unlike a game that ends, a game the user stops watching is also cleared from the board.
void COnlineGameController::StopObserving()
{
    if (!(IsObserving() || IsObserveRequested()) || !Session().Sender())
        return;
    LeaveGameChannel();
    Model().Pause(1);
    m_view.ResetBoard();
}

// ---- the move path's hooks ---------------------------------------------------------------------------------

void COnlineGameController::OnMoveAdded()
{
    // Going through a finished game moves no clock.
    if (!IsInGame() && !Model().IsPaused())
        Model().Pause(1);
}

// A move made here goes to the server. After an opponent's move, clock figures that waited for its
// slide can be applied.
void COnlineGameController::AfterMove(int fromOpponent)
{
    if (!fromOpponent)
        SendLocalMove();
    else
        FollowServerClocks();
}

// ---- answers and leaving ---------------------------------------------------------------------------------------

// The root shows one message box at a time, and a box put over an open one
// answers that one "closed": a takeback question so closed would refuse the
// takeback, and a draw offer so closed would be gone unseen. So a question
// that comes while the other is open waits for its answer; one that comes
// again is the question already open (a takeback's with its new ply).
void COnlineGameController::OnDrawOffered() { Ask(COnlineGameView::kDrawOfferBox); }

// The ply is stored before asking, because Ask returns early when the question is already open,
// and AnswerTakeback must use the newest ply.
void COnlineGameController::OnTakebackAsked(int ply)
{
    m_takebackPly = ply;
    Ask(COnlineGameView::kTakebackBox);
}

// One place for a waiting question is enough: there are two kinds, and the one already open is
// never stored.
void COnlineGameController::Ask(int question)
{
    const int open = OpenQuestion();
    if (open == question)
        return;
    if (open) {
        m_waitingQuestion = question;
        return;
    }
    const bool draw = question == COnlineGameView::kDrawOfferBox;
    m_view.ShowMessage(StringEntry(draw ? IDS_ONLINE_DRAWQUESTION : IDS_ONLINE_TAKEBACKQUESTION),
                       StringEntry(draw ? IDS_ONLINE_DRAWCAPTION : IDS_ONLINE_TAKEBACKCAPTION), CMessageBox::kYesNo,
                       question);
}

// Waits until no box at all is open, not just no question. If the game has ended meanwhile, the
// question is dropped.
void COnlineGameController::AskWaitingQuestion()
{
    if (!m_waitingQuestion || OpenBox())
        return;
    const int question = m_waitingQuestion;
    m_waitingQuestion = 0;
    if (IsPlaying())
        Ask(question);
}

// A refusal sends nothing to the server.
void COnlineGameController::AnswerDraw(bool accept)
{
    if (accept)
        SendGameRequest(R_Draw, GetTimeLeftToMove());
}

// Accepting sends the same takeback request back with the ply the opponent named. A refusal has a
// message of its own.
void COnlineGameController::AnswerTakeback(bool accept)
{
    COnlineSender *client = Session().Sender();
    if (!client)
        return;
    if (accept)
        client->RequestTakeback(m_currentGame, m_takebackPly, "");
    else
        client->DeclineTakeback(m_currentGame, "");
}

// A guest's game is never adjourned on leaving, whatever the setting.
bool COnlineGameController::LeaveAdjourns() const { return m_leaveAdjourns && !Session().IsGuest(); }

void COnlineGameController::OnLeave()
{
    if (!IsPlaying())
        return;
    if (LeaveAdjourns())
        Adjourn();
    else
        Resign(); // the question said so, and the player chose it
}

void COnlineGameController::OnViewClosed()
{
    // Nobody was asked (the window closed, the program quits, the
    // connection went): a game in play is adjourned where the server keeps
    // such games, and otherwise left to the server, never resigned.
    if (IsPlaying() && LeaveAdjourns())
        Adjourn();
}

// Reached both from leaving and from closing the view, so the flag keeps the request from going
// out twice.
void COnlineGameController::Adjourn()
{
    if (m_adjourned)
        return;
    // Asked for; the server adjourns the game when the player goes.
    SendGameRequest(R_Adjourn, GetTimeLeftToMove());
    m_adjourned = true;
}

// The record must be a UserExtendedData, which Dispatch has checked by its type. The picture goes
// into the header as well as the panel, so later uses of the header show it too.
void COnlineGameController::RcvSideProfile(Message &message, bool white)
{
    const UserExtendedData &profile = *static_cast<UserExtendedData *>(message.message_data);
    PlayerSetup &side = white ? Header().white : Header().black;
    side.avatar = profile.avatar.empty() ? COnlineGameView::kDefaultAvatar : profile.avatar;
    for (CPlayerDlg *panel : {m_view.PlayerPanel1(), m_view.PlayerPanel2()})
        if (panel && panel->IsWhite() == (white ? 1 : 0)) {
            panel->SetPlayer(&side);
            panel->UpdatePlayer(CPlayerDlg::kUpdateClock | CPlayerDlg::kUpdateTexts);
        }
}

// ---- going through the moves of a game that has ended ---------------------------------------------------------

int COnlineGameController::OnMoveListCommand(intptr_t value)
{
    // Refused while a game is on, because stepping back would part the model from the server's
    // position. 0 means the command was not taken.
    if (IsInGame())
        return 0;
    const MoveListEvent e = MoveListEvent::Unpack(value);
    switch (e.kind) {
    case kMoveListBack: StepBack(); break;
    case kMoveListForward: StepForward(); break;
    case kMoveListEnd: GotoPly(Model().GetMoveCount()); break;
    case kMoveListStart: GotoPly(0); break;
    case kMoveListGoToPly: GotoPly(e.ply); break;
    case kMoveListVariation: {
        const int p = Model().GetMoveCurrent();
        // At the start no move led here, so there is nothing to choose between and the count is 0.
        const int count = p > 0 ? Model().GetMoveListPointer()->GetPossibleMoves(p - 1) : 0;
        if (count >= 2) {
            // The choice belongs to the position before the move, so the model steps back, takes
            // the last of the possible moves and plays forward along it.
            StepBack();
            Model().GetMoveListPointer()->SelectThread(p - 1, count - 1);
            StepForward();
        }
        break;
    }
    default: break;
    }
    return 1;
}

// Used for stepping through a finished game and for takebacks in a running one. A ply outside 0 to
// the move count leaves everything as it is.
void COnlineGameController::GotoPly(int ply)
{
    CChessModel &model = Model();
    if (ply < 0 || ply > model.GetMoveCount())
        return;
    // Each loop also stops when the model refuses a step, so it cannot run forever.
    while (model.GetMoveCurrent() > ply && model.Takeback()) {
    }
    while (model.GetMoveCurrent() < ply && model.Forward()) {
    }
    m_view.RefreshGameWindows();
}

void COnlineGameController::StepBack()
{
    if (Model().GetMoveCurrent() > 0)
        GotoPly(Model().GetMoveCurrent() - 1);
}

void COnlineGameController::StepForward()
{
    if (Model().GetMoveCurrent() < Model().GetMoveCount())
        GotoPly(Model().GetMoveCurrent() + 1);
}
