// The adventure's game challenge on the game's own layouts: building from a
// challenge (and refusing a position that cannot be played), the colour
// question, judging after every move with the draws' flags, a game that
// ends without a verdict, the board artifacts on small positions, and the
// engine's side with a stand-in engine that logs what it is told.

#include "views/ChessGameView.h"
#include "display/StringIds.h"

#include "app/Stream.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "chess/ChessNotate.h"
#include "chess/GameTimer.h"
#include "display/TextDX8.h"
#include "enginelink/ChildProcess.h"
#include "enginelink/EngineControl.h"
#include "enginelink/PersonalityList.h"
#include "enginelink/Winboard.h"
#include "scenario/Artifact.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/ChallengeProgress.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/MessageBox.h"
#include "views/ArtifactControl.h"
#include "views/PlayerDlg.h"
#include "views/tests/GameData.h"
#include "views/tests/GameViewDriver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A chapter with one place; the challenge's keys and the artifacts given.
std::string Chapter(const std::string &challenge, const std::string &kind = "GameChallenge")
{
    return "[Scenario]\nName=Test\nStart=Here\n[Location]\nNickname=Here\nDefaultChallenge=Game\n"
           "[Artifact]\nNickname=Hammer\nDisplayName=Hammer\nArtifactType=BlowUpArtifact\n"
           "[Artifact]\nNickname=Quake\nDisplayName=Quake\nArtifactType=EarthquakeArtifact\n"
           "[Artifact]\nNickname=Change\nDisplayName=Change\nArtifactType=PolymorphArtifact\nPiece=Queen\n"
           "[Artifact]\nNickname=Pipe\nDisplayName=Pipe\nArtifactType=BefuddleArtifact\n"
           "[Artifact]\nNickname=Back\nDisplayName=Back\nArtifactType=TakebackArtifact\n"
           "[Artifact]\nNickname=Lamp\nDisplayName=Lamp\nArtifactType=MoveHintArtifact\n"
           "[Artifact]\nNickname=Glass\nDisplayName=Glass\nArtifactType=TimeSlowerArtifact\n"
           "[Artifact]\nNickname=Ash\nDisplayName=Ash\nArtifactType=ResurrectionArtifact\n"
           "[" +
           kind + "]\nNickname=Game\nLocation=Here\nPersonality=Pip\nTimeControl=Both,None\n" + challenge;
}

enum Artifacts { kHammer, kQuake, kChange, kPipe, kBack, kLamp, kGlass, kAsh };

std::unique_ptr<ScenarioClass> Parsed(const std::string &script)
{
    auto scenario = std::make_unique<ScenarioClass>();
    CByteStream stream(script.data(), script.size());
    ScenarioParserClass parser;
    const int code = parser.Parse(scenario.get(), &stream, "chapter.txt");
    EXPECT_EQ(code, 0) << parser.GetErrorText();
    for (int i = 0; i < scenario->GetArtifactCount(); ++i)
        scenario->GetPlayerInventory().artifacts[i] = 1;
    return scenario;
}

std::string Fen(const ChessBoardClass &board)
{
    char text[ChessNotateClass::kForsytheSize] = "";
    ChessNotateClass::GenerateForsytheString(board, text);
    return text;
}

// The placement and the side to move.
std::string Position(const ChessBoardClass &board)
{
    const std::string fen = Fen(board);
    return fen.substr(0, fen.find(' ', fen.find(' ') + 1));
}

ChessMoveClass Move(const char *text)
{
    ChessMoveClass move;
    ChessNotateClass::ConvSimpleStringToMove(text, move);
    return move;
}

// A game challenge that never gives a verdict, writing down what it saw.
class CSilentChallenge : public StudyChallengeClass {
public:
    ChallengeResult Evaluate(ChallengeProgressClass const &progress) const override
    {
        seen.push_back({progress.repetition, progress.fiftyMoves, progress.playerColour});
        return answer;
    }
    struct Seen {
        int repetition, fifty, colour;
    };
    mutable std::vector<Seen> seen;
    ChallengeResult answer = ChallengeGoesOn;
};

