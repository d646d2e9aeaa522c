// The engine's side of the single-player view: what it tells its engine
// game (the players, the opponent, the policy), what it does with what the
// engine says (moves, hints, advice, thinking lines, draw answers, a lost
// engine), and the one place that decides, from the game, what the engine
// is told, which clock runs and what the status line says.

#include "display/StringIds.h"
#include "views/SinglePlayerGameView.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "chess/ChessNotate.h"
#include "coaching/AdviceRequest.h"
#include "display/Display.h"
#include "display/StringTable.h"
#include "enginelink/EngineControl.h"
#include "enginelink/Winboard.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/MoveInfoPages.h"
#include "views/PlayerDlg.h"
#include "views/ThinkingDlg.h"

#include <cctype>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr int kAdviceThinkingEntry = IDS_TAB_THINKING;
constexpr int kDeclinedText = IDS_VIEW_DRAWDECLINED;
constexpr int kDeclinedCaption = IDS_VIEW_DRAWCAPTION;
constexpr int kSilentEntry = IDS_THINKING_SILENT;
constexpr int kSilentOpponentEntry = IDS_THINKING_SILENTOPPONENT;
constexpr char kAdviceBusy[] =
    "Advice unavailable while engine is thinking. Try the thinking tab, or wait until human turn to move";

} // namespace

// ---- the engine game's host ---------------------------------------------------------------------------------

CChessModel &CSinglePlayerGameView::EngineModel() { return m_model; }

void CSinglePlayerGameView::EnginePlayers(PlayerSetup *white, PlayerSetup *black)
{
    *white = m_header.white;
    *black = m_header.black;
}

const CPersonality *CSinglePlayerGameView::EnginePersonality(const std::string &name)
{
    CPersonality *personality = name.empty() ? nullptr : m_personalities.FindByName(name.c_str());
    return personality ? personality : m_personalities.GetAt(0);
}

EngineGamePolicy CSinglePlayerGameView::EnginePolicy()
{
    EngineGamePolicy policy;
    policy.learning = true;
    policy.post = MoveInfoWindow().IsThinkingShown();
    policy.analyseWithoutEngine = true;
    policy.timeWithMove = true;
    return policy;
}

bool CSinglePlayerGameView::EngineMoveAwaited() { return EngineToMove() && !IsDecided(); }

bool CSinglePlayerGameView::EngineMayStart() { return DecideStep().mode == GameStep::Mode::kThink; }

void CSinglePlayerGameView::OnEngineThinking(const char *line, const HistoryMoveClass *hint)
{
    // Lines still on their way after "nopost" are no longer wanted.
    if (!m_engineGame.IsPosting())
        return;
    if (MoveInfoWindow().ThinkingPage())
        MoveInfoWindow().ThinkingPage()->AddEngineLine(PositionAhead(), m_header, hint, line);
}

void CSinglePlayerGameView::NoteSilentEngine()
{
    CThinkingDlg *page = MoveInfoWindow().ThinkingPage();
    if (!page || !EnginePolicy().post || m_engineGame.LinesPostedForLastMove() > 0)
        return;
    // "easy" leaves out the lines of a search under a second, so at a short
    // clock such an opponent posts nothing at all.
    const PlayerSetup &mover = m_model.GetBoard().IsWhiteTurn() ? m_header.white : m_header.black;
    const CPersonality *opponent = m_personalities.FindByName(mover.name.c_str());
    if (opponent && opponent->easy)
        page->ShowNote(FillText(CDisplay::GetString(kSilentOpponentEntry), {mover.name}).c_str());
    else
        page->ShowNote(CDisplay::GetString(kSilentEntry));
}

void CSinglePlayerGameView::OnEngineDrawAnswer(bool accepted)
{
    // Only the answer to an offer that stands.
    if (!m_drawOffer.standing || m_drawOffer.accepted)
        return;
    if (accepted && m_hold.Holds()) {
        // The game the player left for a list or a dialog stands as it was:
        // the draw ends it once it goes on (a game in its place drops it).
        m_drawOffer.accepted = true;
        return;
    }
    m_drawOffer = DrawOffer{};
    if (accepted) {
        AgreeDraw();
        return;
    }
    UpdateStatusLine();
    if (Root())
        Root()->ShowMessageBox(nullptr, CDisplay::GetString(kDeclinedText), CDisplay::GetString(kDeclinedCaption),
                               CMessageBox::kOk, CMessageBox::kNoNotify);
}

