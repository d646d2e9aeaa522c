// The adventure's game challenge: building the view from a challenge, the
// player's colour, the opponent, the moves, the judging after every move,
// the result, and the engine's side. The artifacts are in
// ChessGameViewArtifacts.cpp.

#include "views/ChessGameView.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "board/BoardOverlay.h"
#include "board/MoveList.h"
#include "chess/ChessNotate.h"
#include "display/Display.h"
#include "enginelink/EngineControl.h"
#include "enginelink/Winboard.h"
#include "platform/Audio.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "scenario/Artifact.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeProgress.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/MessageBox.h"
#include "views/ArtifactControl.h"
#include "views/BoardEdit.h"
#include "views/PlayerDlg.h"
#include "views/screens/ChooseScreen.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr unsigned kMoveSoundFlags = platform::SND_ASYNC | platform::SND_NODEFAULT | platform::SND_NOSTOP |
                                     platform::SND_NOWAIT | platform::SND_FILENAME;

const char *Entry(int n)
{
    const char *text = n >= 0 ? CDisplay::GetString(n) : nullptr;
    return text ? text : "";
}

} // namespace

CChessGameView::CChessGameView(CDisplay *display) : CPlayedGameView(display), CArtifactPlay(this)
{
    SetType(kPaneChessGameView);
    SetId(kViewId);
    ForgetPendingMove();
    for (PlayerSetup *player : {&m_header.white, &m_header.black}) {
        player->name = "Player";
        player->secondText.clear();
        player->number = 0;
        player->avatar = "Avatar11";
        player->isComputer = 0;
        player->timeControlKind = TimeSecondsPerMove;
        player->timeValue1 = 1;
        player->timeValue2 = 0;
    }
    m_header.site = "Vornal Chess";
    m_header.result = "None";
    m_header.saveMode = 0;
}

CChessGameView::~CChessGameView()
{
    // The engine first, so that nothing it says reaches a half-gone view.
    m_engineGame.Stop();
}

// ---- creation -----------------------------------------------------------------------------------------------

int CChessGameView::Create(ScenarioClass *scenario, ChallengeClass *challenge, CIniFile *locationIni)
{
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    auto *game = dynamic_cast<GameChallengeClass *>(challenge);
    if (!scenario || !game) {
        LogPrintf(kLogError, "CChessGameView::Create, %s\n",
                  scenario ? "the challenge is no game challenge" : "no scenario");
        return 0;
    }
    // 1. Only the factory opponents play in the adventure.
    m_personalities.Reload(app, nullptr);
    // 2. The start position: the challenge's pieces and the player's retinue.
    m_scenario = scenario;
    m_challenge = game;
    m_retinue = &scenario->GetPlayerInventory();
    m_model.Reset();
    m_startBoard.SetupInitialPosition();
    const char *reason = nullptr;
    ChessBoardClass start;
    if (!game->SetUpBoard(start, *m_retinue, &reason) || !BoardEditClass::IsPlayable(start, &reason)) {
        LogPrintf(kLogError, "CChessGameView::Create, the challenge %s cannot start: %s\n",
                  game->GetNickname() ? game->GetNickname() : "?", reason ? reason : "its position is not playable");
        return 0;
    }
    m_startBoard = start;
    m_model.Reset(m_startBoard);

    // 3-4. The room (the location's backdrop) and the windows.
    MoveTo(0, 0);
    if (display)
        SetPaneSize(display->Width(), display->Height());
    // The board turned for a player with black (a player who chooses his
    // colour sees it turned once he has).
    const int colour = game->GetHumanColor();
    m_playerSide = colour == chess::kWhite || colour == chess::kBlack ? colour : 0;
    BuildRoom(kSection, &m_model, scenario, locationIni, kDefaultBackdrop, m_playerSide);
    Windows().CreateArtifactControl(scenario);
    CreateChallengeBox(scenario);
    LoadMusic(scenario, locationIni);

    // 5-7. The opponent.
    if (m_playerSide) {
        SetupOpponent(m_playerSide == chess::kWhite);
    } else {
        m_answered = 0;
        ShowSideQuestion();
    }
    PlayViewSound("StartGame");
    return Board() ? 1 : 0;
}

