// Online games on the view's board: a game starts from the server's game
// record, the user's moves go out and the opponent's come in, the clocks
// follow the server's, draws, takebacks, resignations and time forfeits,
// the end of a game, leaving it, and going through the moves afterwards.

#include "online/lobby/OnlineGameView.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "board/BoardOverlay.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "chess/ChessTypes.h"
#include "display/Display.h"
#include "online/lobby/LobbyController.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/OnlineChallengeDlg.h"
#include "online/lobby/OnlineCreateChallengeDlg.h"
#include "online/lobby/OnlineGameListDlg.h"
#include "online/lobby/OnlineRespondChallengeDlg.h"
#include "online/lobby/OnlineUserDlg.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineSender.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/PlayerDlg.h"

#include <cstdio>

namespace {

struct ResultOf {
    int code;
    EGameStatus status;
};
constexpr ResultOf kResults[] = {
    {RC_Draw50Move, GameStatusDraw50Moves},          {RC_DrawInsufficient, GameStatusDrawMaterial},
    {RC_DrawRepitition, GameStatusDrawRepetition},   {RC_DrawMutual, GameStatusDrawAgreed},
    {RC_DrawStalemate, GameStatusStalemate},         {RC_WhiteWinsResign, GameStatusBlackResigned},
    {RC_WhiteWinsMate, GameStatusBlackMated},        {RC_WhiteWinsForfeit, GameStatusBlackOutOfTime},
    {RC_BlackWinsResign, GameStatusWhiteResigned},   {RC_BlackWinsMate, GameStatusWhiteMated},
    {RC_BlackWinsForfeit, GameStatusWhiteOutOfTime}, {RC_Adjourned, GameStatusAdventureEnded},
};

int EndTextEntry(int status)
{
    switch (status) {
    case GameStatusDraw50Moves: return 74;
    case GameStatusDrawMaterial: return 71;
    case GameStatusDrawRepetition: return 72;
    case GameStatusDrawAgreed: return 76;
    case GameStatusStalemate: return 69;
    case GameStatusBlackResigned: return 67;
    case GameStatusBlackMated: return 65;
    case GameStatusBlackOutOfTime: return 66;
    case GameStatusWhiteResigned: return 68;
    case GameStatusWhiteMated: return 70;
    case GameStatusWhiteOutOfTime: return 75;
    case GameStatusAdventureEnded: return 77;
    case GameStatusDraw100Moves: return 73;
    default: return -1;
    }
}

// "e2e4" or "e7e8Q" into a move; false for a text that is no move.
bool MoveOfText(const char *text, ChessMoveClass *move)
{
    if (!text || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8' || text[2] < 'a' || text[2] > 'h' ||
        text[3] < '1' || text[3] > '8')
        return false;
    move->ZeroMoveData();
    move->SetSource('8' - text[1], text[0] - 'a');
    move->SetDestination('8' - text[3], text[2] - 'a');
    switch (text[4] | 0x20) {
    case 'q': move->SetPiecePromotedTo(chess::kQueen); break;
    case 'r': move->SetPiecePromotedTo(chess::kRook); break;
    case 'b': move->SetPiecePromotedTo(chess::kBishop); break;
    case 'n': move->SetPiecePromotedTo(chess::kKnight); break;
    default: break;
    }
    return true;
}

std::string TextOfMove(const ChessMoveClass &move)
{
    std::string text;
    text += char('a' + move.GetSourceCol());
    text += char('8' - move.GetSourceRow());
    text += char('a' + move.GetDestCol());
    text += char('8' - move.GetDestRow());
    if (const unsigned char promoted = move.GetPiecePromotedTo()) {
        const char letter = " KQRBNP"[promoted];
        // Upper case for a move to the eighth rank, lower for the first.
        text += move.GetDestRow() == 0 ? letter : char(letter | 0x20);
    }
    return text;
}

} // namespace

// ---- requests made in a game ------------------------------------------------------------------------------

void COnlineGameView::AddRequestMark(int kind)
{
    for (const RequestMark &mark : m_requestMarks)
        if (mark.kind == kind)
            return;
    m_requestMarks.push_back({kind, false, 0});
}

void COnlineGameView::MarkRequest(int kind, int value)
{
    AddRequestMark(kind);
    for (RequestMark &mark : m_requestMarks)
        if (mark.kind == kind && !mark.marked) {
            mark.marked = true;
            mark.value = value;
        }
}