void CSinglePlayerGameView::AgreeDraw()
{
    // Only in a game still going.
    if (!ShowGamePlayed())
        return;
    m_model.SetGameStatus(GameStatusDrawAgreed);
    EndGame();
    KeepGameInStep();
}

bool CSinglePlayerGameView::DrawOfferWithdrawn()
{
    return m_drawOffer.key != EngineGameKey() || m_model.GetMoveCurrent() < m_drawOffer.ply;
}

void CSinglePlayerGameView::OnHoldChanged()
{
    if (m_drawOffer.accepted && !m_hold.Holds()) {
        const bool withdrawn = DrawOfferWithdrawn();
        m_drawOffer = DrawOffer{};
        if (!withdrawn) {
            AgreeDraw();
            return;
        }
    }
    KeepGameInStep();
}

void CSinglePlayerGameView::OnEngineSetUp() { KeepGameInStep(); }

void CSinglePlayerGameView::OnEngineLost(EngineLoss loss, int inARow)
{
    TellPlayer(EngineLossText(loss, inARow, m_engineGame.LastFailure()));
    KeepGameInStep();
}

// ---- a committed move -------------------------------------------------------------------------------------

int CSinglePlayerGameView::SendMoveToEngine(int fromEngine)
{
    (void)fromEngine;
    // A move made behind the end of the line takes play up from there.
    m_playsOnHere = true;
    KeepGameInStep();
    return 1;
}

void CSinglePlayerGameView::OnOpponentMoveIllegal()
{
    m_engineGame.Replace(CEngineGame::Failure::kIllegalMove, CWinboard::MoveText(PendingMove()).c_str());
    KeepGameInStep();
}

// ---- the one place that decides ------------------------------------------------------------------------------

std::string CSinglePlayerGameView::EngineGameKey()
{
    // The game's number stands for its start: every new start position (a
    // new game, a loaded one, a set-up) counts a new game.
    std::string key = std::to_string(m_gameNumber);
    for (const PlayerSetup *p : {&m_header.white, &m_header.black})
        key += "|" + p->name + "," + std::to_string(p->isComputer) + "," + std::to_string(p->timeControlKind) + "," +
               std::to_string(p->timeValue1) + "," + std::to_string(p->timeValue2);
    return key;
}

std::string CSinglePlayerGameView::AskKey()
{
    char fen[ChessNotateClass::kForsytheSize] = "";
    ChessNotateClass::GenerateForsytheString(m_model.GetBoard(), fen);
    return EngineGameKey() + "|" + std::to_string(m_model.GetMoveCurrent()) + "|" + fen;
}

GameStepInput CSinglePlayerGameView::ReadGame()
{
    GameStepInput in;
    const ChessBoardClass &board = m_model.GetBoard();
    // The engine's moves still sliding (and one kept for after the slide)
    // are the engine's: the side after them is to move.
    const int ahead = (PendingFromOpponent() ? 1 : 0) + (KeptEngineMove() ? 1 : 0);
    in.paused = m_hold.UserPaused();
    in.dialog = m_hold.DialogHolds();
    in.editing = PlayerPanel1() && PlayerPanel1()->IsEditing();
    in.settingUp = m_hold.SetupHolds();
    in.away = m_hold.Away();
    in.behind = !m_model.IsAtEndOfMoveList() && !m_playsOnHere;
    in.sliding = ahead > 0;
    in.decided = IsDecided();
    in.whiteToMove = (board.IsWhiteTurn() != 0) != (ahead % 2 == 1);
    in.whiteIsEngine = IsEngine(1);
    in.blackIsEngine = IsEngine(0);
    in.thinkingPage = MoveInfoWindow().IsThinkingShown();
    // An ask answered wants no engine: its answer waits for the game to go on.
    in.ask = m_ask.kind != GameStepInput::Ask::kNone && !m_ask.answered && m_ask.key == AskKey()
                 ? m_ask.kind
                 : GameStepInput::Ask::kNone;
    const CEngineGame &engine = m_engineGame;
    in.engine = engine.GaveUp()     ? GameStepInput::Engine::kGone
                : !engine.Control() ? GameStepInput::Engine::kNone
                : !engine.IsSetUp() ? GameStepInput::Engine::kStarting
                                    : GameStepInput::Engine::kReady;
    in.engineRun = engine.Control() ? RunOf(engine.CurrentRun()) : GameStep::Run::kNone;
    in.engineFits = EngineFitsGame();
    in.hintTakesTime = engine.IsHintRun() && Now() - engine.RunStarted() >= kHintNoticeMs;
    in.anyMove = m_model.GetMoveCurrent() > 0;
    in.check = board.KingIsThreatened(board.GetColorToMove()) != 0;
    in.drawOffered = m_drawOffer.standing;
    return in;
}