void CChessGameView::ShowSideQuestion()
{
    CRootPane *root = Root();
    if (!root || !root->ShowMessageBox(this, Entry(kSideQuestionEntry), Entry(kSideCaptionEntry), CMessageBox::kYesNo,
                                       kSideQuestionEvent))
        return;
    auto *box = dynamic_cast<CMessageBox *>(root->MessageBoxPane());
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    if (!box || !app)
        return;
    box->ResizeBy(0, 20);
    const struct {
        int id;
        const char *section;
    } sides[] = {{IDYES, "SideWhite"}, {IDNO, "SideBlack"}};
    for (const auto &side : sides) {
        CPane *old = box->GetControl(side.id);
        if (!old)
            continue;
        const int x = old->X() + 20, y = old->Y();
        box->RemoveControl(side.id, 1);
        auto button = std::make_unique<CButton>(Display(), app, side.section);
        button->SetId(side.id);
        button->SetParent(box);
        button->MoveTo(x, y);
        button->SetLayer(kLayerActivating);
        box->InsertControl(button.release(), side.id, CDialog::kKindButton, 0); // the box deletes its controls
    }
}

void CChessGameView::OnSideChosen(int side)
{
    m_playerSide = side == chess::kBlack ? chess::kBlack : chess::kWhite;
    m_answered = 1;
    // The player moves first in either colour.
    ChessBoardClass board = m_model.GetBoard();
    board.SetColorToMove(static_cast<unsigned char>(m_playerSide));
    m_model.Reset(board);
    m_startBoard = board;
    SetupOpponent(m_playerSide == chess::kWhite);
    SetWhiteOnTop(m_playerSide == chess::kBlack);
    if (Board())
        Board()->Refresh();
}

void CChessGameView::SetupOpponent(int playerIsWhite)
{
    CDisplay *display = Display();
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    // 1. The player's name, as the adventure's chooser wrote it.
    const std::string name = CChooseScreen::ReadPlayerName(user);
    // 2-3. Who is the engine, and the clocks.
    m_header.white.isComputer = playerIsWhite ? 0 : 1;
    m_header.black.isComputer = playerIsWhite ? 1 : 0;
    m_header.white.timeControlKind = m_challenge ? m_challenge->GetTimeControlType(1) : TimeNone;
    m_header.white.timeValue1 = m_challenge ? m_challenge->GetTimeControlValue1(1) : 0;
    m_header.white.timeValue2 = m_challenge ? m_challenge->GetTimeControlValue2(1) : 0;
    m_header.black.timeControlKind = m_challenge ? m_challenge->GetTimeControlType(2) : TimeNone;
    m_header.black.timeValue1 = m_challenge ? m_challenge->GetTimeControlValue1(2) : 0;
    m_header.black.timeValue2 = m_challenge ? m_challenge->GetTimeControlValue2(2) : 0;
    // 4. The opponent by the challenge's personality key.
    const char *key = m_challenge ? m_challenge->GetPersonality() : nullptr;
    CPersonality *personality = key ? m_personalities.FindByKey(key) : nullptr;
    if (!personality) {
        if (key)
            LogPrintf(kLogWarning, "CChessGameView, no opponent %s; the first of the list plays\n", key);
        personality = m_personalities.GetAt(0);
    }
    if (personality)
        m_personality = *personality;
    // 5-6. Names and avatars.
    const std::string gender = user ? user->GetString(kSection, "Gender", "Male") : "Male";
    const std::string avatar = !gender.empty() && (gender[0] == 'f' || gender[0] == 'F') ? "Avatar10" : "Avatar9";
    PlayerSetup &human = playerIsWhite ? m_header.white : m_header.black;
    PlayerSetup &engine = playerIsWhite ? m_header.black : m_header.white;
    human.name = name;
    human.avatar = avatar;
    engine.name = personality ? personality->GetName() : "";
    engine.avatar = personality ? personality->GetAvatar() : avatar;
    m_model.SetTimeControl(
        1, {ETimeType(m_header.white.timeControlKind), m_header.white.timeValue1, m_header.white.timeValue2});
    m_model.SetTimeControl(
        0, {ETimeType(m_header.black.timeControlKind), m_header.black.timeValue1, m_header.black.timeValue2});
    // 7-8. The player panels: no editing, no kinds, the opponent's panel
    // only for a final boss.
    const PlayerSetup players[2] = {m_header.white, m_header.black};
    Windows().CreatePlayerPanels(&m_model, players, playerIsWhite);
    const int boss = m_challenge && m_challenge->IsFinalBoss();
    for (CPlayerDlg *panel : {PlayerPanel1(), PlayerPanel2()}) {
        if (!panel)
            continue;
        panel->ApplyEdits();
        panel->SetPlayer(panel->IsWhite() ? &m_header.white : &m_header.black);
        panel->Show(!panel->Player().isComputer || boss ? 1 : 0);
        panel->RemoveControl(CPlayerDlg::kComputerButtonId, 1);
        panel->RemoveControl(CPlayerDlg::kHumanButtonId, 1);
        panel->ShowNumberField(0);
        if (SidePanel())
            SidePanel()->RemoveButton(panel->Id());
        panel->EnableEditButton(0);
        panel->UpdatePlayer(CPlayerDlg::kUpdateAll);
    }
    // 9. The engine, for the battle as it starts now.
    ++m_battle;
    m_engineGame.TryAgain();
    KeepBattleInStep();
}