class ChessGameViewTest : public ::testing::Test {
protected:
    explicit ChessGameViewTest(const std::string &engine = "") : data_("[ChessGameView]\nViewMode=2d\n")
    {
        data_.App()->SetValue("App", "Engine", engine.c_str());
        log_ = (fs::path(data_.h.ResFolder()) / "engine_lines.txt").string();
        setenv("STANDIN_LOG", log_.c_str(), 1);
    }
    ~ChessGameViewTest() override
    {
        Drop();
        for (const char *name : {"STANDIN_LOG", "STANDIN_MOVES", "STANDIN_SLOW", "STANDIN_STATE", "STANDIN_LONG",
                                 "STANDIN_CONTROL", "STANDIN_QUIT_MS"})
            unsetenv(name);
        CGameTimer::SetTickSource(nullptr);
    }
    void Drop()
    {
        if (!view_)
            return;
        data_.Display()->RemovePane(view_);
        delete view_;
        view_ = nullptr;
    }
    // The view for the scenario's challenge; null when Create refused.
    CChessGameView *Make(ChallengeClass *challenge = nullptr)
    {
        Drop();
        view_ = new CChessGameView(data_.Display());
        view_->SetParent(parent_.get());
        if (!view_->Create(scenario_.get(), challenge ? challenge : scenario_->FindChallenge("Game"), nullptr)) {
            delete view_;
            view_ = nullptr;
            return nullptr;
        }
        data_.Display()->AddPane(view_);
        return view_;
    }
    CChessGameView *MakeFrom(const std::string &challenge, const std::string &kind = "GameChallenge")
    {
        scenario_ = Parsed(Chapter(challenge, kind));
        return Make();
    }
    // Frames on the harness's clock, and on the chess clock once the test
    // runs it (RunChessClock).
    void Step() { game_view_test::Step(data_.h, view_, chessNow_); }
    void RunChessClock()
    {
        s_now = 1000;
        s_real = false;
        chessNow_ = &s_now;
        CGameTimer::SetTickSource([] { return s_now + (s_real ? RealSince() : 0); });
    }
    // From now on the chess clock counts the real time the program spends
    // too (an engine slow to end holds it up for real, not on the test's
    // clock), or again only the test's steps.
    static void CountRealTime(bool on)
    {
        if (on == s_real)
            return;
        if (on)
            s_realFrom = std::chrono::steady_clock::now();
        else
            s_now += RealSince();
        s_real = on;
    }
    static std::uint32_t RealSince()
    {
        const auto real = std::chrono::steady_clock::now() - s_realFrom;
        return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(real).count());
    }
    static inline std::uint32_t s_now = 1000;
    static inline bool s_real = false;
    static inline std::chrono::steady_clock::time_point s_realFrom;
    int TimeLeft(int white)
    {
        CChessModel &model = view_->Model();
        return model.GetGameTimer()->GetTimeLeft(white, model.GetMoveCount(white));
    }
    // What `action` took off the clock of white (1) or black (0), the chess
    // clock counting the real time the program spends on it: an engine that
    // takes long to end holds the program up there.
    template <class F> int CostOf(int white, F action)
    {
        CountRealTime(true);
        const int before = TimeLeft(white);
        action();
        const int cost = before - TimeLeft(white);
        CountRealTime(false);
        return cost;
    }
    // Steps until `done` (false after a few real seconds), the chess clock
    // counting the real time each step of the program takes and nothing of
    // the test's own: the most one step took off that clock.
    template <class F> int CostliestStep(int white, F done)
    {
        int worst = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            worst = std::max(worst, CostOf(white, [this] { game_view_test::Step(data_.h, view_, nullptr); }));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(done());
        return worst;
    }
    template <class F> bool WaitFor(F condition, int seconds = 10)
    {
        return game_view_test::WaitFor([this] { Step(); }, condition, seconds);
    }
    // The player drops a piece, as the board reports it.
    void Drop(const char *from, const char *to)
    {
        const ChessMoveClass m = Move((std::string(from) + to).c_str());
        view_->ReceiveEvent({UM_COMMAND, CTacticalView::kBoardId,
                             intptr_t(BoardEvent::Move(kBoardPieceDropped, m.GetSourceRow(), m.GetSourceCol(),
                                                       m.GetDestRow(), m.GetDestCol())
                                          .Pack())});
    }
    // The player picks a square while an artifact waits for its target.
    void Pick(const char *square)
    {
        view_->ReceiveEvent(
            {UM_COMMAND, CTacticalView::kBoardId,
             intptr_t(BoardEvent::Square(kBoardPiecePicked, 8 - (square[1] - '0'), square[0] - 'a').Pack())});
    }
    void UseArtifact(int index) { view_->ReceiveEvent({UM_COMMAND, CTacticalView::kArtifactControlId, index}); }
    int Held(int index) { return scenario_->GetArtifactHeld(index); }
    std::string BoxText()
    {
        auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
        auto *text = box ? box->GetControlAs<CDlgTextPane>(kMessageBoxTextId) : nullptr;
        return text ? text->FullText() : "";
    }
    int ResultShown() { return view_->ResultDialog() ? view_->ResultDialog()->Id() : 0; }
    std::vector<std::string> EngineLines() { return game_view_test::FileLines(log_); }
    int Count(const std::string &wanted) { return game_view_test::CountLines(log_, wanted); }

    GameData data_;
    std::string log_;
    std::unique_ptr<CRecordingPane> parent_ = std::make_unique<CRecordingPane>(data_.Display());
    std::unique_ptr<ScenarioClass> scenario_;
    CChessGameView *view_ = nullptr;
    std::uint32_t *chessNow_ = nullptr;
};

class ChessGameEngineTest : public ChessGameViewTest {
protected:
    ChessGameEngineTest() : ChessGameViewTest(VC_PLAYING_ENGINE) {}
};

} // namespace

TEST_F(ChessGameViewTest, TheStartIsTheChallengesPiecesWithTheRetinueAndAnUnplayableOneIsRefused)
{
    scenario_ = Parsed(Chapter("Forsythe=rnbqkbnr/pppppppp/8/8/8/8/8/8 w\nHumanColor=White\n"));
    for (char kind : std::string("QRRBBNNPPPPPPPP"))
        ++scenario_->GetPlayerInventory().retinue[1 + std::string("KQRBNP").find(kind)];
    ASSERT_NE(Make(), nullptr);
    EXPECT_EQ(Position(view_->Model().GetBoard()), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w");
    EXPECT_EQ(view_->PlayerSide(), 1);
    EXPECT_EQ(view_->Model().GetMoveCount(), 0);

    struct Row {
        const char *what, *keys, *kind;
    } rows[] = {
        {"the opponent has two kings", "Forsythe=4k2k/8/8/8/8/8/8/8 w\n", "GameChallenge"},
        {"the opponent has no king", "Forsythe=8/8/8/8/8/8/8/pppp4 w\n", "GameChallenge"},
        {"a pawn on the first rank", "Forsythe=4k3/8/8/8/8/8/8/4K2p w\n", "StudyChallenge"},
        {"the side not to move is in check", "Forsythe=4k3/8/8/8/8/8/8/4RK2 w\n", "StudyChallenge"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const size_t logged = data_.h.Log().size();
        EXPECT_EQ(MakeFrom(r.keys, r.kind), nullptr);
        EXPECT_NE(data_.h.Log().find("cannot start", logged), std::string::npos) << data_.h.Log().substr(logged);
    }
    // Not a game at all.
    scenario_ = Parsed(Chapter("Forsythe=4k3/8/8/8/8/8/8/4K3 w\n"));
    auto *drill = new DrillChallengeClass;
    scenario_->AddChallenge(drill);
    EXPECT_EQ(Make(drill), nullptr);
}

// Escape in the battle closes the artifacts the bar's button opened, as
// their close button does (the bar offers them again), and asks to give the
// challenge up only with nothing open. The player's panel and the challenge
// box belong to the battle and stay.
TEST_F(ChessGameViewTest, EscapeClosesTheArtifactsBeforeItAsks)
{
    ASSERT_NE(MakeFrom("Forsythe=4k3/8/8/8/8/8/8/4K3 w\nHumanColor=White\n"), nullptr);
    auto escape = [&] {
        data_.h.Char(27);
        Step();
    };
    auto shown = [](const CPane *window) { return window && window->IsVisible(); };
    CPane *artifacts = view_->ArtifactControl();
    ASSERT_NE(artifacts, nullptr);
    ASSERT_FALSE(shown(artifacts)) << "a first start offers them on the bar";
    auto openArtifacts = [&] {
        CButton *button = view_->SidePanel()->Button(CTacticalView::kArtifactControlId);
        ASSERT_NE(button, nullptr);
        const int x = button->X() + button->Width() / 2, y = button->Y() + button->Height() / 2;
        data_.h.MouseMove(x, y);
        data_.h.Click(x, y);
        Step();
        ASSERT_TRUE(shown(artifacts)) << "the bar's button opened them";
    };
    auto artifactsClosed = [&] {
        return !shown(artifacts) && view_->SidePanel()->Button(CTacticalView::kArtifactControlId);
    };
    const struct Row {
        const char *open;
        std::function<void()> act;
        bool closes; // one Escape closes something before the question
    } rows[] = {
        {"the artifacts, from the bar's button", [&] { openArtifacts(); }, true},
        {"the artifacts, holding the focus",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openArtifacts());
             data_.h.Root()->SetFocus(artifacts);
         },
         true},
        {"nothing but the battle's own windows", [] {}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.open);
        ASSERT_NO_FATAL_FAILURE(row.act());
        if (row.closes) {
            escape();
            EXPECT_TRUE(artifactsClosed()) << "the artifacts closed";
            EXPECT_EQ(BoxText(), "") << "asked with the artifacts open";
        }
        escape();
        EXPECT_NE(BoxText(), "") << "the question to give the challenge up";
        EXPECT_TRUE(shown(view_->PlayerPanel1()) && shown(view_->Windows().ChallengeBox()))
            << "the player's panel and the challenge box stand";
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(IDNO);
        Step();
        EXPECT_FALSE(parent_->Got(CChessGameView::kViewId, 0, 0)) << "No keeps the challenge";
        if (HasFailure())
            return;
    }
}

