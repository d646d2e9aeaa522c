// One adventure challenge without the map (ChallengeRunner.h): the script,
// the player's place and inventory, the challenge's view, the player's
// moves from a list or a second engine, and the result in the log and the
// exit code.

#include "adventure/ChallengeRunner.h"

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "board/SetupControl.h"
#include "chess/ChessNotate.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "enginelink/PersonalityList.h"
#include "enginelink/Winboard.h"
#include "platform/Paths.h"
#include "platform/Window.h"
#include "scenario/Artifact.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "training/ChessDrillView.h"
#include "training/ChessProblemView.h"
#include "training/PuzzleView.h"
#include "training/TutorialView.h"
#include "ui/RootPane.h"
#include "ui/dialogs/Dialog.h"
#include "views/ChessGameView.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// "e2e4", "e7e8q" or "e7e8=Q": a move of the board's rows and columns.
bool ParseCoordinateMove(const std::string &text, ChessMoveClass *move)
{
    // Dashes and equals signs are dropped and letters lowered first, so "e7e8=Q" becomes "e7e8q"
    // and "E2-E4" becomes "e2e4" before the checks below.
    std::string t;
    for (char c : text)
        if (c != '=' && c != '-')
            t += char(std::tolower(static_cast<unsigned char>(c)));
    // Four characters name the two squares; a fifth has to be one of q, r, b, n. The form alone is
    // checked here, and legality is left to the caller or the view.
    if (t.size() < 4 || t.size() > 5 || t[0] < 'a' || t[0] > 'h' || t[2] < 'a' || t[2] > 'h' || t[1] < '1' ||
        t[1] > '8' || t[3] < '1' || t[3] > '8' || (t.size() == 5 && !std::strchr("qrbn", t[4])))
        return false;
    // The caller's move is written once the text has passed, so it is untouched when this returns
    // false.
    move->ZeroMoveData();
    ChessNotateClass::ConvSimpleStringToMove(t.c_str(), *move);
    return true;
}

} // namespace

CChallengeRunner::CChallengeRunner(CDisplay *display) : CPane(display) { SetId(kId); }

CChallengeRunner::~CChallengeRunner()
{
    // The engine goes before the view because EngineModel answers from the view's game. Both go
    // while the scenario the view was created with still exists.
    m_playerEngine.reset();
    m_view.reset();
}

std::unique_ptr<CChallengeRunner> CChallengeRunner::Start(CDisplay *display, const Options &options)
{
    if (!display)
        return nullptr;
    // The main screen's menus go out of the way first: a click into the
    // challenge's windows (the puzzle's palette) restacks the windows, and a
    // menu left on the screen would come to the front over the challenge
    // and take the player's next clicks.
    if (CRootPane *root = CRootPane::Of(display))
        for (CPane *pane : std::vector<CPane *>(root->TopLevel()))
            pane->Show(0);
    // The runner is returned even when Begin fails, so that the caller can still read its exit
    // code and outcome. Null comes back just for a missing display.
    auto runner = std::make_unique<CChallengeRunner>(display);
    display->AddPane(runner.get());
    if (!runner->Begin(options))
        runner->Quit();
    return runner;
}

int CChallengeRunner::Fail(const char *format, ...)
{
    // A longer reason is cut to 511 characters by vsnprintf, which still ends it with a zero.
    char text[512];
    va_list values;
    va_start(values, format);
    std::vsnprintf(text, sizeof text, format, values);
    va_end(values);
    LogPrintf(kLogError, "adventure challenge %s: not played: %s\n", m_options.challenge.c_str(), text);
    std::fprintf(stderr, "adventure challenge %s: not played: %s\n", m_options.challenge.c_str(), text);
    m_outcome = std::string("not played: ") + text;
    // The finished flag stops OnTick from playing on and Finish from replacing this outcome. The 0
    // returned lets callers write "return Fail(...)" in one step.
    m_exitCode = kNotPlayed;
    m_finished = 1;
    return 0;
}