void COnlineGameView::ClearRequestMark(int kind)
{
    for (RequestMark &mark : m_requestMarks)
        if (mark.kind == kind)
            mark.marked = false;
}

bool COnlineGameView::IsRequestMarked(int kind) const
{
    for (const RequestMark &mark : m_requestMarks)
        if (mark.kind == kind)
            return mark.marked;
    return false;
}

bool COnlineGameView::SendMove(int timeLeft, const std::string &moveText)
{
    COnlineSender *client = GetOnlineClient();
    if (!client)
        return false;
    CoordMove move = MakeCoordMove(moveText.substr(0, 7).c_str());
    return client->SendMove(m_currentGame, timeLeft, move, "") != nullptr;
}

bool COnlineGameView::SendGameRequest(int request, int timeLeft)
{
    COnlineSender *client = GetOnlineClient();
    if (!IsPlaying() || !client)
        return false;
    return client->SendGameRequest(m_currentGame, request, timeLeft, "") != nullptr;
}

int COnlineGameView::GetTimeLeftToMove()
{
    const int white = m_model.GetBoard().IsWhiteTurn();
    return m_model.GetGameTimer()->GetTimeLeft(white, m_model.GetMoveCount(white)) / 10;
}

int COnlineGameView::ClockToMoveTime(int clock)
{
    const int mover = m_model.GetBoard().IsWhiteTurn();
    const CGameTimer *timer = m_model.GetGameTimer();
    const int onTheMove = timer->GetTimeOnTheMove();
    const PlayerSetup &side = mover ? m_header.white : m_header.black;
    if (m_header.white.timeControlKind == TimeNone)
        return onTheMove + 10 * clock - timer->GetTimeUsed(mover);
    return onTheMove + timer->GetTimeLeft(mover, m_model.GetMoveCount(mover)) + side.timeValue2 * 1000 - 10 * clock;
}

void COnlineGameView::ObserveGame(int gameId)
{
    COnlineSender *client = GetOnlineClient();
    if (!client)
        return;
    if (IsObserving() || IsObserveRequested())
        client->PartGameChannels(m_currentGame);
    SetCurrentGame(gameId, 2, false);
    client->JoinGameChannels(gameId);
}

void COnlineGameView::SetCurrentGame(int gameId, int kind, bool rated)
{
    m_currentGame = gameId;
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
        if (m_lobby->Windows().UserList())
            m_lobby->Windows().UserList()->EnableFindOpponent(false);
    } else if (kind == 1 && m_lobby->Windows().UserList()) {
        m_lobby->Windows().UserList()->EnableFindOpponent(true);
    }
    const bool free = !IsPlaying();
    if (m_lobby->Windows().GameList())
        m_lobby->Windows().GameList()->SetObservingAllowed(free);
    if (m_lobby->Windows().AdvertList())
        m_lobby->Windows().AdvertList()->SetAcceptingAllowed(free);
    EnableMenuItem(6030, IsObserving());
    for (int command : {6008, 6007, 6002})
        EnableMenuItem(command, IsPlaying());
    EnableMenuItem(6006, IsPlaying() && !(m_role & kRated));
}

// ---- a game record from the server ---------------------------------------------------------------------------