bool CSinglePlayerGameView::EngineFitsGame()
{
    const CEngineGame &engine = m_engineGame;
    // One not set up yet is set up from the game as it stands.
    if (!engine.IsSetUp())
        return true;
    return engine.SetUpKey() == EngineGameKey() && (engine.IsPosting() || !EnginePolicy().post);
}

void CSinglePlayerGameView::KeepEngineRun(const GameStep &step)
{
    CEngineGame &engine = m_engineGame;
    // The decision says when the engine that runs is replaced (another run,
    // or a playing one that does not fit the game: EngineFitsGame); one
    // that posts lines no longer wanted is told to stop.
    CPlayedGameView::KeepEngineRun(engine, step.run, !step.replacesEngine, m_ask.seconds);
    if (engine.CurrentRun() == CEngineGame::Run::kPlay && engine.IsPosting() && !EnginePolicy().post)
        engine.StopPosting();
}

void CSinglePlayerGameView::BeforeNewEngine()
{
    // The new engine is set up from the game: a move of the old one still
    // sliding is played first, or it would be the old engine's alone.
    LandEngineMove();
}

void CSinglePlayerGameView::KeepGameInStep()
{
    const bool kept = KeepInStep([this] {
        // A new game, other players (Switch Sides, a changed opponent) or a
        // move taken back past the offer withdraw it.
        if (m_drawOffer.standing && DrawOfferWithdrawn())
            m_drawOffer = DrawOffer{};
        // A hint or advice asked for a position no longer shown, or for a
        // game decided meanwhile, is let go. A hold keeps it: it searches
        // on (or is asked again once the hold lets an engine run), and its
        // answer shows once the game goes on.
        if (m_ask.kind != GameStepInput::Ask::kNone && (m_ask.key != AskKey() || IsDecided()))
            m_ask = Ask{};
        const GameStep step = DecideStep();
        // The clock first: an engine replaced next ends, and the new one
        // starts, on clocks that stand.
        m_model.RunClock(step.clock != GameStep::Clock::kNone);
        KeepEngineRun(step);
        if (m_engineGame.IsSetUp() && m_engineGame.CurrentRun() == CEngineGame::Run::kPlay) {
            m_engineGame.Follow(LineShown(), TaskOf(step.mode));
            m_engineGame.KeepDrawOffer(m_drawOffer.standing && !m_drawOffer.accepted);
        }
    });
    if (!kept)
        return;
    if (m_ask.answered && GameGoesOn())
        ShowAnswer();
    UpdateStatusLine();
}

void CSinglePlayerGameView::ShowAnswer()
{
    const Ask ask = std::exchange(m_ask, Ask{});
    if (ask.kind == GameStepInput::Ask::kHint)
        ShowHint(ask.move);
    else if (ask.kind == GameStepInput::Ask::kAdvice)
        ShowAdvice(ask.move, ask.lastLine);
}

void CSinglePlayerGameView::KeepAnswer(GameStepInput::Ask kind, const ChessMoveClass &move, const std::string &lastLine)
{
    // Only the answer to the ask that stands (one for a position gone was
    // let go with it).
    if (m_ask.kind != kind || m_ask.answered) {
        LogPrintf(kLogInfo, "CSinglePlayerGameView, an answer nobody waits for is dropped\n");
        KeepGameInStep();
        return;
    }
    m_ask.answered = true;
    m_ask.move = move;
    m_ask.lastLine = lastLine;
    // Its engine gives way to the playing one; the answer shows now, or
    // once nothing holds the game.
    KeepGameInStep();
}