int CChallengeRunner::Begin(const Options &options)
{
    // The options are copied first because Fail names the challenge from m_options, and the ticks
    // read the lists from there long after this call.
    m_options = options;
    CDisplay *display = Display();
    if (!display)
        return Fail("no display");
    // 1. The script, as the adventure reads it: loose in res\ or in an archive.
    // The name as given, else in the data folder as the adventure names its
    // chapters ("Adventure\Chapter1.txt" is "res\Adventure\Chapter1.txt").
    std::string script = options.script;
    // An absolute path is taken as it stands. The probe has its own stream, so the one given to
    // the parser below has not been opened yet.
    if (!platform::IsAbsolutePath(script)) {
        CMemTextFile probe(display->FileSet());
        if (!probe.Open(script.c_str()))
            script = display->AppBaseDirectory() + "\\" + script;
    }
    m_scenario = std::make_unique<ScenarioClass>();
    CMemTextFile stream(display->FileSet());
    ScenarioParserClass parser;
    // A code other than 0 means the parse failed. The scenario stays in m_scenario, but the run
    // ends here.
    if (const int code = parser.Parse(m_scenario.get(), &stream, script.c_str())) {
        const std::string error = std::to_string(code) + " " + parser.GetErrorText();
        return Fail("the script %s does not parse: %s", options.script.c_str(), error.c_str());
    }
    // 2. The challenge and the place it belongs to.
    m_challenge = m_scenario->FindChallenge(options.challenge.c_str());
    if (!m_challenge)
        return Fail("the script %s has no challenge %s", options.script.c_str(), options.challenge.c_str());
    LocationClass *location = m_challenge->GetLocation();
    if (!location)
        return Fail("the challenge has no location");
    // AcceptChallenge and FinishChallenge are passed no challenge, so the scenario's own state has
    // to carry it: the location's current challenge is set and the location entered before either
    // is called.
    location->currentChallenge = m_challenge;
    m_scenario->EnterLocation(location->GetIndex());
    // 3. What the player brings besides the script's inventory.
    InventoryClass &inventory = m_scenario->GetPlayerInventory();
    // The slots count from 1 in the order of the letters: K is 1, Q 2, R 3, B 4, N 5, P 6. "QRR"
    // thus adds one to slot 2 and two to slot 3, on top of what the script gave. Case does not
    // matter.
    for (char c : options.retinue) {
        const char *at = std::strchr("KQRBNP", std::toupper(static_cast<unsigned char>(c)));
        if (!at)
            return Fail("%s is no retinue", options.retinue.c_str());
        ++inventory.retinue[1 + (at - "KQRBNP")];
    }
    // GiveArtifacts, like OpenView below, has already gone through Fail when it returns 0, so the
    // reason is not given twice.
    if (!GiveArtifacts(options.artifacts))
        return 0;
    // 4. Accepted, and its view opened on the chapter's map INI.
    if (const char *map = m_scenario->GetMapFile())
        m_mapIni = display->LoadIni(map, display->AppBaseDirectory().c_str(), 0);
    // The inventory is complete by now, so the view opens on a player who already holds the added
    // pieces and artifacts. m_mapIni stays null when the script names no map file.
    m_scenario->AcceptChallenge();
    if (!OpenView(m_challenge))
        return 0;
    if (options.autoplay) {
        CIniFile *app = display->AppIni();
        // Without an application INI the engine path is empty.
        const std::string path = app ? app->GetStringN("App", "Engine", 0, "") : "";
        m_personalities.Reload(app, nullptr);
        const CPersonality *player = m_personalities.FindByName(options.player.c_str());
        if (!player)
            return Fail("%s is no factory opponent to play for the player", options.player.c_str());
        // A copy is taken so that the strength asked for can be set without changing the entry in
        // the list. EnginePersonality hands out this copy.
        m_playerPersonality = *player;
        if (options.playerStrength >= 0)
            m_playerPersonality.strength = options.playerStrength;
        // The cast is made here because the host is a private base: make_unique could not do the
        // conversion itself from outside the class.
        m_playerEngine = std::make_unique<CEngineGame>(static_cast<IEngineGameHost *>(this));
        m_playerEngine->Configure(display, this, kPlayerEngineId, path, 0);
        if (!m_playerEngine->Restart()) {
            // The pointer is cleared so that later tests of m_playerEngine see that there is no
            // engine.
            m_playerEngine.reset();
            return Fail("the engine that plays for the player did not start");
        }
    }
    // The log line gets a start position just for a view that is a chess game; otherwise this
    // stays empty and the line ends with the place.
    std::string start;
    if (auto *game = dynamic_cast<CChessGameView *>(m_view.get())) {
        char fen[ChessNotateClass::kForsytheSize] = "";
        ChessNotateClass::GenerateForsytheString(game->Model().GetBoard(), fen);
        start = std::string(" from ") + fen;
    }
    LogPrintf(kLogError, "adventure challenge %s: started at %s%s\n", options.challenge.c_str(),
              location->GetNickname() ? location->GetNickname() : "?", start.c_str());
    return 1;
}