// Every board challenge the game ships says its task in its description,
// and the Challenge box (the one the game, drill, problem and puzzle views
// share) shows the whole of it without scrolling.
TEST_F(ChessGameViewTest, TheChallengeBoxShowsEveryShippedTaskWhole)
{
    ASSERT_NE(MakeFrom("Forsythe=4k3/pppppppp/8/8/8/8/8/8 w\nHumanColor=White\n"), nullptr);
    int boards = 0;
    for (const auto &entry : fs::directory_iterator(fs::path(VC_SOURCE_DIR) / "res" / "Adventure")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Chapter", 0) != 0 || entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string script((std::istreambuf_iterator<char>(in)), {});
        ScenarioClass chapter;
        CByteStream stream(script.data(), script.size());
        ScenarioParserClass parser;
        ASSERT_EQ(parser.Parse(&chapter, &stream, name.c_str()), 0) << name << ": " << parser.GetErrorText();
        for (int i = 0; i < chapter.GetChallengeCount(); ++i) {
            ChallengeClass *challenge = chapter.GetChallenge(i);
            const int kind = challenge->GetKind();
            if (kind < GameChallengeKind || kind > ProblemChallengeKind)
                continue;
            SCOPED_TRACE(name + " " + challenge->GetNickname());
            ++boards;
            const char *description = challenge->GetDescription(chapter.GetPlayerInventory());
            ASSERT_NE(description, nullptr);
            EXPECT_NE(std::string(description).find("Your task"), std::string::npos) << description;
            ASSERT_EQ(view_->Windows().CreateChallengeBox(description), 1);
            auto *text = view_->Windows().ChallengeBox()->GetControlAs<CDlgTextPane>(kMessageBoxTextId);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->FullText(), description);
            EXPECT_LE(text->LineCount(), text->VisibleLines()) << description;
        }
    }
    EXPECT_GE(boards, 10) << "the shipped chapters were read";
}

TEST_F(ChessGameViewTest, TheColourQuestionAndAFixedColour)
{
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "white chosen" : "black chosen");
        ASSERT_NE(MakeFrom("Forsythe=4k3/8/8/8/8/8/8/4K3 w\nHumanColor=Both\n", "StudyChallenge"), nullptr);
        auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(BoxText(), CDisplay::GetString(IDS_ADVENTURE_SIDEQUESTION));
        // The box's Yes and No are the layouts' colour buttons now.
        auto *white = box->GetControlAs<CButton>(IDYES);
        auto *black = box->GetControlAs<CButton>(IDNO);
        ASSERT_NE(white, nullptr);
        ASSERT_NE(black, nullptr);
        EXPECT_EQ(white->SectionName(), "SideWhite");
        EXPECT_EQ(black->SectionName(), "SideBlack");
        EXPECT_FALSE(view_->HumanToMove()) << "no move before the answer";
        box->ReceiveEvent({UM_COMMAND, answer, 1});
        data_.h.Pump();
        EXPECT_EQ(view_->PlayerSide(), answer == IDYES ? 1 : 2);
        EXPECT_EQ(view_->Model().GetBoard().GetColorToMove(), answer == IDYES ? 1 : 2) << "the player moves first";
        EXPECT_EQ(view_->Settings().GetWhiteOnTop(), answer == IDNO ? 1 : 0);
        EXPECT_EQ(view_->Header().white.isComputer, answer == IDYES ? 0 : 1);
    }
    // Black fixed by the challenge: the set-up's colour to move stays, the
    // engine (white) begins; the opponent's panel shows only for a final boss.
    ASSERT_NE(MakeFrom("Forsythe=4k3/8/8/8/8/8/8/4K3 w\nHumanColor=Black\n", "StudyChallenge"), nullptr);
    EXPECT_EQ(view_->PlayerSide(), 2);
    EXPECT_EQ(view_->Model().GetBoard().GetColorToMove(), 1);
    EXPECT_EQ(view_->Settings().GetWhiteOnTop(), 1);
    for (CPlayerDlg *panel : {view_->PlayerPanel1(), view_->PlayerPanel2()})
        EXPECT_EQ(panel->IsVisible(), panel->Player().isComputer ? 0 : 1);
    EXPECT_EQ(view_->Header().white.name, "Pip") << "the opponent by the challenge's personality key";
}

TEST_F(ChessGameViewTest, EveryMoveIsJudgedAndTheDrawsReachTheChallengeAsFlags)
{
    scenario_ = Parsed(Chapter("Forsythe=4k3/8/8/8/8/8/8/4K3 w\nHumanColor=White\n", "StudyChallenge"));
    auto *silent = new CSilentChallenge;
    silent->nickname.Assign("Silent", 100);
    int error = 0;
    char const *stop = nullptr;
    // No castling rights: the start position is the first of the three.
    ChessNotateClass::ConvertForsytheStringToBoard("r3k3/8/8/8/8/8/8/R3K3 w - -", silent->board, error, stop);
    silent->location.target = scenario_->GetLocation(0);
    scenario_->AddChallenge(silent);
    ASSERT_NE(Make(silent), nullptr);

    // Four moves each way back and forth: the third time the position comes.
    const char *moves[] = {"a1a2", "a8a7", "a2a1", "a7a8", "a1a2", "a8a7", "a2a1", "a7a8"};
    for (const char *text : moves) {
        HistoryMoveClass move(Move(text));
        ASSERT_TRUE(view_->Model().IsMoveLegal(move));
        view_->Model().AddMove(move);
        view_->CheckGameOver();
    }
    ASSERT_FALSE(silent->seen.empty());
    EXPECT_EQ(silent->seen.back().repetition, 1);
    EXPECT_EQ(silent->seen.back().fifty, 0);
    EXPECT_EQ(silent->seen.back().colour, 1);
    EXPECT_EQ(silent->seen.front().repetition, 0);
    // Without a verdict a drawn game is no win.
    EXPECT_EQ(ResultShown(), CTacticalView::kFailureId);

    view_->Model().SetGameStatus(GameStatusDraw50Moves);
    silent->answer = ChallengeFiftyMoveDraw;
    view_->CheckGameOver();
    EXPECT_EQ(silent->seen.back().fifty, 1);
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusAdventureEnded) << "a verdict ends the game";
    EXPECT_EQ(view_->LastVerdict(), ChallengeFiftyMoveDraw);
    EXPECT_EQ(ResultShown(), CTacticalView::kFailureId);
}