void CSinglePlayerGameView::AskHint()
{
    if (EngineToMove() || !GameGoesOn())
        return;
    UpdateInfoPane();
    m_ask = Ask{GameStepInput::Ask::kHint, 0, AskKey(), false, {}, {}};
    KeepGameInStep();
}

bool CSinglePlayerGameView::OfferDraw()
{
    // Only one engine can be offered a draw, by the person who plays it.
    if (m_drawOffer.standing || IsDecided() || IsEngine(1) == IsEngine(0) || m_engineGame.GaveUp())
        return false;
    m_drawOffer = DrawOffer{true, EngineGameKey(), m_model.GetMoveCurrent()};
    KeepGameInStep();
    return true;
}

void CSinglePlayerGameView::ForceMove()
{
    const GameStepInput in = ReadGame();
    if (!in.EngineToMove() || in.decided || in.Held() || m_engineGame.CurrentRun() != CEngineGame::Run::kPlay)
        return;
    // An engine that thinks is hurried ("?"); behind the end of the line
    // the game goes on from the position shown, and the halted engine is
    // set thinking there.
    if (m_engineGame.IsThinking()) {
        m_engineGame.MoveNow();
        return;
    }
    m_playsOnHere = true;
    KeepGameInStep();
}

int CSinglePlayerGameView::OnEngineOutput(intptr_t)
{
    m_engineGame.PumpLines();
    return 0;
}

// ---- hint, advice and thinking ----------------------------------------------------------------------------

void CSinglePlayerGameView::OnEngineHint(const ChessMoveClass &move)
{
    KeepAnswer(GameStepInput::Ask::kHint, move, {});
}

void CSinglePlayerGameView::ShowHint(const ChessMoveClass &move)
{
    ShowHintArrow(move);
    if (MoveInfo() && MoveInfoWindow().NltPage()) {
        ChessMoveClass notated = move;
        ChessBoardClass position = m_model.GetBoard();
        ChessNotateClass::Notate(ShortAlgebraicNotation, notated, position);
        char text[33] = "";
        notated.GetMoveString(text, sizeof text, ShortAlgebraicNotation, 0);
        MoveInfoWindow().SelectPage(kNltPageId);
        MoveInfoWindow().NltPage()->SetText(text);
    }
}

int CSinglePlayerGameView::OnAdviceRequest(int seconds)
{
    if (EngineToMove() && EngineControl() && !m_engineGame.IsForceMode()) {
        if (MoveInfoWindow().NltPage())
            MoveInfoWindow().NltPage()->SetText(kAdviceBusy);
        return 0;
    }
    if (!GameGoesOn())
        return 0;
    if (MoveInfoWindow().NltPage())
        MoveInfoWindow().NltPage()->SetText(CDisplay::GetString(kAdviceThinkingEntry));
    m_ask = Ask{GameStepInput::Ask::kAdvice, seconds, AskKey(), false, {}, {}};
    KeepGameInStep();
    return m_engineGame.IsAdviceRun() ? 1 : 0;
}

void CSinglePlayerGameView::OnEngineAdvice(const ChessMoveClass &move, const std::string &lastLine)
{
    KeepAnswer(GameStepInput::Ask::kAdvice, move, lastLine);
}

void CSinglePlayerGameView::ShowAdvice(const ChessMoveClass &move, const std::string &lastLine)
{
    char text[4096] = "";
    auto book = [this](CChessModel &line, int ply) {
        std::string comment;
        m_openingBook.Lookup(line, ply, nullptr, &comment, nullptr);
        return comment;
    };
    const int shown = WriteAdviceFromEngine(m_model, lastLine.c_str(), move, book, text, sizeof text);
    if (shown) {
        ShowTab(kNltPageId);
        if (MoveInfoWindow().NltPage())
            MoveInfoWindow().NltPage()->SetText(text);
    }
}

int CSinglePlayerGameView::ShowThinking(int show)
{
    // The thinking lines are wanted or not (the page came into sight or went
    // out of it, the window closed or brought back): an engine without them
    // is replaced, one that posts is told to stop, and two people at the
    // board have an analysis only while it shows. The game reads whether the
    // page is seen, the window shown on it (a page selected in a closed
    // window reports itself shown all the same).
    (void)show;
    KeepGameInStep();
    return 1;
}