// ---- events ---------------------------------------------------------------------------------------------------

int CChessGameView::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.wParam == kArtifactControlId && !SetupControl()) {
        const int index = int(event.lParam);
        if (index == PendingArtifact()) {
            EndArtifactMode(1, 1);
            KeepBattleInStep();
            return 1;
        }
        if (!HumanToMove() || IsDecided() || !m_answered) {
            if (Root())
                Root()->ShowMessageBox(this, Entry(kEngineBusyEntry), nullptr, CMessageBox::kOk,
                                       CMessageBox::kNoNotify);
            return 1;
        }
        SelectArtifact(index, m_playerSide);
        KeepBattleInStep();
        return 1;
    }
    if (event.message == kSideQuestionEvent) {
        if (!m_answered)
            OnSideChosen(event.lParam == IDYES ? chess::kWhite : chess::kBlack);
        return 1;
    }
    return CTacticalView::ReceiveEvent(event);
}

void CChessGameView::AskToLeave()
{
    if (!Bar().AskToLeave(kExitQuestionId))
        return; // another box is open: nothing was asked, nothing stands
    m_leaveAsked = true;
    KeepBattleInStep();
}

int CChessGameView::OnChar(int code, intptr_t data)
{
    if ((code & 0xFF) == platform::VK_ESCAPE)
        return EscapeToLeave();
    return CTacticalView::OnChar(code, data);
}

void CChessGameView::OnLeaveAnswered(bool yes)
{
    // Yes: the challenge is given up and the view goes, the battle still
    // standing. No: it goes on as it stood.
    if (yes) {
        ReportToParent(0);
        return;
    }
    m_leaveAsked = false;
    KeepBattleInStep();
}

int CChessGameView::HumanToMove()
{
    return m_playerSide && m_model.GetBoard().GetColorToMove() == m_playerSide ? 1 : 0;
}

int CChessGameView::IsDecided()
{
    const int status = m_model.GetGameStatus();
    return status != GameStatusInPlay && status != GameStatusNotComputed ? 1 : 0;
}

// ---- moves ----------------------------------------------------------------------------------------------------

void CChessGameView::OnBoardEvent(const BoardEvent &e)
{
    switch (e.kind) {
    case kBoardPieceDropped: EndArtifactMode(1, 1); break;
    case kBoardMoveAnimated:
    case kBoardSquarePressed: break;
    default:
        // A square picked while an artifact waits for its target.
        if (PendingArtifact() != -1 && !m_befuddleArmed)
            OnArtifactTarget(e.fromRow * 8 + e.fromCol, m_playerSide);
        break;
    }
    KeepBattleInStep();
}

void CChessGameView::AfterMove(int fromOpponent)
{
    CheckGameOver();
    SendMoveToEngine(fromOpponent);
}

void CChessGameView::PlayMoveSound(const char *key)
{
    if (Display())
        Display()->PlaySound(key, kMoveSoundFlags);
}