int CChallengeRunner::GiveArtifacts(const std::vector<std::string> &names)
{
    for (const std::string &entry : names) {
        // "Lantern:2" splits into the name "Lantern" and the count 2. Without a colon the whole
        // entry is the name and the count is 1.
        const size_t colon = entry.find(':');
        const std::string name = entry.substr(0, colon);
        const int count = colon == std::string::npos ? 1 : std::atoi(entry.c_str() + colon + 1);
        ArtifactClass *artifact = m_scenario->FindArtifact(name.c_str());
        // atoi gives 0 for text that is no number, so "Lantern:x" is refused together with
        // "Lantern:0".
        if (!artifact || count < 1)
            return Fail("the script has no artifact %s", entry.c_str());
        InventoryClass &inventory = m_scenario->GetPlayerInventory();
        // The count is added, so a name listed twice, or one the script already gave, adds up.
        inventory.artifacts[artifact->GetIndex()] += count;
    }
    return 1;
}

int CChallengeRunner::OpenView(ChallengeClass *challenge)
{
    CDisplay *display = Display();
    int made = 0;
    // The kind selects the view class, and the casts of the drill and problem challenges rest on
    // it: a kind has to match the class of its challenge object.
    switch (challenge->GetKind()) {
    case GameChallengeKind: {
        auto *view = new CChessGameView(display);
        // m_view owns the view before Create runs, so a view that fails to be made is let go by
        // the single reset after the switch. The other cases follow the same order.
        m_view.reset(view);
        // The parent is set before Create because the view reports its result to it, and that
        // report reaches ReceiveEvent.
        view->SetParent(this);
        made = view->Create(m_scenario.get(), challenge, m_mapIni);
        break;
    }
    case DrillChallengeKind: {
        auto *view = new CChessDrillView(display);
        m_view.reset(view);
        view->SetParent(this);
        made = view->Create(m_scenario.get(), static_cast<DrillChallengeClass *>(challenge), m_mapIni);
        break;
    }
    case ProblemChallengeKind: {
        auto *view = new CChessProblemView(display);
        m_view.reset(view);
        view->SetParent(this);
        made = view->Create(m_scenario.get(), static_cast<ProblemChallengeClass *>(challenge), m_mapIni);
        break;
    }
    case PuzzleChallengeKind: {
        auto *view = new CPuzzleView(display);
        m_view.reset(view);
        view->SetParent(this);
        made = view->Create(m_scenario.get(), m_mapIni);
        break;
    }
    case TutorialChallengeKind: {
        auto *view = new CTutorialView(display);
        m_view.reset(view);
        view->SetParent(this);
        made = view->Create(m_scenario.get(), m_mapIni);
        break;
    }
    default:
        return Fail("challenges of kind %s have no view to play them in", std::to_string(challenge->GetKind()).c_str());
    }
    // The view joins the display after Create has succeeded; a failed one is dropped without
    // having been added.
    if (!made) {
        m_view.reset();
        return Fail("its view could not be made (the log says why)");
    }
    // Leaving gives the challenge up, and the program ends with it.
    m_view->Bar().SetExitQuestion("Give up this challenge? The program ends with it.");
    display->AddPane(m_view.get());
    return 1;
}

// ---- events -----------------------------------------------------------------------------------------------