TEST_F(ChessGameViewTest, AMateWithoutAVerdictIsPassedOrFailedByTheSideThatWon)
{
    struct Row {
        const char *fen;
        int player;
        const char *mate;
        int expected;
    } rows[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w", 1, "a1a8", CTacticalView::kVictoryId}, // black mated, player white
        {"6k1/5ppp/8/8/8/8/8/R5K1 w", 2, "a1a8", CTacticalView::kFailureId}, // black mated, player black
        {"r5k1/8/8/8/8/8/5PPP/6K1 b", 2, "a8a1", CTacticalView::kVictoryId}, // white mated, player black
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.fen) + (r.player == 1 ? " as white" : " as black"));
        scenario_ = Parsed(Chapter("Forsythe=4k3/8/8/8/8/8/8/4K3 w\n", "StudyChallenge"));
        auto *silent = new CSilentChallenge;
        silent->nickname.Assign("Silent", 100);
        int error = 0;
        char const *stop = nullptr;
        ChessNotateClass::ConvertForsytheStringToBoard(r.fen, silent->board, error, stop);
        silent->colorToMove = silent->board.GetColorToMove();
        silent->humanColor = static_cast<unsigned char>(r.player);
        silent->location.target = scenario_->GetLocation(0);
        scenario_->AddChallenge(silent);
        ASSERT_NE(Make(silent), nullptr);
        HistoryMoveClass move(Move(r.mate));
        ASSERT_TRUE(view_->Model().IsMoveLegal(move));
        view_->Model().AddMove(move);
        EXPECT_EQ(view_->CheckGameOver(), 1);
        EXPECT_EQ(ResultShown(), r.expected);
        EXPECT_NE(view_->Model().GetGameStatus(), GameStatusAdventureEnded) << "no verdict: the status stays";
    }
    // With the real judge the mate is the challenge's verdict.
    ASSERT_NE(MakeFrom("Forsythe=6k1/5ppp/8/8/8/8/8/R5K1 w\nHumanColor=White\n", "StudyChallenge"), nullptr);
    Drop("a1", "a8");
    EXPECT_EQ(view_->LastVerdict(), ChallengeOpponentMated);
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusAdventureEnded);
    EXPECT_EQ(ResultShown(), CTacticalView::kVictoryId);
    auto *text = view_->ResultDialog()->GetControlAs<CDlgTextPane>(kMessageBoxTextId);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->FullText(), CDisplay::GetString(IDS_CHALLENGE_VERDICTFIRST + ChallengeOpponentMated));
    view_->ReceiveEvent({UM_COMMAND, CTacticalView::kVictoryId, 1});
    data_.h.Pump();
    EXPECT_TRUE(parent_->Got(CChessGameView::kViewId, 1, 0)) << "closing the result reports it";
}

TEST_F(ChessGameViewTest, BoardArtifactsPlayOnFromTheEditOrChangeNothing)
{
    const char *start = "r3k3/8/8/8/8/8/8/R3K3 w";
    ASSERT_NE(MakeFrom(std::string("Forsythe=") + start + "\nHumanColor=White\n", "StudyChallenge"), nullptr);

    // The hammer on the enemy king: failed, kept, nothing changed.
    UseArtifact(kHammer);
    EXPECT_EQ(view_->PendingArtifact(), kHammer);
    Pick("e8");
    EXPECT_EQ(BoxText(), CDisplay::GetString(IDS_ARTIFACT_FIZZLES));
    EXPECT_EQ(Held(kHammer), 1);
    EXPECT_EQ(Position(view_->Model().GetBoard()), "r3k3/8/8/8/8/8/8/R3K3 w");

    // On the rook: gone, the engine (black) to move, no move in the list.
    UseArtifact(kHammer);
    Pick("a8");
    EXPECT_EQ(Held(kHammer), 0);
    EXPECT_EQ(Position(view_->Model().GetBoard()), "4k3/8/8/8/8/8/8/R3K3 b");
    EXPECT_EQ(view_->Model().GetMoveCount(), 0);
    EXPECT_EQ(view_->PendingArtifact(), -1);

    // Not while the engine is to move.
    UseArtifact(kQuake);
    EXPECT_EQ(BoxText(), CDisplay::GetString(CChessGameView::kEngineBusyEntry));
    EXPECT_EQ(Held(kQuake), 1);

    // An earthquake with no safe square for the black king: nothing moves.
    ASSERT_NE(MakeFrom("Forsythe=QQQ5/QQQ5/QQQ5/8/7k/8/RRBBNN2/4K3 w\nHumanColor=White\n", "StudyChallenge"), nullptr);
    const std::string before = Fen(view_->Model().GetBoard());
    view_->Random().Seed(3);
    UseArtifact(kQuake);
    EXPECT_EQ(BoxText(), CDisplay::GetString(CChessGameView::kEarthquakeFailedEntry));
    EXPECT_EQ(Fen(view_->Model().GetBoard()), before);
    EXPECT_EQ(Held(kQuake), 1);

    // A polymorph that would check the player while the engine moves fails.
    ASSERT_NE(MakeFrom("Forsythe=4k3/pppp4/8/8/8/8/3n4/4K2R w\nHumanColor=White\n", "StudyChallenge"), nullptr);
    UseArtifact(kChange);
    Pick("d2");
    EXPECT_EQ(BoxText(), CDisplay::GetString(IDS_ARTIFACT_FIZZLES));
    EXPECT_EQ(Held(kChange), 1);
    EXPECT_EQ(Position(view_->Model().GetBoard()), "4k3/pppp4/8/8/8/8/3n4/4K2R w");

    // Blowing up the last pieces the target allows ends the challenge.
    ASSERT_NE(MakeFrom("Forsythe=r3k3/8/8/8/8/8/8/R3K3 w\nHumanColor=White\nTarget=EnemyRetinue=K\n", "StudyChallenge"),
              nullptr);
    UseArtifact(kHammer);
    Pick("a8");
    EXPECT_EQ(view_->LastVerdict(), ChallengeRetinueReduced);
    EXPECT_EQ(ResultShown(), CTacticalView::kVictoryId);
}