void CChessGameView::OnMoveAdded(int moverIsWhite)
{
    (void)moverIsWhite;
    m_engineGame.ClearHint();
    // The clocks run from the first move on; a move ends the Sandglass's
    // hold (it is used on the player's turn, so this is his move).
    m_clocksStarted = true;
    m_clocksHeld = false;
}

void CChessGameView::OnEngineMove(const ChessMoveClass &move) { AcceptEngineMove(move); }

// ---- judging ----------------------------------------------------------------------------------------------------

int CChessGameView::EvaluateChallenge(int *passed, int *ended, int attempted, int repetition, int fiftyMoves)
{
    ChallengeProgressClass progress;
    progress.FillFromGame(m_model, m_header.white.isComputer, repetition, fiftyMoves, attempted);
    const int verdict = m_challenge ? m_challenge->Evaluate(progress) : 0;
    if (passed)
        *passed = IsChallengePassed(verdict) ? 1 : 0;
    if (ended)
        *ended = verdict != 0 ? 1 : 0;
    return verdict;
}

int CChessGameView::CheckGameOver()
{
    const int status = m_model.GetGameStatus();
    int passed = 0, ended = 0;
    const int verdict =
        EvaluateChallenge(&passed, &ended, 0, status == GameStatusDrawRepetition, status == GameStatusDraw50Moves);
    m_lastVerdict = verdict;
    if (ended) {
        m_model.SetGameStatus(GameStatusAdventureEnded);
        m_engineGame.Stop();
        const char *text =
            verdict >= ChallengeFinished && verdict <= ChallengePlayerMated ? Entry(kResultTextBase + verdict) : "";
        LogPrintf(kLogInfo, "CChessGameView, the challenge %s ends with verdict %d (%s)\n",
                  m_challenge && m_challenge->GetNickname() ? m_challenge->GetNickname() : "?", verdict,
                  passed ? "passed" : "failed");
        Music().StartResult(passed);
        ShowChallengeResult(passed, text);
        return 1;
    }
    if (status == GameStatusInPlay || status == GameStatusNotComputed)
        return 0;
    // The game ended by the rules and the challenge said nothing: the
    // player passes when the player's side won.
    const int white = m_playerSide == chess::kWhite;
    const int won =
        white
            ? status == GameStatusBlackMated || status == GameStatusBlackOutOfTime || status == GameStatusBlackResigned
            : status == GameStatusWhiteMated || status == GameStatusWhiteOutOfTime || status == GameStatusWhiteResigned;
    LogPrintf(kLogInfo, "CChessGameView, the game ends with status %d without a verdict (%s)\n", status,
              won ? "passed" : "failed");
    Music().StartResult(won);
    ShowChallengeResult(won, Entry(EndTextEntry(status)));
    return 1;
}

// ---- the clock --------------------------------------------------------------------------------------------------

int CChessGameView::OnTimer(const PaneEvent &event)
{
    YieldToEngine(m_engineGame.IsSetUp() && !HumanToMove() && !IsDecided() && !m_engineGame.IsForceMode());
    // A battle standing under the leave question has its flag looked at
    // once it goes on again.
    if (m_model.GetGameStatus() == GameStatusInPlay && HumanToMove() && !m_leaveAsked) {
        const int white = m_playerSide == chess::kWhite;
        const int kind = white ? m_header.white.timeControlKind : m_header.black.timeControlKind;
        if (kind != TimeNone && kind != TimeSecondsPerMove &&
            m_model.GetGameTimer()->GetTimeLeft(white, m_model.GetMoveCount(white)) < 1) {
            m_model.SetGameStatus(white ? GameStatusWhiteOutOfTime : GameStatusBlackOutOfTime);
            CheckGameOver();
        }
    }
    if (!IsDecided())
        m_engineGame.Watch(Now());
    KeepBattleInStep();
    ShowHintWhenFree();
    return CTacticalView::OnTimer(event);
}

// ---- the engine game ------------------------------------------------------------------------------------------

int CChessGameView::OnEngineOutput(intptr_t)
{
    m_engineGame.PumpLines();
    return 0;
}

void CChessGameView::OnEngineLost(EngineLoss loss, int inARow)
{
    // An engine lost during the challenge is said; one that never started
    // leaves the board to the player, as a challenge without an engine does.
    if (loss == EngineLoss::kNotStarted)
        return;
    const std::string text = EngineLossText(loss, inARow, m_engineGame.LastFailure());
    if (Root())
        Root()->ShowMessageBox(this, text.c_str(), nullptr, CMessageBox::kOk, CMessageBox::kNoNotify);
}