int CChallengeRunner::ReceiveEvent(const PaneEvent &event)
{
    // The timer drives the whole run. A tick either waits, closes the result or takes the player's
    // next step.
    if (event.message == WM_TIMER) {
        OnTick();
        return 0;
    }
    if (event.message == UM_ENGINE_DATA) {
        // The notice carries the address of the pane it is meant for. One with another address, or
        // one that arrives after the engine is gone, is ignored.
        if (event.wParam == reinterpret_cast<intptr_t>(this) && m_playerEngine)
            m_playerEngine->PumpLines();
        return 0;
    }
    // A message equal to the view's id is the view's report that it is over; a wParam other than 0
    // means passed.
    if (m_view && event.message == m_view->Id()) {
        Finish(event.wParam ? 1 : 0);
        return 1;
    }
    return 0;
}

void CChallengeRunner::Draw(const DisplayRect &) {}

void CChallengeRunner::OnTick()
{
    // Ticks may still arrive after a failed start or after Finish has let the view go.
    if (!m_view || m_finished)
        return;
    // The result stays up a moment, then it is closed as the player would.
    if (CDialog *result = m_view->ResultDialog()) {
        // Zero stands for "not shown yet", so a clock that reads 0 at this moment is stored as 1.
        if (!m_resultShown)
            m_resultShown = Now() ? Now() : 1;
        // With a hold of 1500 and a result first seen at 10000, the first tick at 11500 or later
        // closes it. Until then the tick returns without playing a move.
        if (Now() - m_resultShown >= uint32_t(m_options.resultHoldMs))
            m_view->ReceiveEvent({UM_COMMAND, result->Id(), 1});
        return;
    }
    PlayForPlayer();
}

void CChallengeRunner::PlayForPlayer()
{
    // The view's class decides how the player's list is read: squares for a puzzle, moves for a
    // problem or a game. A view that is none of these is left to the mouse.
    if (auto *puzzle = dynamic_cast<CPuzzleView *>(m_view.get())) {
        SetUpForPlayer(puzzle);
        return;
    }
    // A problem takes the list's first move, legal or not: the view judges it.
    if (auto *problem = dynamic_cast<CChessProblemView *>(m_view.get())) {
        ChessMoveClass move;
        // The order of these tests matters: the index moves on inside the last one, so an entry is
        // used up just when the problem has no verdict yet and no promotion is open. A malformed
        // entry is used up too, without a move.
        if (!problem->Verdict() && !problem->IsPromotionPending() && m_nextMove < m_options.moves.size() &&
            ParseCoordinateMove(m_options.moves[m_nextMove++], &move))
            FeedMove(move);
        return;
    }
    auto *game = dynamic_cast<CChessGameView *>(m_view.get());
    // The tick passes while the game cannot take a move from the player: the opponent is to move,
    // the game is decided, or a piece is still sliding over the board.
    if (!game || !game->IsAnswered() || !game->HumanToMove() || game->IsDecided() ||
        (game->Board() && game->Board()->IsAnimating()))
        return;
    if (CDialog *promotion = game->PromotionDialog()) {
        // The piece the list or the engine asked for.
        (void)promotion;
        return;
    }
    // Artifacts come before the move. A 1 means that the artifact holds the turn, and the move
    // waits for a later tick.
    if (UseArtifacts(game))
        return;
    // The list goes before the engine, which is asked once the list has run out.
    if (m_nextMove < m_options.moves.size()) {
        ChessMoveClass move;
        const std::string text = m_options.moves[m_nextMove++];
        if (!ParseCoordinateMove(text, &move) || !game->Model().IsMoveLegal(move)) {
            LogPrintf(kLogError, "adventure challenge %s: the move %s cannot be played; the list ends\n",
                      m_options.challenge.c_str(), text.c_str());
            // The moves after a refused one were meant for a position that was not reached, so the
            // list is ended. With autoplay the engine takes over from the next tick.
            m_nextMove = m_options.moves.size();
            return;
        }
        FeedMove(move);
        return;
    }
    if (m_playerEngine)
        AskPlayerEngine();
}