TEST_F(ChessGameEngineTest, TheEngineIsSetUpForTheChallengeAndBefuddledOnRequest)
{
    setenv("STANDIN_MOVES", "e7e5", 1);
    scenario_ =
        Parsed(Chapter("Forsythe=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w\nHumanColor=White\n", "StudyChallenge"));
    ASSERT_NE(Make(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    CPersonalityList list;
    list.Reload(data_.App(), nullptr);
    std::string personality = list.FindByKey("Pip")->FormatEngineLine(424242);
    personality.pop_back();
    EXPECT_EQ(EngineLines(), (std::vector<std::string>{"protover 2", "tdelay=1", "new", personality, "level 1 0:01 0",
                                                       "easy", "learnoff", "nopost"}))
        << "no time, no start position (the standard one), no go: the player moves first";

    Drop("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2; }));
    EXPECT_EQ(Position(view_->Model().GetBoard()), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w");

    // The reed pipe: the engine is stopped, and its next move is a random one.
    const int before = Count("force");
    UseArtifact(kPipe);
    EXPECT_TRUE(view_->IsBefuddleArmed());
    EXPECT_TRUE(WaitFor([&] { return Count("force") == before + 1; }));
    Drop("g1", "f3");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 4; }));
    EXPECT_EQ(Held(kPipe), 0);
    EXPECT_FALSE(view_->IsBefuddleArmed());
    HistoryMoveClass befuddled;
    ASSERT_TRUE(view_->Model().GetMove(befuddled, 4));
    const std::string sent = CWinboard::MoveText(befuddled);
    EXPECT_TRUE(WaitFor([&] { return Count(sent) == 1; })) << "the engine was told the move it made";
    EXPECT_EQ(Count("go"), 0) << "the engine never thought";

    // The takeback gives back the player's move and the engine's.
    UseArtifact(kBack);
    EXPECT_EQ(view_->Model().GetMoveCurrent(), 2);
    EXPECT_EQ(Held(kBack), 0);
    EXPECT_TRUE(WaitFor([&] { return Count("undo") == 2; }));
    // The player moves again; now the engine thinks ("go" after force).
    Drop("d2", "d4");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 4; }));
    EXPECT_EQ(Count("go"), 1);
}

TEST_F(ChessGameEngineTest, TheHintArtifactShowsAGoodMoveAndTheGameGoesOn)
{
    scenario_ =
        Parsed(Chapter("Forsythe=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w\nHumanColor=White\n", "StudyChallenge"));
    ASSERT_NE(Make(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    UseArtifact(kLamp);
    ASSERT_TRUE(WaitFor([&] { return !BoxText().empty(); })) << "the hint arrives";
    EXPECT_EQ(BoxText().rfind(CDisplay::GetString(CChessGameView::kHintEntry), 0), 0u) << BoxText();
    EXPECT_EQ(Held(kLamp), 0);
    EXPECT_EQ(view_->PendingArtifact(), -1);
    // The hint thinks at full strength for its fixed time, not as the
    // challenge's weak opponent.
    std::string fullStrength = CPersonality().FormatEngineLine(424242);
    fullStrength.pop_back();
    EXPECT_EQ(Count(fullStrength), 1);
    EXPECT_EQ(Count("level 1 0:" + std::to_string(CEngineGame::kHintSeconds) + " 0"), 1) << "the hint's time";
    EXPECT_EQ(Count("go"), 1);
    // A playing engine took over, set up again without "go" (the player's turn).
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 3; }));
    Drop("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2; }));
}

namespace {
// The chess clock stands still while it is installed.
struct FrozenChessClock {
    FrozenChessClock()
    {
        CGameTimer::SetTickSource([] { return uint32_t(1000); });
    }
    ~FrozenChessClock() { CGameTimer::SetTickSource(nullptr); }
};
} // namespace