// ---- the engine game's host ----------------------------------------------------------------------------------

CChessModel &CChessGameView::EngineModel() { return m_model; }

void CChessGameView::EnginePlayers(PlayerSetup *white, PlayerSetup *black)
{
    *white = m_header.white;
    *black = m_header.black;
}

const CPersonality *CChessGameView::EnginePersonality(const std::string &name)
{
    CPersonality *personality = name.empty() ? nullptr : m_personalities.FindByName(name.c_str());
    return personality ? personality : m_personalities.GetAt(0);
}

EngineGamePolicy CChessGameView::EnginePolicy()
{
    // The engine is told its clock before each of its moves, or it would
    // share out the clock it had at the start for the whole game.
    EngineGamePolicy policy;
    policy.timeWithMove = true;
    return policy;
}

bool CChessGameView::EngineMoveAwaited() { return !HumanToMove() && !IsDecided(); }

bool CChessGameView::EngineMayStart() { return DecideStep().mode == GameStep::Mode::kThink; }

std::string CChessGameView::EngineGameKey()
{
    // The battle's start: every new start (the colour chosen, a board edit,
    // which starts a game of no moves from the edited position) counts.
    return std::to_string(m_battle) + "|" + std::to_string(m_playerSide);
}

int CChessGameView::SendMoveToEngine(int fromEngine)
{
    // Befuddled, the opponent does not think: a random move is played for
    // it, which its engine is given as it is given the player's.
    if (!fromEngine && m_befuddleArmed && !HumanToMove() && !IsDecided()) {
        const int index = PendingArtifact();
        if (ApplyBefuddle(0))
            ConsumeArtifact(index);
    }
    KeepBattleInStep();
    return 1;
}

void CChessGameView::OnOpponentMoveIllegal()
{
    m_engineGame.Replace(CEngineGame::Failure::kIllegalMove, CWinboard::MoveText(PendingMove()).c_str());
    KeepBattleInStep();
}

// ---- the one place that decides ------------------------------------------------------------------------------

std::string CChessGameView::HintKey()
{
    char fen[ChessNotateClass::kForsytheSize] = "";
    ChessNotateClass::GenerateForsytheString(m_model.GetBoard(), fen);
    return EngineGameKey() + "|" + std::to_string(m_model.GetMoveCurrent()) + "|" + fen;
}

BattleStepInput CChessGameView::ReadBattle()
{
    BattleStepInput in;
    // An opponent's move still sliding is made: the player is to move.
    const bool sliding = PendingFromOpponent() != 0;
    in.answered = m_answered && m_playerSide;
    in.ended = m_model.GetGameStatus() == GameStatusAdventureEnded;
    in.decided = IsDecided();
    in.personToMove = sliding || HumanToMove();
    in.befuddled = m_befuddleArmed != 0;
    in.hintAsked = HintAsked() && !m_hint.answered;
    const CEngineGame &engine = m_engineGame;
    in.hintTakesTime = in.hintAsked && engine.IsHintRun() && m_hintRunKey == m_hint.key &&
                       Now() - engine.RunStarted() >= kHintNoticeMs;
    in.playerToMove = HumanToMove() != 0;
    in.clocksStarted = m_clocksStarted;
    in.clocksHeld = m_clocksHeld;
    in.held = m_leaveAsked;
    in.engineThinks = engine.CurrentRun() == CEngineGame::Run::kPlay && engine.IsThinking();
    in.engineRuns = engine.Control() != nullptr;
    in.engineRun = in.engineRuns ? RunOf(engine.CurrentRun()) : GameStep::Run::kNone;
    in.engineSetUp = engine.IsSetUp();
    // A hint engine searches the position it was started for; a playing
    // one set up for another start of the battle does not fit it (one not
    // set up yet is set up from the battle as it stands).
    in.engineFits =
        engine.IsHintRun() ? m_hintRunKey == m_hint.key : !engine.IsSetUp() || engine.SetUpKey() == EngineGameKey();
    return in;
}