void COnlineGameView::RcvGameUpdate(GameState &state)
{
    const bool observed = state.mrig == MRIG_Observing;
    if (state.gid != m_currentGame) {
        if (IsPlaying())
            return;
        if (IsObserving() || IsObserveRequested()) {
            if (observed)
                return;
            // A game of the user's own begins while watching another.
            if (COnlineSender *client = GetOnlineClient())
                client->PartGameChannels(m_currentGame);
            SetCurrentGame(-1, 0, false);
        }
    } else if (IsObserveRequested()) {
        SetCurrentGame(-1, 0, false);
    }

    if (IsInGame()) {
        if (state.history.state == MoveHistory::kComplete) {
            ClearRequestMark(kDrawOffered);
            ClearRequestMark(kTakebackAsked);
            if (int(state.history.moves.size()) < m_model.GetMoveCurrent()) {
                // A takeback was made.
                GotoPly(int(state.history.moves.size()));
                m_model.StartClock(m_model.GetBoard().IsWhiteTurn());
            }
        } else if (state.history.state == MoveHistory::kExtended) {
            ClearRequestMark(kDrawOffered);
            ClearRequestMark(kTakebackAsked);
            const bool sliding = PendingFromOpponent() && Board() && Board()->IsAnimating();
            for (size_t i = size_t(m_model.GetMoveCurrent()); !sliding && i < state.history.moves.size(); ++i) {
                const PlayerSetup &mover = m_model.GetBoard().IsWhiteTurn() ? m_header.white : m_header.black;
                if (mover.isComputer == 0) {
                    DebugTrace("*WARNING, GOT MY OWN MOVE\n");
                    LeaveGameChannel();
                    return;
                }
                ChessMoveClass move;
                if (!MoveOfText(state.history.moves[i].move.c_str(), &move))
                    break;
                PlayRemoteMove(state.gid, move, ClockToMoveTime(state.history.moves[i].time));
                // A player's view adds the move when its slide ends.
                if (Board() && Board()->IsAnimating())
                    break;
            }
        }
        if (state.sop == SOP_Result) {
            for (const ResultOf &r : kResults)
                if (r.code == state.result_code) {
                    m_model.SetGameStatus(r.status);
                    ShowGameResult();
                    LeaveGameChannel(EndTextEntry(r.status));
                    break;
                }
        }
        return;
    }

    // A new game.
    if (state.sop == SOP_Result)
        return;
    if (!observed && m_lobby->Windows().Respond())
        m_lobby->AnswerPendingChallenge(false, 286);
    const bool playingWhite = state.mrig == MRIG_PlayingWhite;
    const bool playingBlack = state.mrig == MRIG_PlayingBlack;
    if (!observed)
        m_opponent = playingWhite ? state.ul_black : state.ul_white;
    const int minutes = std::max(state.tcontrol.base, 0) / 6000;
    const int seconds = std::max(state.tcontrol.increment, 0) / 100;
    auto setUp = [&](PlayerSetup &side, const std::string &name, int rating, bool local) {
        side = PlayerSetup();
        side.name = name;
        side.number = rating > 0 ? rating : 0;
        side.timeControlKind = minutes < 1 ? TimeNone : TimeFischer;
        side.timeValue1 = minutes;
        side.timeValue2 = seconds;
        side.avatar = local ? m_lobby->Avatar() : kDefaultAvatar;
        side.isComputer = local ? 0 : 2;
    };
    setUp(m_header.white, state.ul_white, state.rating_white, playingWhite && !observed);
    setUp(m_header.black, state.ul_black, state.rating_black, playingBlack && !observed);
    if (COnlineSender *client = GetOnlineClient()) {
        if (observed || playingWhite)
            client->GetUserExtendedData(state.ul_black, COnlineSession::kTagBlackProfile);
        if (observed || playingBlack)
            client->GetUserExtendedData(state.ul_white, COnlineSession::kTagWhiteProfile);
    }
    m_model.Reset();
    for (int white : {1, 0}) {
        const PlayerSetup &side = white ? m_header.white : m_header.black;
        m_model.SetTimeControl(white, {ETimeType(side.timeControlKind), side.timeValue1, side.timeValue2});
    }
    m_model.StartClock(1);
    AddRequestMark(kDrawClaimed);
    ClearRequestMark(kDrawClaimed);
    m_lobby->Windows().CloseCreateChallenge();
    if (state.history.state == MoveHistory::kComplete || state.history.state == MoveHistory::kExtended) {
        for (const MoveEntry &entry : state.history.moves) {
            HistoryMoveClass move;
            if (!MoveOfText(entry.move.c_str(), &move) || !m_model.IsMoveLegal(move)) {
                DebugTrace("*WARNING, GOT MOVE IN GAME STATE THAT IS ILLEGAL!\n");
                return;
            }
            move.SetMoveTime(ClockToMoveTime(entry.time));
            m_model.AddMove(move);
        }
    }
    if (MoveList())
        MoveList()->UpdateMoves();
    SetWhiteOnTop(m_header.black.isComputer == 0 ? 1 : 0);
    if (Board()) {
        if (Board()->GetOverlay())
            Board()->GetOverlay()->Reset();
        Board()->Refresh();
    }
    const PlayerSetup players[2] = {m_header.white, m_header.black};
    CreatePlayerPanels(&m_model, players, 0);
    for (CPlayerDlg *panel : {PlayerPanel1(), PlayerPanel2()}) {
        if (!panel)
            continue;
        if (m_session.IsGuest()) {
            panel->Player().avatar = kDefaultAvatar;
            panel->SetPlayer(&panel->Player());
        }
        panel->EnableKindButton(0);
        panel->EnableEditButton(0);
        panel->UpdatePlayer(CPlayerDlg::kUpdateClock | CPlayerDlg::kUpdateFrame | CPlayerDlg::kUpdateTexts);
        if (SidePanel())
            SidePanel()->RemoveButton(panel->Id());
    }
    if (CapturedView())
        CapturedView()->UpdateCaptured(&m_model);
    if (m_lobby->Windows().AdvertList())
        m_lobby->CancelOwnAdvertisements();
    SetCurrentGame(state.gid, observed ? 3 : 1, (state.cmask & CM_Rated) != 0);
    // The lobby's tabs cover the lower ranks: they wait on the side panel
    // while the game goes on.
    if (m_lobby->Windows().OnlineTabs() && m_lobby->Windows().OnlineTabs()->IsVisible()) {
        OnDialogClosed(kOnlineTabsId);
        m_tabsPutAway = true;
    }
    PlayViewSound("StartGame");
    AddStatusLine(observed ? 378 : 377);
    // A resumed game is adjourned no longer: the list is asked for again.
    if (!observed)
        SearchGames(kAdjournedGames);
}