TEST_F(ChessGameEngineTest, TheTimeLineCarriesTheClockOfTheEngineToMoveInEitherColour)
{
    // White has three minutes, black five; the chess clock stands still, so
    // the engine's clock is whole when it is told it ("time" carries its
    // centiseconds). The engine plays white from the start, or black
    // once the hammer took a black rook and the engine moves first.
    const FrozenChessClock frozen;
    const struct {
        const char *position, *human;
        bool hammer;
        const char *time;
    } cases[] = {
        {"r3k3/8/8/8/8/8/8/R3K3 w", "Black", false, "time 18000"},
        {"r3k3/8/8/8/8/8/8/R3K3 w", "White", true, "time 30000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.human);
        std::remove(log_.c_str());
        scenario_ = Parsed(Chapter(std::string("TimeControl=White,MinutesPerGame,3,Black,MinutesPerGame,5\n") +
                                       "Forsythe=" + c.position + "\nHumanColor=" + c.human + "\n",
                                   "StudyChallenge"));
        ASSERT_NE(Make(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
        if (c.hammer) {
            UseArtifact(kHammer);
            Pick("a8");
            ASSERT_EQ(Position(view_->Model().GetBoard()), "4k3/8/8/8/8/8/8/R3K3 b");
        }
        ASSERT_TRUE(WaitFor([&] { return Count("go") == 1; })) << ::testing::PrintToString(EngineLines());
        const std::vector<std::string> lines = EngineLines();
        const auto go = std::find(lines.begin(), lines.end(), "go");
        ASSERT_NE(go, lines.begin());
        EXPECT_EQ(*(go - 1), c.time) << "the clock of the side the engine plays";
        Drop();
    }
}

TEST_F(ChessGameEngineTest, TheEngineIsToldItsOwnTimeControlAndBeforeEachMoveItsOwnClock)
{
    // The lines about time the engine is sent: at its set-up the "level" of
    // its own side (also while the player is to move and the player's clock
    // differs), then its own clock ("time", in centiseconds) before
    // each move it is to answer, never the player's ("otim"). Without a
    // clock no "time" is sent: "time 0" would read as a clock run out.
    // The chess clock stands still, so the clocks are whole when told.
    const FrozenChessClock frozen;
    using Lines = std::vector<std::string>;
    const struct {
        const char *what, *control, *human, *engineMove, *playerMove;
        Lines setUp, answer;
    } cases[] = {
        {"the engine plays white, 3 minutes against 5",
         "White,MinutesPerGame,3,Black,MinutesPerGame,5",
         "Black",
         "e1e2",
         "e8e7",
         {"level 0 3 0", "time 18000", "go"},
         {"time 18000", "e8e7"}},
        {"the engine plays black, 3 minutes against 5",
         "White,MinutesPerGame,3,Black,MinutesPerGame,5",
         "White",
         "",
         "a1a2",
         {"level 0 5 0"},
         {"time 30000", "a1a2"}},
        {"the engine plays black, 30 minutes each",
         "Both,MinutesPerGame,30",
         "White",
         "",
         "a1a2",
         {"level 0 30 0"},
         {"time 180000", "a1a2"}},
        {"the engine plays white, 5 minutes and 2 seconds a move",
         "Both,Fischer,5,2",
         "Black",
         "e1e2",
         "e8e7",
         {"level 0 5 2", "time 30000", "go"},
         {"time 30200", "e8e7"}},
        {"the engine plays white, 40 moves in 10 minutes",
         "Both,MovesInMinutes,10,40",
         "Black",
         "e1e2",
         "e8e7",
         {"level 40 10 0", "time 60000", "go"},
         {"time 60000", "e8e7"}},
        {"the engine plays black, 30 seconds a move",
         "Both,SecondsPerMove,30",
         "White",
         "",
         "a1a2",
         {"level 1 0:30 0"},
         {"time 3000", "a1a2"}},
        {"the engine plays white, no clock", "Both,None", "Black", "e1e2", "e8e7", {"level 1 0:01 0", "go"}, {"e8e7"}},
        {"the player has 30 minutes, the engine none",
         "White,MinutesPerGame,30,Black,None",
         "White",
         "",
         "a1a2",
         {"level 1 0:01 0"},
         {"a1a2"}},
    };
    // Only the lines about time and moves, in order.
    auto timeLines = [this](size_t from) {
        Lines out;
        const Lines all = EngineLines();
        for (size_t i = from; i < all.size(); ++i) {
            const std::string &line = all[i];
            if (line.rfind("level ", 0) == 0 || line.rfind("time ", 0) == 0 || line.rfind("otim ", 0) == 0 ||
                line == "go" ||
                (line.size() == 4 && line[0] >= 'a' && line[0] <= 'h' && line[1] >= '1' && line[1] <= '8'))
                out.push_back(line);
        }
        return out;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(log_.c_str());
        setenv("STANDIN_MOVES", *c.engineMove ? c.engineMove : "e8d8", 1);
        scenario_ = Parsed(Chapter(std::string("TimeControl=") + c.control +
                                       "\nForsythe=r3k3/8/8/8/8/8/8/R3K3 w\nHumanColor=" + c.human + "\n",
                                   "StudyChallenge"));
        ASSERT_NE(Make(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
        if (*c.engineMove) {
            ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 1; }))
                << ::testing::PrintToString(EngineLines());
        }
        const size_t setUpEnd = EngineLines().size();
        EXPECT_EQ(timeLines(0), c.setUp);
        Drop(std::string(c.playerMove, 2).c_str(), c.playerMove + 2);
        ASSERT_TRUE(WaitFor([&] { return Count(c.playerMove) == 1; })) << ::testing::PrintToString(EngineLines());
        EXPECT_EQ(timeLines(setUpEnd), c.answer);
        Drop();
    }
}

// The clocks around the artifacts, in one battle on the test's chess clock
// (five minutes each, the player white; the opponent answers at once). No
// clock runs before the first move. The Sandglass holds the clocks on the
// move it is used on only: that move is charged what was spent before it,
// the next one its whole time. After the Salamander's Scale the player's
// clock runs on his move again. Nobody is charged for an engine's start or
// end (every engine takes 0.7 s to end, and there the chess clock counts
// real time too): not the player for the Lamp (the playing engine ends,
// the hint's starts and ends, the playing one starts again), nor the
// opponent for its engine that moved from an empty square and is
// replaced. A board edit (the Hammer, the Phoenix Ash) takes the player's
// move, and the opponent's clock stands while its old engine ends and its
// new one starts (two seconds here): the engine is told its whole clock
// with its "go", and its clock runs from there.
TEST_F(ChessGameEngineTest, TheClocksRunAsTheArtifactsSay)
{
    RunChessClock();
    setenv("STANDIN_MOVES", "a8a5,e8d8,d8e8,e8d8", 1);
    // The word in this file makes the next engine misbehave once; every
    // engine takes 0.7 s to end.
    const std::string control = (fs::path(data_.h.ResFolder()) / "engine_control.txt").string();
    setenv("STANDIN_CONTROL", control.c_str(), 1);
    setenv("STANDIN_QUIT_MS", "700", 1);
    scenario_ = Parsed(Chapter("TimeControl=Both,MinutesPerGame,5\nForsythe=rn2k3/8/8/8/8/8/8/R3K3 w\n"
                               "HumanColor=White\n",
                               "StudyChallenge"));
    ASSERT_NE(Make(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    auto timeLeft = [this](int white) {
        CChessModel &model = view_->Model();
        return model.GetGameTimer()->GetTimeLeft(white, model.GetMoveCount(white));
    };
    auto moveTime = [this](int ply) {
        HistoryMoveClass move;
        return view_->Model().GetMove(move, ply) ? move.GetMoveTime() : -1;
    };
    // The player moves (`from`, `to`) after `ms` on his clock, and the
    // opponent's answer lands.
    auto play = [&](const char *from, const char *to, int ms) {
        *chessNow_ += ms;
        const int moves = view_->Model().GetMoveCurrent();
        Drop(from, to);
        return WaitFor([&] { return view_->Model().GetMoveCount() == moves + 2 && !view_->PendingFromEngine(); });
    };
    // The line before the engine's last "go" (its time), once it was told
    // `gos` of them.
    auto timeBeforeGo = [this](int gos) {
        EXPECT_TRUE(WaitFor([&] { return Count("go") == gos; })) << ::testing::PrintToString(EngineLines());
        const std::vector<std::string> lines = EngineLines();
        const auto go = std::find(lines.rbegin(), lines.rend(), "go");
        return go != lines.rend() && go + 1 != lines.rend() ? *(go + 1) : std::string();
    };
    *chessNow_ += 5000;
    Step();
    EXPECT_EQ(timeLeft(1), 300000) << "no clock runs before the first move";
    ASSERT_TRUE(play("a1", "a5", 0)) << "the rook is taken: the clocks start";

    {
        SCOPED_TRACE("the Sandglass");
        *chessNow_ += 3000;
        UseArtifact(kGlass);
        ASSERT_EQ(Held(kGlass), 0);
        ASSERT_TRUE(play("e1", "e2", 60000));
        EXPECT_GE(moveTime(3), 3000);
        EXPECT_LT(moveTime(3), 3500) << "only the time before the Sandglass";
        ASSERT_TRUE(play("e2", "e3", 4000));
        EXPECT_GE(moveTime(5), 4000) << "the clock runs again on the next move";
        EXPECT_LT(moveTime(5), 4500);
    }
    {
        SCOPED_TRACE("the Salamander's Scale");
        *chessNow_ += 3000;
        UseArtifact(kBack);
        ASSERT_EQ(view_->Model().GetMoveCurrent(), 4);
        ASSERT_TRUE(play("e2", "d3", 7000));
        EXPECT_EQ(moveTime(5), 7000) << "the move after the takeback is timed";
    }
    // A step or a command that waits for an engine to end costs 0.7 s; one
    // that does not, some milliseconds.
    constexpr int kEnded = 300;
    {
        SCOPED_TRACE("the Lamp");
        EXPECT_LT(CostOf(1, [&] { UseArtifact(kLamp); }), kEnded) << "the playing engine ends";
        int left = timeLeft(1);
        *chessNow_ += 2000;
        EXPECT_EQ(timeLeft(1), left) << "the hint's engine starts";
        EXPECT_LT(
            CostliestStep(1, [&] { return BoxText().rfind(CDisplay::GetString(CChessGameView::kHintEntry), 0) == 0; }),
            kEnded)
            << "the hint comes, its engine ends";
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(IDOK);
        // The playing engine starts again (it may be set up already, as the
        // hint came): no step charges the clock before it is.
        const auto playing = [this] {
            return view_->EngineGame().CurrentRun() == CEngineGame::Run::kPlay && view_->EngineGame().IsSetUp();
        };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!playing() && std::chrono::steady_clock::now() < end) {
            left = timeLeft(1);
            *chessNow_ += 2000;
            Step();
            EXPECT_EQ(timeLeft(1), left) << "the playing engine starts again";
        }
        ASSERT_TRUE(playing());
    }
    {
        SCOPED_TRACE("an engine that moved from an empty square");
        std::ofstream(control) << "empty\n";
        const int started = Count("protover 2"), gos = Count("go");
        ChessMoveClass move;
        ASSERT_TRUE(view_->Model().GetLegalMove(0, move));
        const std::string text = CWinboard::MoveText(move);
        Drop(text.substr(0, 2).c_str(), text.substr(2, 2).c_str());
        // Its clock runs from the player's move until its own comes, and
        // stands while it is replaced.
        EXPECT_LT(CostliestStep(0, [&] { return Count("protover 2") > started && Count("go") > gos; }), kEnded)
            << ::testing::PrintToString(EngineLines());
        ASSERT_TRUE(WaitFor([&] { return view_->HumanToMove() && !view_->PendingFromEngine(); }));
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(IDOK); // the engine was replaced
        Step();
    }
    for (const auto &edit : {std::pair<int, const char *>{kHammer, "b8"}, {kAsh, "a1"}}) {
        SCOPED_TRACE(edit.first == kHammer ? "the Hammer" : "the Phoenix Ash");
        *chessNow_ += 3000;
        const int white = timeLeft(1), gos = Count("go");
        // The second engine thinks until it is stopped.
        if (edit.first == kAsh)
            setenv("STANDIN_LONG", "level 0 5", 1);
        const int cost = CostOf(0, [&] {
            UseArtifact(edit.first);
            Pick(edit.second);
        });
        EXPECT_LT(cost, kEnded) << "its old engine ends";
        ASSERT_EQ(Held(edit.first), 0);
        const int black = timeLeft(0);
        *chessNow_ += 2000; // its new engine starts
        EXPECT_EQ(timeBeforeGo(gos + 1), "time " + std::to_string(black / 10)) << "the start cost it nothing";
        // (Its few milliseconds of real time on his clock.)
        EXPECT_NEAR(timeLeft(1), white, 50) << "the edit took the player's move and its time";
        if (edit.first == kHammer) {
            ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 1 && !view_->PendingFromEngine(); }));
        } else {
            *chessNow_ += 1500;
            EXPECT_LE(timeLeft(0), black - 1500) << "its clock runs from its go";
        }
    }
}

