// One engine game: starting and replacing the engine, reading its lines,
// the set-up sequence from the host's game, and the moves sent on.

#include "enginelink/EngineGame.h"

#include "app/AppLog.h"
#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "display/Display.h"
#include "enginelink/EngineControl.h"
#include "enginelink/Personality.h"
#include "platform/Paths.h"
#include "ui/Pane.h"

#include <algorithm>
#include <cstring>

namespace {

// The position differs from the usual start.
bool NonStandardStart(const CChessModel &model)
{
    if (!model.NonDefaultStartingPosition())
        return false;
    ChessBoardClass standard;
    standard.SetupInitialPosition();
    char initial[ChessNotateClass::kForsytheSize] = "", usual[ChessNotateClass::kForsytheSize] = "";
    ChessNotateClass::GenerateForsytheString(model.GetInitialBoard(), initial);
    ChessNotateClass::GenerateForsytheString(standard, usual);
    return std::strcmp(initial, usual) != 0;
}

// A time control with a clock. Without one the model's clock reads 0, and
// told "time 0" the engine would take its clock for run out and play its
// first guess, every move; its "level" gives it its time for a move then.
bool HasClock(int kind) { return kind >= TimeMovesInMinutes && kind <= TimeSecondsPerMove; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The same squares and the same promotion: the same move of a line.
bool SameMove(const ChessMoveClass &a, const ChessMoveClass &b)
{
    return a.GetFromSquare() == b.GetFromSquare() && a.GetToSquare() == b.GetToSquare() &&
           a.GetPiecePromotedTo() == b.GetPiecePromotedTo();
}

} // namespace

bool CEngineGame::IsThinkingLine(const char *line)
{
    if (!line)
        return false;
    if (std::strpbrk(line, ".~><") || std::strstr(line, "stat"))
        return true;
    // The engine marks its last line of a search "+" and a mate search's
    // lines with a blank: "12+ 34 ..." and " 5   9997 ...". A thinking line
    // by its form: the depth, one mark, a blank, the score.
    const char *p = line;
    while (*p == ' ')
        ++p;
    if (!IsDigit(*p))
        return false;
    while (IsDigit(*p))
        ++p;
    if (*p == '+')
        ++p;
    if (*p != ' ')
        return false;
    while (*p == ' ')
        ++p;
    if (*p == '-')
        ++p;
    return IsDigit(*p);
}

void CEngineGame::ControlDeleter::operator()(CEngineControl *control) const
{
    if (!control)
        return;
    if (CDisplay *display = control->Display())
        display->RemovePane(control);
    delete control;
}

CEngineGame::CEngineGame(IEngineGameHost *host) : m_host(host) {}

CEngineGame::~CEngineGame() = default;

CWinboard *CEngineGame::Link() const { return m_control ? m_control->GetWinboard() : nullptr; }

bool CEngineGame::IsSetUp() const { return m_control && m_setUp; }

bool CEngineGame::Serves(Run run) const
{
    if (!m_control || m_run != run)
        return false;
    return run != Run::kPlay || !m_setUp || !m_host || m_setUpKey == m_host->EngineGameKey();
}

bool CEngineGame::IsForceMode() const { return m_control && m_control->GetWinboard()->IsForceMode(); }

bool CEngineGame::IsAnalyzing() const { return m_control && m_control->GetWinboard()->IsAnalyzing(); }

const char *CEngineGame::FailureText(Failure failure)
{
    switch (failure) {
    case Failure::kNone: break;
    case Failure::kNotStarted: return "did not start";
    case Failure::kStopped: return "stopped";
    case Failure::kSilent: return "did not introduce itself";
    case Failure::kRefused: return "refused a move";
    case Failure::kIllegalMove: return "played a move that is not legal here";
    case Failure::kUnreadable: return "sent a move that cannot be read";
    }
    return "";
}

// ---- starting and stopping ----------------------------------------------------------------------------------

void CEngineGame::Configure(CDisplay *display, CPane *parent, int paneId, const std::string &programPath, int layer)
{
    m_display = display;
    m_parent = parent;
    m_paneId = paneId;
    m_programPath = programPath;
    m_layer = layer;
}

int CEngineGame::StartControl()
{
    Stop();
    if (m_programPath.empty()) {
        LogPrintf(kLogError, "CEngineGame, no engine is named in [App] Engine\n");
        return 0;
    }
    std::unique_ptr<CEngineControl, ControlDeleter> control(new CEngineControl(m_display, "DlgTest"));
    control->SetParent(m_parent);
    control->MoveTo(0, 0);
    if (m_layer)
        control->SetLayer(m_layer);
    if (!control->Create(m_programPath.c_str(), m_paneId)) {
        LogPrintf(kLogError, "CEngineGame, %s did not start\n", platform::ResolvePath(m_programPath).c_str());
        return 0;
    }
    if (m_display)
        m_display->AddPane(control.get());
    control->Show(0);
    control->GetWinboard()->ProtocolVersion();
    m_control = std::move(control);
    return 1;
}

int CEngineGame::Launch(Run run, int adviceSeconds)
{
    m_started = m_parent ? m_parent->Now() : 0;
    if (!StartControl())
        return 0;
    m_run = run;
    m_adviceSeconds = adviceSeconds;
    m_lastAdviceLine.clear();
    m_thinkingLines = 0;
    m_thinking = false;
    m_hasHint = false; // the engine before it expected it, in another game
    m_known.clear();
    m_plays = -1;
    m_persona.clear();
    m_level.clear();
    m_setUpKey.clear();
    m_posting = false;
    m_fence = 0;
    return 1;
}

int CEngineGame::Restart(Run run, int adviceSeconds)
{
    // The game asks anew after the session gave up: a new run of failures.
    TryAgain();
    if (Launch(run, adviceSeconds))
        return 1;
    // A start that fails is not tried again by itself: the game goes on
    // without an engine until it asks again (TryAgain), so a missing
    // program never costs a start on every frame.
    ++m_restartsInARow;
    m_failure = Failure::kNotStarted;
    GiveUp(IEngineGameHost::EngineLoss::kNotStarted);
    return 0;
}

void CEngineGame::GiveUp(IEngineGameHost::EngineLoss loss)
{
    Stop();
    m_gaveUp = true;
    if (loss == IEngineGameHost::EngineLoss::kGivenUp)
        LogPrintf(kLogError, "CEngineGame, %d engines failed in a row; the game goes on without one\n",
                  m_restartsInARow - 1);
    // A failed start is said on the first failure of a run and once more
    // at the limit, not on every new game that finds no engine.
    const bool say =
        loss == IEngineGameHost::EngineLoss::kGivenUp || m_restartsInARow == 1 || m_restartsInARow == kMaxRestarts;
    if (m_host && say)
        m_host->OnEngineLost(loss,
                             loss == IEngineGameHost::EngineLoss::kGivenUp ? m_restartsInARow - 1 : m_restartsInARow);
}

void CEngineGame::Stop()
{
    m_control.reset();
    m_setUp = false;
    m_thinking = false;
    m_run = Run::kPlay;
    m_known.clear();
    m_plays = -1;
    m_fence = 0;
}

void CEngineGame::Watch(std::uint32_t now)
{
    if (!m_control)
        return;
    // An engine that leaves a fence unanswered has stopped answering.
    const bool gone = m_control->GetWinboard()->EngineGone() != 0 || (m_fence != 0 && now - m_fenceSent > kHandshakeMs);
    const bool silent = !m_setUp && now - m_started > kHandshakeMs;
    if (!gone && !silent)
        return;
    // The player is told what this engine did, not what one before it did.
    m_failure = gone ? Failure::kStopped : Failure::kSilent;
    LogPrintf(kLogError, "CEngineGame, the engine %s; it is replaced\n", FailureText(m_failure));
    if (m_host)
        m_host->OnEngineReplacing();
    Stop();
    // Every engine that failed counts, those that did not even start too:
    // a replacement is tried until the limit, then the game goes on
    // without one and the player is told so.
    while (++m_restartsInARow <= kMaxRestarts) {
        if (Launch(Run::kPlay, 0)) {
            if (m_host)
                m_host->OnEngineLost(IEngineGameHost::EngineLoss::kReplaced, m_restartsInARow);
            return;
        }
        LogPrintf(kLogError, "CEngineGame, the replacement engine did not start (%d in a row)\n", m_restartsInARow);
        // Given up now, it was the replacement that failed.
        m_failure = Failure::kNotStarted;
    }
    GiveUp(IEngineGameHost::EngineLoss::kGivenUp);
}

// ---- lines --------------------------------------------------------------------------------------------------

void CEngineGame::PumpLines()
{
    const char *line = nullptr;
    // A line's handling may replace or end the engine: look again before
    // every line.
    while (m_control && m_control->GetLine(&line))
        HandleLine(line);
}

void CEngineGame::HandleLine(const char *line)
{
    if (!line || !m_control)
        return;
    ChessMoveClass move;
    std::uint32_t challenge = 0;
    switch (CWinboard::ReadReply(line, &move, &challenge)) {
    case CWinboard::kReplyUnreadableMove:
        LogPrintf(kLogError, "CEngineGame, the engine's move cannot be read: %.80s\n", line);
        if (m_run == Run::kPlay && m_host && m_host->EngineMoveAwaited())
            Replace(Failure::kUnreadable, line);
        break;
    case CWinboard::kReplyMove:
        // An engine that plays ends the run of failures.
        m_restartsInARow = 0;
        m_failure = Failure::kNone;
        m_linesForLastMove = m_thinkingLines;
        m_thinkingLines = 0;
        if (!m_host)
            break;
        if (m_run == Run::kHint)
            m_host->OnEngineHint(move);
        else if (m_run == Run::kAdvice)
            m_host->OnEngineAdvice(move, m_lastAdviceLine);
        else
            OnPlayMove(move);
        break;
    case CWinboard::kReplyHint:
        m_hint = HistoryMoveClass(move);
        m_hasHint = true;
        break;
    case CWinboard::kReplyUnreadableHint:
        LogPrintf(kLogError, "CEngineGame, the engine's hint cannot be read: %.80s\n", line);
        break;
    case CWinboard::kReplyProtocol:
        // Whatever the engine sent before it read the fence has come.
        if (m_fence && CWinboard::IsFenceAnswer(line, m_fence)) {
            m_fence = 0;
            if (m_host)
                m_host->OnEngineSettled();
        }
        break;
    case CWinboard::kReplyHandshake: SetUp(challenge); break;
    case CWinboard::kReplyOther: OnOtherLine(line); break;
    }
}

void CEngineGame::OnPlayMove(const ChessMoveClass &move)
{
    CWinboard *link = Link();
    if (link->IsAnalyzing()) {
        LogPrintf(kLogError, "CEngineGame, the analysing engine moved (%s); the move is dropped\n",
                  CWinboard::MoveText(move).c_str());
        return;
    }
    // The engine's game holds its move from now on.
    Tell(move);
    if (!m_thinking) {
        // Made before the engine read our "force" (or a move an engine that
        // accepts a draw makes all the same): its game holds a move ours
        // does not, which it takes back at once.
        LogPrintf(kLogInfo, "CEngineGame, the engine moved unasked (%s); the move is taken back\n",
                  CWinboard::MoveText(move).c_str());
        Halt();
        link->Undo();
        Untell();
        return;
    }
    m_thinking = false;
    // The engine answers an offer before its move: one it let pass with
    // its move is declined without a word (and no longer shown).
    link->ClearDrawOffer();
    m_host->OnEngineMove(move);
}

void CEngineGame::Replace(Failure failure, const char *line)
{
    LogPrintf(kLogError, "CEngineGame, the engine %s (%.80s); a new engine takes over the game\n", FailureText(failure),
              line ? line : "");
    m_failure = failure;
    if (m_host)
        m_host->OnEngineReplacing();
    // An engine that keeps refusing the game (every new one the same) is
    // given up after the limit, as one that keeps dying is.
    if (++m_restartsInARow > kMaxRestarts) {
        GiveUp(IEngineGameHost::EngineLoss::kGivenUp);
        return;
    }
    if (!Launch(Run::kPlay, 0)) {
        m_failure = Failure::kNotStarted;
        GiveUp(IEngineGameHost::EngineLoss::kNotStarted);
    }
}

void CEngineGame::OnOtherLine(const char *line)
{
    CWinboard *link = Link();
    if (!link || !m_host)
        return;
    if (IsThinkingLine(line)) {
        if (m_run == Run::kAdvice) {
            m_lastAdviceLine = line;
        } else if (m_run == Run::kPlay) {
            ++m_thinkingLines;
            m_host->OnEngineThinking(line, Hint());
        }
        return;
    }
    if (std::strstr(line, "offer draw"))
        return;
    // Only an answer to the player's own offer counts.
    if (std::strstr(line, "accepted")) {
        if (link->IsDrawOffered()) {
            link->ClearDrawOffer();
            m_host->OnEngineDrawAnswer(true);
        }
        return;
    }
    if (std::strstr(line, "declined")) {
        if (link->IsDrawOffered()) {
            link->ClearDrawOffer();
            m_host->OnEngineDrawAnswer(false);
        }
        return;
    }
    // A move of ours the engine refuses: its game is not ours.
    if (m_run == Run::kPlay && std::strncmp(line, "Illegal move", 12) == 0)
        Replace(Failure::kRefused, line);
}

// ---- the set-up sequence ------------------------------------------------------------------------------------

void CEngineGame::SetUp(std::uint32_t challenge)
{
    if (!m_control || m_setUp || !m_host)
        return;
    m_setUp = true;
    CWinboard *link = m_control->GetWinboard();
    CChessModel &model = m_host->EngineModel();
    const EngineGamePolicy policy = m_host->EnginePolicy();
    const bool advice = m_run == Run::kAdvice, hint = m_run == Run::kHint;

    PlayerSetup w, b;
    m_host->EnginePlayers(&w, &b);
    if (!w.isComputer && !b.isComputer) {
        for (PlayerSetup *p : {&w, &b}) {
            p->timeControlKind = TimeSecondsPerMove;
            p->timeValue1 = 10000;
            p->timeValue2 = 0;
        }
    }
    // The engine at full strength (the settings' defaults) thinks for the
    // player, at a fixed time for the move: never as the opponent the game
    // is played against, who may be made weak.
    const CPersonality fullStrength;
    if (advice || hint) {
        w.name = "Grandmaster";
        w.isComputer = 1;
        w.timeControlKind = TimeSecondsPerMove;
        w.timeValue1 = advice ? std::max(m_adviceSeconds, 1) : kHintSeconds;
        w.timeValue2 = 0;
        b = w;
    }
    const int whiteToMove = model.GetBoard().IsWhiteTurn();
    const PlayerSetup &mover = whiteToMove ? w : b;
    const PlayerSetup &other = whiteToMove ? b : w;
    // The engine's own side: the one to move when it is the engine's, else
    // the other one (its time control, never the person's).
    const PlayerSetup &own = mover.isComputer || !other.isComputer ? mover : other;
    const std::string name = mover.isComputer ? mover.name : other.isComputer ? other.name : std::string();
    const CPersonality *personality = advice || hint ? &fullStrength : m_host->EnginePersonality(name);
    if (!personality)
        personality = &fullStrength;
    const bool anyEngine = w.isComputer || b.isComputer;

    m_setUpKey = m_host->EngineGameKey();
    m_known.clear();
    m_startWhite = model.GetInitialBoard().IsWhiteTurn() ? 1 : 0;
    link->SetTimeDelay();
    link->NewGame();
    m_plays = 0; // after "new" an engine plays black
    link->SetPersonality(personality, challenge);
    link->SetLevel(own);
    link->SetPonder(personality->easy || policy.neverPonder ? 0 : 1);
    link->SetLearning(policy.learning && personality->GetName() == "Grandmaster" && !advice && !hint && anyEngine ? 1
                                                                                                                  : 0);
    m_persona = name;
    m_level = CWinboard::LevelLine(own);
    m_posting = policy.post || advice;
    link->SetPost(m_posting ? 1 : 0);
    if (NonStandardStart(model))
        link->SetBoard(&model.GetInitialBoard());
    const int ply = model.GetMoveCurrent();
    const bool analyse = !anyEngine && policy.analyseWithoutEngine;
    if (ply > 0) {
        if (analyse) {
            link->Analyze();
        } else {
            link->Force();
            m_plays = -1;
        }
        for (int i = 1; i <= ply; ++i) {
            HistoryMoveClass move;
            if (!model.GetMove(move, i))
                break;
            link->SendMove(move);
            Tell(move);
        }
    }
    if (analyse) {
        if (!link->IsAnalyzing())
            link->Analyze();
    } else if (advice || hint) {
        link->Go();
        m_plays = whiteToMove;
    } else if (mover.isComputer && m_host->EngineMayStart()) {
        SendTime(whiteToMove);
        m_thinking = link->Go() > 0;
        m_plays = whiteToMove;
    } else if (m_plays == whiteToMove) {
        // Left playing the side to move ("new" makes it black, and a set-up
        // position may have black to move), the engine might take that
        // side's move for its own: it waits in force mode until told.
        link->Force();
        m_plays = -1;
    }
    m_host->OnEngineSetUp();
}

// ---- a game under way ---------------------------------------------------------------------------------------

int CEngineGame::SendTime(int white)
{
    CWinboard *link = Link();
    if (!link || !m_host)
        return 0;
    PlayerSetup w, b;
    m_host->EnginePlayers(&w, &b);
    const CChessModel &model = m_host->EngineModel();
    const PlayerSetup &side = white ? w : b;
    if (!side.isComputer || !HasClock(side.timeControlKind))
        return 0;
    // The game may stand a move behind the engine's (its move still
    // slides): the clock of the side asked for all the same.
    const int onMove = (model.GetBoard().IsWhiteTurn() != 0) == (white != 0) ? 1 : 0;
    return link->SetTime(0, model.GetTimeLeftInMS(onMove) / 10);
}

void CEngineGame::Tell(const ChessMoveClass &move) { m_known.push_back(move); }

void CEngineGame::Untell()
{
    if (!m_known.empty())
        m_known.pop_back();
}

void CEngineGame::Halt()
{
    CWinboard *link = Link();
    if (link && !link->IsAnalyzing() && !link->IsForceMode()) {
        link->Force();
        m_plays = -1;
    }
    m_thinking = false;
}

void CEngineGame::Think()
{
    CWinboard *link = Link();
    if (!link || link->IsAnalyzing() || !m_host)
        return;
    PlayerSetup w, b;
    m_host->EnginePlayers(&w, &b);
    // "go" has the engine play the side to move in its own game.
    const int whiteToMove = WhiteToMoveAfter(m_known.size());
    const PlayerSetup &mover = whiteToMove ? w : b;
    // One engine plays both sides: it becomes the side to move, with that
    // side's opponent ("easy" only for a name not in the list) and clock.
    if (w.isComputer && b.isComputer && m_run == Run::kPlay) {
        if (mover.name != m_persona) {
            const CPersonality *personality = m_host->EnginePersonality(mover.name);
            if (personality && personality->GetName() == mover.name) {
                link->SetPersonality(personality, 0);
                link->SetPonder(personality->easy ? 0 : 1);
            } else {
                link->SetPonder(0);
            }
            m_persona = mover.name;
        }
        if (CWinboard::LevelLine(mover) != m_level) {
            link->SetLevel(mover);
            m_level = CWinboard::LevelLine(mover);
        }
    }
    if (m_host->EnginePolicy().timeWithMove)
        SendTime(whiteToMove);
    m_thinking = link->Go() > 0;
    if (m_thinking)
        m_plays = whiteToMove;
}

void CEngineGame::Follow(const std::vector<ChessMoveClass> &line, Task task)
{
    CWinboard *link = Link();
    if (!link || !m_setUp || m_run != Run::kPlay || !m_host || m_fence)
        return;
    const bool analysing = link->IsAnalyzing();
    std::size_t common = 0;
    while (common < m_known.size() && common < line.size() && SameMove(m_known[common], line[common]))
        ++common;
    const bool same = common == m_known.size() && common == line.size();
    // The side to move at the end of the line.
    const int whiteAfter = WhiteToMoveAfter(line.size());
    if (task == Task::kThink && !analysing && !m_thinking && !link->IsForceMode() && common == m_known.size() &&
        line.size() == common + 1 && m_plays == whiteAfter) {
        // The person's move, which the engine waiting for it answers.
        if (m_host->EnginePolicy().timeWithMove)
            SendTime(whiteAfter);
        link->SendMove(line.back());
        Tell(line.back());
        m_thinkingLines = 0;
        m_thinking = true;
        return;
    }
    if (!analysing && (!same || task == Task::kHalt || (task != Task::kThink && m_thinking))) {
        const bool searched = m_thinking;
        Halt();
        if (searched) {
            // Its move may have crossed the "force": it comes before the
            // fence's answer, and nothing may reach its game before it.
            m_fence = ++m_fences;
            m_fenceSent = m_parent ? m_parent->Now() : 0;
            link->Fence(m_fence);
            return;
        }
    }
    if (!same) {
        while (m_known.size() > common) {
            link->Undo();
            m_known.pop_back();
        }
        for (std::size_t i = common; i < line.size(); ++i) {
            link->SendMove(line[i]);
            Tell(line[i]);
        }
        m_thinkingLines = 0;
    }
    if (task == Task::kThink && !m_thinking)
        Think();
}

void CEngineGame::MoveNow()
{
    CWinboard *link = Link();
    if (!link || link->IsAnalyzing())
        return;
    if (link->IsForceMode())
        Think();
    else
        link->MoveNow();
}

void CEngineGame::ThinkAbout(const ChessBoardClass &position)
{
    CWinboard *link = Link();
    if (!link)
        return;
    Halt();
    link->SetBoard(&position);
    m_known.clear();
    m_startWhite = position.IsWhiteTurn() ? 1 : 0;
    Think();
}

void CEngineGame::StopPosting()
{
    if (CWinboard *link = Link())
        link->SetPost(0);
    m_posting = false;
}

void CEngineGame::KeepDrawOffer(bool standing)
{
    CWinboard *link = Link();
    if (!standing || !link || !m_setUp || m_run != Run::kPlay || link->IsAnalyzing() || link->IsDrawOffered())
        return;
    link->OfferDraw();
}