void COnlineGameView::ShowGameResult()
{
    const int status = m_model.GetGameStatus();
    if (status == GameStatusInPlay)
        return;
    const int entry = EndTextEntry(status);
    if (entry >= 0 && Root())
        Root()->ShowMessageBox(nullptr, StringEntry(entry).c_str(), StringEntry(64).c_str(), CMessageBox::kOk, -1);
}

// ---- moves ---------------------------------------------------------------------------------------------------

int COnlineGameView::PersonToMove()
{
    const PlayerSetup &toMove = m_model.GetBoard().IsWhiteTurn() ? m_header.white : m_header.black;
    return toMove.isComputer == 0 ? 1 : 0;
}

void COnlineGameView::OnBoardEvent(const BoardEvent &e)
{
    if (e.kind == kBoardSquarePressed && Root())
        Root()->SetFocus(this);
}

void COnlineGameView::OnMoveAdded(int moverIsWhite)
{
    (void)moverIsWhite;
    // Going through a finished game moves no clock.
    if (!IsInGame() && !m_model.IsPaused())
        m_model.Pause(1);
}

void COnlineGameView::AfterMove(int fromOpponent)
{
    if (!fromOpponent)
        SendLocalMove();
}

void COnlineGameView::SendLocalMove()
{
    if (!IsPlaying())
        return;
    const int mover = m_model.GetBoard().IsWhiteTurn() ? 0 : 1; // the side that has just moved
    const PlayerSetup &side = mover ? m_header.white : m_header.black;
    const CGameTimer *timer = m_model.GetGameTimer();
    int time = 0;
    if (side.timeControlKind != TimeNone)
        time = timer->GetTimeLeft(mover, m_model.GetMoveCount(mover)) / 10 - side.timeValue2 * 100;
    else
        time = timer->GetTimeUsed(mover) / 10;
    SendMove(time, TextOfMove(m_pendingMove));
}

void COnlineGameView::PlayRemoteMove(int, const ChessMoveClass &move, int moveTime)
{
    // An observer's view plays the moves at once.
    PlayOpponentMove(move, moveTime, !IsObserving());
}

// ---- the clocks --------------------------------------------------------------------------------------------------

void COnlineGameView::CheckClocks()
{
    const EGameStatus status = m_model.GetGameStatus();
    const int white = m_model.GetBoard().IsWhiteTurn();
    const PlayerSetup &toMove = white ? m_header.white : m_header.black;
    if (status == GameStatusInPlay && toMove.isComputer == 0) {
        const int kind = toMove.timeControlKind;
        const CGameTimer *timer = m_model.GetGameTimer();
        if (kind != TimeNone && kind != TimeSecondsPerMove &&
            timer->GetTimeLeft(white, m_model.GetMoveCount(white)) < 1) {
            DebugTrace("ONLINE MSG: time ran out SEND R_Forfeit\n");
            m_model.SetGameStatus(white ? GameStatusWhiteOutOfTime : GameStatusBlackOutOfTime);
            SendGameRequest(R_Forfeit, GetTimeLeftToMove());
        }
    } else if (status >= GameStatusDrawMaterial && status <= GameStatusDraw50Moves && !IsRequestMarked(kDrawClaimed)) {
        DebugTrace("ONLINE MSG: calculated draw!\n");
        SendGameRequest(R_Draw, GetTimeLeftToMove());
        MarkRequest(kDrawClaimed, 0);
    }
}

// ---- draws, takebacks, resignation, leaving ------------------------------------------------------------------------