int CChallengeRunner::UseArtifacts(CChessGameView *game)
{
    // The value -1 means that no artifact is waiting. One use is spread over ticks: the lower half
    // asks for the artifact and sets m_usingIndex, and a later tick settles it in the upper half.
    const int pending = game->PendingArtifact();
    if (m_usingIndex >= 0) {
        // A hint on its way keeps the turn; a Befuddle waits for the
        // engine's move, so the player moves now.
        ArtifactClass *artifact = m_scenario->GetArtifact(m_usingIndex);
        const bool hint = artifact && artifact->GetType() == MoveHintArtifact;
        if (pending == m_usingIndex && hint)
            return 1;
        if (pending == m_usingIndex && !game->IsBefuddleArmed()) {
            // Still waiting for a square: the player clicks the artifact
            // again, which puts it away.
            game->ReceiveEvent({UM_COMMAND, CTacticalView::kArtifactControlId, m_usingIndex});
        }
        // With two Lanterns held before and one now, the log says "used"; with two still held it
        // says "not used", unless a Befuddle is armed.
        const int held = m_scenario->GetArtifactHeld(m_usingIndex);
        const char *name = artifact && artifact->GetNickname() ? artifact->GetNickname() : "?";
        LogPrintf(kLogError, "adventure challenge %s: the %s was %s\n", m_options.challenge.c_str(), name,
                  held < m_heldBefore || game->IsBefuddleArmed() ? "used" : "not used");
        // The use is settled. The result is 1 when the artifact ended the game or the player's
        // turn; otherwise 0 lets the player move in this same tick.
        m_usingIndex = -1;
        return game->IsDecided() || !game->HumanToMove();
    }
    // An artifact that is already waiting without coming from this list leaves the entry in place
    // for a later tick.
    if (m_nextUse >= m_options.uses.size() || pending != -1)
        return 0;
    // "Hammer@c6" gives the name "Hammer" and the square "c6"; without "@" the whole entry is the
    // name.
    const std::string entry = m_options.uses[m_nextUse++];
    const size_t at = entry.find('@');
    ArtifactClass *artifact = m_scenario->FindArtifact(entry.substr(0, at).c_str());
    if (!artifact) {
        LogPrintf(kLogError, "adventure challenge %s: the script has no artifact %s\n", m_options.challenge.c_str(),
                  entry.c_str());
        // An unknown name costs its entry but not the turn: the player's move follows in this
        // tick.
        return 0;
    }
    m_usingIndex = artifact->GetIndex();
    // The stock is noted before the artifact is asked for, as the later comparison needs the count
    // from before its use.
    m_heldBefore = m_scenario->GetArtifactHeld(m_usingIndex);
    // As the artifact control's button asks for it.
    game->ReceiveEvent({UM_COMMAND, CTacticalView::kArtifactControlId, m_usingIndex});
    const std::string square = at == std::string::npos ? "" : entry.substr(at + 1);
    if (square.size() == 2 && square[0] >= 'a' && square[0] <= 'h' && square[1] >= '1' && square[1] <= '8') {
        // Rows count down from rank 8 and columns up from file a, so "c6" is row 2, column 2. A
        // square that is malformed or left out sends no click.
        const BoardEvent click = BoardEvent::Square(kBoardPiecePicked, '8' - square[1], square[0] - 'a');
        game->ReceiveEvent({UM_COMMAND, CTacticalView::kBoardId, intptr_t(click.Pack())});
    }
    return 1;
}