// The battle's commands and artifacts crossing a hint run, with slow
// engines (a search takes up to 0.6 s). The hint is asked in the player's
// position after 1.e4 e5 and crossed as soon as its engine is set up; what
// crosses it either leaves the position (the hint goes unseen and unspent)
// or not (the hint comes under the Lamp's name and spends the Lamp once).
// Once the battle rests, the stand-in's own record says the engine the
// view talks to is a playing one, searching nothing, on the position
// shown, halted when befuddled; and the status line does not say
// "Finding a hint...".
TEST_F(ChessGameEngineTest, AHintRunCrossedByTheBattlesCommandsAndArtifacts)
{
    const std::string state = (fs::path(data_.h.ResFolder()) / "standin_state.txt").string();
    setenv("STANDIN_STATE", state.c_str(), 1);
    setenv("STANDIN_SLOW", "600", 1);
    setenv("STANDIN_MOVES", "e7e5", 1);
    enum class Cross { kTakeback, kBefuddle, kMove, kHintAgain, kTimeSlower, kTargetWaits, kTargetPicked, kExit };
    const struct {
        const char *what;
        Cross cross;
        bool hintShown;
        int other, otherHeld; // another artifact and what is left of it
        int pending;          // the artifact waiting at rest
    } rows[] = {
        {"the Takeback artifact", Cross::kTakeback, false, kBack, 0, -1},
        {"Befuddle", Cross::kBefuddle, true, kPipe, 1, kPipe},
        {"a move on the board", Cross::kMove, false, kBack, 1, -1},
        {"the hint artifact again", Cross::kHintAgain, true, kBack, 1, -1},
        {"Time Slower", Cross::kTimeSlower, true, kGlass, 0, -1},
        {"a targeted artifact waiting for its target", Cross::kTargetWaits, true, kHammer, 1, kHammer},
        {"a targeted artifact on its target", Cross::kTargetPicked, false, kHammer, 0, -1},
        {"Exit, answered No", Cross::kExit, true, kBack, 1, -1},
    };
    auto caption = [this] {
        auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
        return box && box->GetCaption() ? box->GetCaption()->Text() : std::string("<none>");
    };
    auto hintBox = [this] { return BoxText().rfind(CDisplay::GetString(CChessGameView::kHintEntry), 0) == 0; };
    auto statusLine = [this] {
        CTextPane *pane = view_->SidePanel() ? view_->SidePanel()->StatusLine(1) : nullptr;
        return pane && pane->TextElement() ? pane->TextElement()->Text() : std::string();
    };
    const std::string finding = CDisplay::GetString(IDS_VIEW_HINTSEARCH);
    auto closeBox = [this] {
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(IDOK);
        Step();
    };
    // The stand-in's record: its position, force mode, search, level, pid.
    auto standIn = [&] { return game_view_test::FileLines(state); };
    auto enginePid = [this] {
        CEngineControl *engine = view_->EngineControl();
        return engine && engine->GetWinboard()->Process() ? engine->GetWinboard()->Process()->ProcessId() : -1;
    };
    auto shown = [this] { return Position(view_->Model().GetBoard()); };
    const std::string playing = "level 1 0:01 0";

    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        std::remove(log_.c_str());
        std::remove(state.c_str());
        scenario_ = Parsed(
            Chapter("Forsythe=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w\nHumanColor=White\n", "StudyChallenge"));
        ASSERT_NE(Make(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
        Drop("e2", "e4");
        ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2 && !view_->PendingFromEngine(); }));

        UseArtifact(kLamp);
        ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().IsHintRun() && view_->EngineGame().IsSetUp(); }));
        switch (r.cross) {
        case Cross::kTakeback: UseArtifact(kBack); break;
        case Cross::kBefuddle: UseArtifact(kPipe); break;
        case Cross::kMove: Drop("d2", "d4"); break;
        case Cross::kHintAgain: UseArtifact(kLamp); break;
        case Cross::kTimeSlower: UseArtifact(kGlass); break;
        case Cross::kTargetWaits: UseArtifact(kHammer); break;
        case Cross::kTargetPicked:
            UseArtifact(kHammer);
            Pick("a8");
            break;
        case Cross::kExit: view_->ReceiveEvent({UM_COMMAND, CTacticalView::kSidePanelId, CTacticalView::kLeaveButton});
        }
        if (!r.hintShown) {
            EXPECT_NE(statusLine(), finding) << "said at once when the hint's position went";
        }
        if (r.cross == Cross::kExit) {
            // The hint comes (a playing engine takes over) and waits for the question.
            const std::string question = BoxText();
            ASSERT_FALSE(question.empty());
            ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().CurrentRun() == CEngineGame::Run::kPlay; }));
            EXPECT_EQ(BoxText(), question) << "the question stays up";
            auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
            ASSERT_NE(box, nullptr);
            box->EndDialog(IDNO);
        }
        if (r.hintShown) {
            ASSERT_TRUE(WaitFor(hintBox)) << "the hint comes: " << BoxText();
            EXPECT_EQ(caption(), "Lamp") << "under the name of the artifact that asked";
            closeBox();
        }
        // At rest: the stand-in's record against the battle.
        const bool rested = WaitFor([&] {
            const std::vector<std::string> s = standIn();
            // (An engine still in its handshake has read all it was sent
            // too: the battle rests once its engine is set up.)
            return s.size() >= 7 && !view_->PendingFromEngine() && view_->EngineGame().IsSetUp() &&
                   std::atoi(s[5].c_str()) == enginePid() &&
                   std::atoi(s[6].c_str()) == view_->EngineControl()->GetWinboard()->LinesSent() && s[3] == "0" &&
                   Position(view_->Model().GetBoard()) == s[0].substr(0, s[0].find(' ', s[0].find(' ') + 1));
        });
        const std::vector<std::string> s = standIn();
        ASSERT_TRUE(rested) << ::testing::PrintToString(s) << " shown " << shown() << "\n"
                            << ::testing::PrintToString(EngineLines());
        EXPECT_EQ(s[4], playing) << "a playing engine, no hint run left over: "
                                 << ::testing::PrintToString(EngineLines());
        if (view_->IsBefuddleArmed()) {
            EXPECT_EQ(s[1], "1") << "a befuddled opponent is halted";
        }
        EXPECT_TRUE(view_->HumanToMove()) << "the opponent answered";
        EXPECT_NE(statusLine(), finding);
        EXPECT_FALSE(hintBox()) << "no hint box left or come late";
        EXPECT_EQ(Held(kLamp), r.hintShown ? 0 : 1) << "the Lamp is spent when its hint is shown";
        EXPECT_EQ(Held(r.other), r.otherHeld);
        EXPECT_EQ(view_->PendingArtifact(), r.pending);
        Drop();
    }
}