void COnlineGameView::OfferDraw()
{
    if (IsRequestMarked(kDrawOffered) || !IsPlaying())
        return;
    MarkRequest(kDrawOffered, 0);
    SendGameRequest(R_Draw, GetTimeLeftToMove());
}

void COnlineGameView::AskTakeback()
{
    if (IsRequestMarked(kTakebackAsked) || !IsPlaying())
        return;
    MarkRequest(kTakebackAsked, 0);
    const PlayerSetup &toMove = m_model.GetBoard().IsWhiteTurn() ? m_header.white : m_header.black;
    const int ply = m_model.GetMoveCurrent() - (toMove.isComputer == 0 ? 2 : 1);
    if (ply >= 0)
        if (COnlineSender *client = GetOnlineClient())
            client->RequestTakeback(m_currentGame, ply, "");
}

void COnlineGameView::Resign()
{
    if (IsPlaying())
        SendGameRequest(R_Resign, GetTimeLeftToMove());
}

void COnlineGameView::LeaveGameChannel(int statusEntry)
{
    COnlineSender *client = GetOnlineClient();
    if (IsPlaying() && client) {
        char line[64];
        std::snprintf(line, sizeof line, "part #GD%08d\n", m_currentGame);
        client->SendRawLine(line);
        m_session.Connection()->RemoveGame(m_currentGame);
        client->GetUserExtendedData(m_session.UserName(), COnlineSession::kTagOwnProfile);
        SearchGames(kAdjournedGames);
    } else if ((IsObserving() || IsObserveRequested()) && client) {
        client->PartGameChannels(m_currentGame);
    }
    for (PlayerSetup *side : {&m_header.white, &m_header.black}) {
        side->isComputer = 0;
        side->timeControlKind = TimeNone;
        side->timeValue1 = 1;
        side->timeValue2 = 0;
    }
    for (CPlayerDlg *panel : {PlayerPanel1(), PlayerPanel2()})
        if (panel) {
            panel->SetPlayer(panel->IsWhite() ? &m_header.white : &m_header.black);
            panel->UpdatePlayer(CPlayerDlg::kUpdateClock | CPlayerDlg::kUpdateFrame | CPlayerDlg::kUpdateTexts);
        }
    m_model.Pause(1);
    AddStatusLine(statusEntry >= 0 ? statusEntry : 376);
    SetCurrentGame(-1, 0, false);
    if (m_tabsPutAway && m_lobby->Windows().OnlineTabs() && !m_lobby->Windows().OnlineTabs()->IsVisible())
        ShowDialogAgain(kOnlineTabsId);
    m_tabsPutAway = false;
}

void COnlineGameView::StopObserving()
{
    if (!(IsObserving() || IsObserveRequested()) || !GetOnlineClient())
        return;
    LeaveGameChannel();
    m_model.Pause(1);
    ResetBoard();
}

// ---- going through the moves ---------------------------------------------------------------------------------------

int COnlineGameView::OnMoveListCommand(intptr_t value)
{
    if (IsInGame())
        return 0;
    const MoveListEvent e = MoveListEvent::Unpack(value);
    switch (e.kind) {
    case kMoveListBack: StepBack(); break;
    case kMoveListForward: StepForward(); break;
    case kMoveListEnd: GotoPly(m_model.GetMoveCount()); break;
    case kMoveListStart: GotoPly(0); break;
    case kMoveListGoToPly: GotoPly(e.ply); break;
    case kMoveListVariation: {
        const int p = m_model.GetMoveCurrent();
        const int count = p > 0 ? m_model.GetMoveListPointer()->GetPossibleMoves(p - 1) : 0;
        if (count >= 2) {
            StepBack();
            m_model.GetMoveListPointer()->SelectThread(p - 1, count - 1);
            StepForward();
        }
        break;
    }
    default: break;
    }
    return 1;
}

void COnlineGameView::GotoPly(int ply)
{
    if (ply < 0 || ply > m_model.GetMoveCount())
        return;
    while (m_model.GetMoveCurrent() > ply && m_model.Takeback()) {
    }
    while (m_model.GetMoveCurrent() < ply && m_model.Forward()) {
    }
    RefreshGameWindows();
}

void COnlineGameView::StepBack()
{
    if (m_model.GetMoveCurrent() > 0)
        GotoPly(m_model.GetMoveCurrent() - 1);
}

void COnlineGameView::StepForward()
{
    if (m_model.GetMoveCurrent() < m_model.GetMoveCount())
        GotoPly(m_model.GetMoveCurrent() + 1);
}