void CChallengeRunner::SetUpForPlayer(CPuzzleView *puzzle)
{
    CSetupControl *setup = puzzle->SetupControl();
    // Without a list the palette is the player's.
    if (!setup || puzzle->Verdict() || m_options.moves.empty())
        return;
    // One piece a tick, so the palette can be watched; then the board is handed in.
    if (m_nextMove >= m_options.moves.size()) {
        // The index is moved one past the end so that the board is handed in once: with three
        // entries the accept goes out at 3, and at 4 nothing happens.
        if (m_nextMove++ == m_options.moves.size())
            setup->ReceiveEvent({UM_COMMAND, CSetupControl::kAccept, 1});
        return;
    }
    const std::string text = m_options.moves[m_nextMove++];
    // Three characters are a piece letter and a square, as in "Qa8"; otherwise the whole entry has
    // to be the square.
    const std::string square = text.size() == 3 ? text.substr(1) : text;
    if (square.size() != 2 || square[0] < 'a' || square[0] > 'h' || square[1] < '1' || square[1] > '8') {
        LogPrintf(kLogError, "adventure challenge %s: %s is not a square to set a piece on\n",
                  m_options.challenge.c_str(), text.c_str());
        // A bad entry is skipped and the next tick goes on with the one after it, unlike a game's
        // list, which ends there.
        return;
    }
    if (text.size() == 3) {
        static const char kLetters[] = "KQRBNP";
        const char *letter = std::strchr(kLetters, std::toupper(static_cast<unsigned char>(text[0])));
        // strchr also finds the closing zero of the string, so a match on that is turned away
        // along with no match.
        if (!letter || !*letter) {
            LogPrintf(kLogError, "adventure challenge %s: %s names no piece\n", m_options.challenge.c_str(),
                      text.c_str());
            return;
        }
        // An upper-case letter is a white piece and a lower-case one a black piece.
        const int colour = std::isupper(static_cast<unsigned char>(text[0])) ? chess::kWhite : chess::kBlack;
        // The letters stand in the order of the piece kinds from the king on, so Q is one above
        // kKing and P five above. The palette's tool has to be chosen before the square is
        // pressed.
        setup->ClickButton(CSetupControl::GetPieceButtonId(int(letter - kLetters) + chess::kKing, colour));
    }
    // "a8" is row 0, column 0 and "b7" is row 1, column 1.
    const BoardEvent press = BoardEvent::Square(kBoardSquarePressed, '8' - square[1], square[0] - 'a');
    puzzle->ReceiveEvent({UM_COMMAND, CTacticalView::kBoardId, intptr_t(press.Pack())});
}

void CChallengeRunner::FeedMove(const ChessMoveClass &move)
{
    // The move goes in as the board's own event for a dropped piece, so the view handles it as it
    // would a move made with the mouse.
    const BoardEvent drop = BoardEvent::Move(kBoardPieceDropped, move.GetSourceRow(), move.GetSourceCol(),
                                             move.GetDestRow(), move.GetDestCol());
    m_view->ReceiveEvent({UM_COMMAND, CTacticalView::kBoardId, intptr_t(drop.Pack())});
    // A promotion waits in its dialog for the piece.
    if (m_view->PromotionDialog()) {
        // A move that names no piece promotes to a queen, so "e7e8" in a list need not spell it
        // out.
        const int kind = move.GetPiecePromotedTo() ? move.GetPiecePromotedTo() : chess::kQueen;
        m_view->ReceiveEvent({UM_COMMAND, CTacticalView::kPromotionId, kind});
    }
}

// ---- the engine that plays for the player -----------------------------------------------------------------

void CChallengeRunner::AskPlayerEngine()
{
    auto *game = dynamic_cast<CChessGameView *>(m_view.get());
    // An engine that is still being set up is asked on a later tick.
    if (!game || !m_playerEngine || !m_playerEngine->IsSetUp())
        return;
    // The key joins the move number with the side to move: move 12 with a side numbered 1 gives
    // 1012.
    const int ply = game->Model().GetMoveCurrent() + 1000 * game->Model().GetBoard().GetColorToMove();
    // Ticks keep coming while the engine thinks, and without this test each of them would put the
    // same question again.
    if (m_playerEngineAsked && ply == m_playerEnginePly)
        return;
    m_playerEngine->ThinkAbout(game->Model().GetBoard());
    m_playerEngineAsked = 1;
    m_playerEnginePly = ply;
}

// The engine thinks from the position it is given, as the opponent
// --adventure-player names (at full strength by default), a second a move
// (ten when its strength is set: its node budget ends the move), and never
// on its own.
CChessModel &CChallengeRunner::EngineModel()
{
    auto *game = dynamic_cast<CChessGameView *>(m_view.get());
    // The caller needs a reference, so an empty model stands in when the view is not a game.
    return game ? game->Model() : m_noGame;
}

void CChallengeRunner::EnginePlayers(PlayerSetup *white, PlayerSetup *black)
{
    PlayerSetup player;
    player.name = m_options.player;
    player.isComputer = 1;
    player.timeControlKind = TimeSecondsPerMove;
    player.timeValue1 = m_options.playerStrength >= 0 ? 10 : 1;
    // Both sides get the same setup, so it does not matter which colour the player has.
    player.timeValue2 = 0;
    *white = *black = player;
}