// The leave question over a battle at one minute a side, asked by the Exit
// button and by Escape (which never gives a challenge up on one key):
// while it is open the battle stands. The opponent's answer to the
// player's move, on its way when the question came, is not played; the
// opponent's clock and then the player's stand, and no flag falls behind
// the question. No gives the battle back as it stood: the opponent moves,
// the player's clock runs on from where it stood.
TEST_F(ChessGameEngineTest, TheLeaveQuestionHoldsTheBattleUntilAnswered)
{
    RunChessClock();
    // The opponent's king steps to and fro, out of the way of the player's.
    setenv("STANDIN_MOVES", "e8d8,d8e8,e8d8,d8e8,e8d8,d8e8,e8d8,d8e8", 1);
    scenario_ = Parsed(Chapter("TimeControl=Both,MinutesPerGame,1\nForsythe=rn2k3/8/8/8/8/8/8/R3K3 w\n"
                               "HumanColor=White\n",
                               "StudyChallenge"));
    ASSERT_NE(Make(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    const std::string question = CDisplay::GetString(IDS_VIEW_EXITQUESTION);
    auto answer = [&](int button) {
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(button);
        Step();
    };
    auto settle = [&](int ms) { game_view_test::Settle([&] { Step(); }, ms); };
    const struct {
        const char *name;
        std::function<void()> ask;
        const char *from, *to; // the player's move before it
    } ways[] = {
        {"the Exit button",
         [&] {
             view_->ReceiveEvent({UM_COMMAND, CTacticalView::kSidePanelId, CTacticalView::kLeaveButton});
         },
         "e1", "e2"},
        {"Escape",
         [&] {
             view_->ReceiveEvent({WM_CHAR, 27, 0});
         },
         "e2", "e3"},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        const int moves = view_->Model().GetMoveCount();
        Drop(way.from, way.to);
        ASSERT_EQ(view_->Model().GetMoveCount(), moves + 1);
        way.ask();
        ASSERT_EQ(BoxText(), question);
        const int black = TimeLeft(0);
        *chessNow_ += 61000; // longer than either clock has
        settle(1000);
        EXPECT_EQ(view_->Model().GetMoveCount(), moves + 1) << "the opponent moved under the question";
        EXPECT_EQ(TimeLeft(0), black) << "the opponent's clock ran under the question";
        answer(IDNO);
        ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == moves + 2 && !view_->PendingFromEngine(); }))
            << "No gives the battle back: the opponent moves";

        const int left = TimeLeft(1);
        way.ask();
        ASSERT_EQ(BoxText(), question);
        *chessNow_ += 61000;
        settle(1000);
        EXPECT_EQ(TimeLeft(1), left) << "the player's clock ran under the question";
        EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusInPlay) << "a flag fell under the question";
        EXPECT_EQ(ResultShown(), 0);
        EXPECT_EQ(BoxText(), question);
        answer(IDNO);
        EXPECT_FALSE(parent_->Got(CChessGameView::kViewId, 0, 0)) << "No keeps the challenge";
        settle(1000);
        EXPECT_NEAR(TimeLeft(1), left - 1000, 50) << "the player's clock runs on from where it stood";
        if (HasFailure())
            return;
    }

    // A question that could not be asked (another box is open) holds
    // nothing: the player's clock runs on under that box, and the opponent
    // answers his move once it is closed.
    SCOPED_TRACE("the Exit button over another box");
    ASSERT_TRUE(data_.h.Root()->ShowMessageBox(nullptr, "Another box", "", CMessageBox::kOk, CMessageBox::kNoNotify));
    const int left = TimeLeft(1);
    ways[0].ask();
    EXPECT_EQ(BoxText(), "Another box") << "a question was asked over another box";
    *chessNow_ += 3000;
    settle(20);
    EXPECT_NEAR(TimeLeft(1), left - 3020, 50) << "the battle was held by a question never asked";
    answer(IDOK);
    const int moves = view_->Model().GetMoveCount();
    Drop("e3", "e4");
    ASSERT_EQ(view_->Model().GetMoveCount(), moves + 1);
    EXPECT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == moves + 2; }))
        << "the opponent never moved: the battle stands for good";
}