void CChessGameView::KeepEngineRun(const BattleStep &step)
{
    // The decision says when the engine that runs is replaced (another run,
    // or one that does not fit the battle: ReadBattle).
    if (CPlayedGameView::KeepEngineRun(m_engineGame, step.run, !step.replacesEngine) &&
        step.run == GameStep::Run::kHint)
        m_hintRunKey = m_hint.key;
}

void CChessGameView::KeepBattleInStep()
{
    KeepInStep([this] {
        if (m_hint.asked && m_hint.key != HintKey())
            DropHint("its position went");
        else if (m_hint.asked && IsDecided())
            DropHint("the game was decided");
        else if (m_hint.asked && !m_hint.answered && m_engineGame.GaveUp())
            DropHint("no engine could be started for it");
        const BattleStep step = DecideStep();
        // The clock first: an engine replaced next ends, and the new one
        // starts, on clocks that stand.
        m_model.RunClock(step.clockRuns);
        KeepEngineRun(step);
        if (m_engineGame.IsSetUp() && m_engineGame.CurrentRun() == CEngineGame::Run::kPlay)
            m_engineGame.Follow(LineShown(), TaskOf(step.mode));
        // And once the engine was told what it was to be told: the
        // opponent's runs from its "go" (its time was told with it).
        m_model.RunClock(DecideStep().clockRuns);
        ShowHintNotice(step.hintNotice);
    });
}

void CChessGameView::AskHint(int index)
{
    if (!HumanToMove() || IsDecided() || PendingFromOpponent())
        return;
    const std::string key = HintKey();
    // One hint a position: the artifact that asked it first is spent for it.
    if (m_hint.asked && m_hint.key == key)
        return;
    m_hint = HintAsk{true, key, index, false, {}};
    m_engineGame.TryAgain();
    KeepBattleInStep();
}

void CChessGameView::DropHint(const char *why)
{
    LogPrintf(kLogInfo, "CChessGameView, the hint asked is dropped unseen: %s\n", why);
    const int artifact = m_hint.artifact;
    m_hint = HintAsk{};
    // The hint artifact waits no more; another artifact's mode stays.
    if (artifact >= 0 && PendingArtifact() == artifact)
        EndArtifactMode(1, 1);
}

void CChessGameView::OnEngineHint(const ChessMoveClass &move)
{
    if (!HintAsked() || m_hint.answered) {
        LogPrintf(kLogInfo, "CChessGameView, a hint for a position no longer shown is dropped\n");
        KeepBattleInStep();
        return;
    }
    m_hint.answered = true;
    m_hint.move = move;
    ShowHintWhenFree();
    // The hint run ends; a playing engine takes over.
    KeepBattleInStep();
}

void CChessGameView::ShowHintWhenFree()
{
    if (!m_hint.asked || !m_hint.answered)
        return;
    if (m_hint.key != HintKey()) {
        DropHint("its position went");
        return;
    }
    // A box the player has open (a question) is not covered: the hint waits.
    auto *open = Root() ? dynamic_cast<CMessageBox *>(Root()->MessageBoxPane()) : nullptr;
    if (open && !open->HasEnded())
        return;
    const HintAsk hint = m_hint;
    m_hint = HintAsk{};
    ShowHintArrow(hint.move);
    ChessMoveClass notated = hint.move;
    ChessBoardClass position = m_model.GetBoard();
    ChessNotateClass::Notate(ShortAlgebraicNotation, notated, position);
    char text[33] = "";
    notated.GetMoveString(text, sizeof text, ShortAlgebraicNotation, 0);
    const std::string message = std::string(Entry(kHintEntry)) + text + ".";
    ScenarioClass *scenario = ArtifactControl() ? ArtifactControl()->Scenario() : m_scenario;
    ArtifactClass *artifact = scenario && hint.artifact >= 0 ? scenario->GetArtifact(hint.artifact) : nullptr;
    const char *caption = artifact ? artifact->GetDisplayName() : nullptr;
    if (Root())
        Root()->ShowMessageBox(this, message.c_str(), caption ? caption : "", CMessageBox::kOk, CMessageBox::kNoNotify);
    if (artifact && artifact->GetType() == MoveHintArtifact)
        OnMoveHintShown(hint.artifact);
}