const CPersonality *CChallengeRunner::EnginePersonality(const std::string &name)
{
    // The player's opponent comes from the copy with the strength asked for, not from the list,
    // which still holds its own.
    return name == m_options.player ? &m_playerPersonality : m_personalities.FindByName(name.c_str());
}

EngineGamePolicy CChallengeRunner::EnginePolicy()
{
    EngineGamePolicy policy;
    policy.neverPonder = true;
    return policy;
}

void CChallengeRunner::OnEngineSetUp()
{
    // Once set up, the engine rests until AskPlayerEngine gives it a position.
    if (m_playerEngine)
        m_playerEngine->Halt();
}

void CChallengeRunner::OnEngineMove(const ChessMoveClass &move)
{
    auto *game = dynamic_cast<CChessGameView *>(m_view.get());
    // A move that answers no open question is dropped.
    if (!m_playerEngineAsked || !game)
        return;
    // The flag is cleared before the move is tried, so a move that is refused below leads to a new
    // question on a later tick, even for the same position.
    m_playerEngineAsked = 0;
    ChessMoveClass played = move;
    // The position may have changed while the engine was thinking, for instance by a move of the
    // mouse, so turn and legality are checked again.
    if (game->HumanToMove() && !game->IsDecided() && game->Model().IsMoveLegal(played))
        FeedMove(played);
}

// ---- the end ----------------------------------------------------------------------------------------------

void CChallengeRunner::Finish(int passed)
{
    // The result is settled once; a second report, or one after Fail, changes nothing.
    if (m_finished)
        return;
    m_finished = 1;
    // The value -1 stays when the view is none of the classes asked below.
    int verdict = -1;
    if (auto *game = dynamic_cast<CChessGameView *>(m_view.get())) {
        verdict = game->LastVerdict();
        // The game's moves, so that a measured game can be read again.
        std::string moves;
        char move[32];
        // The moves are numbered from 1, and one that gives no text is left out of the line.
        for (int n = 1; n <= game->Model().GetMoveCount(); ++n)
            if (game->Model().GetMoveString(ShortAlgebraicNotation, n, move, sizeof move))
                moves += std::string(moves.empty() ? "" : " ") + move;
        LogPrintf(kLogError, "adventure challenge %s: the moves: %s\n", m_options.challenge.c_str(), moves.c_str());
        std::printf("adventure challenge %s: the moves: %s\n", m_options.challenge.c_str(), moves.c_str());
    } else if (auto *tutorial = dynamic_cast<CTutorialView *>(m_view.get()))
        verdict = tutorial->LastVerdict();
    else if (auto *problem = dynamic_cast<CChessProblemView *>(m_view.get()))
        verdict = problem->Verdict();
    else if (auto *puzzle = dynamic_cast<CPuzzleView *>(m_view.get()))
        verdict = puzzle->Verdict();
    // Verdict and moves have been read from the view above, since it is gone at the end of this
    // method.
    m_scenario->FinishChallenge(passed);
    // Verdicts 2 to 24 have a text, found by adding the number to the first id: 10 takes the
    // string at that id plus 10. Others are logged by number.
    const char *text =
        verdict >= 2 && verdict <= 24 ? CDisplay::GetString(IDS_CHALLENGE_VERDICTFIRST + verdict) : nullptr;
    char line[512];
    // This gives "passed (verdict 10: ...)" with a text and "failed (verdict -1)" without one.
    std::snprintf(line, sizeof line, "%s (verdict %d%s%s)", passed ? "passed" : "failed", verdict, text ? ": " : "",
                  text ? text : "");
    m_outcome = line;
    LogPrintf(kLogError, "adventure challenge %s: %s\n", m_options.challenge.c_str(), line);
    std::printf("adventure challenge %s: %s\n", m_options.challenge.c_str(), line);
    // The line is flushed so that a program reading the output has it before the window closes.
    std::fflush(stdout);
    m_exitCode = passed ? kPassed : kFailed;
    // The view goes now, as the adventure screen would delete it.
    m_view.reset();
    Quit();
}

void CChallengeRunner::Quit()
{
    // The close is posted, not carried out here, so the current event can finish first. Without a
    // window nothing is posted and the exit code stands as it is.
    if (Display() && Display()->Window())
        Display()->Window()->Post(platform::WM_CLOSE);
}
