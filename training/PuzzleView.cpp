/*
 * Takes one puzzle from its start position to a verdict. Create fetches the challenge and fills
 * m_board, then m_model, before the room and the palette are built on them. After that the view
 * only reacts: OnSetupCommand sends the palette's commands to CheckSolution or GiveUp, and
 * ReceiveEvent picks out clicks on artifacts. CheckSolution puts the palette's position into a
 * progress record, has it evaluated and keeps the answer in m_verdict, which decides the music and
 * the text shown.
 */
#include "training/PuzzleView.h"

#include "app/IniFile.h"
#include "board/SetupControl.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeProgress.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char *kCursorFile = "Interface\\Cursors\\cursor.txt";

} // namespace

CPuzzleView::CPuzzleView(CDisplay *display) : CTacticalView(display), CArtifactPlay(this)
{
    SetId(kViewId);
    SetType(kPanePuzzleView);
}

CPuzzleView::~CPuzzleView() = default;

int CPuzzleView::Create(ScenarioClass *scenario, CIniFile *locationIni)
{
    m_scenario = scenario;
    // The cast gives null for a challenge of another type, so the one test below covers a missing
    // scenario, a missing challenge and a wrong one.
    m_challenge = scenario ? dynamic_cast<PuzzleChallengeClass *>(scenario->GetLocationChallenge()) : nullptr;
    if (!m_challenge)
        return 0;
    m_verdict = 0;
    // A full-screen view, whoever made it.
    MoveTo(0, 0);
    if (Display())
        SetPaneSize(Display()->Width(), Display()->Height());

    // Up to 32 pieces of a colour: the palette edits an extended board.
    m_challenge->SetUpBoard(m_board);
    // Converted before Reset, so that the model and the palette start from the same extended
    // board.
    m_board.ConvertToChessBoardKind(ExtendedChessBoard);
    m_model.Reset(m_board);

    BuildRoom(kSection, &m_model, scenario, locationIni, kDefaultBackdrop, m_challenge->GetHumanColor());

    // The place has to be in the player's INI before the palette is made.
    SeedSetupPlace();
    if (CreateSetupControl(&m_board)) {
        SetupControl()->ShowCancelButton(1); // the palette's way to give up
        // Its accept button hands the board in: no game starts from it.
        auto *accept = SetupControl()->GetControlAs<CButton>(CSetupControl::kAccept);
        if (const char *caption = CDisplay::GetString(IDS_BTNTXT_ACCEPT); accept && caption) {
            accept->SetCaption(caption);
            accept->SetTooltip(nullptr, nullptr);
        }
    }
    CreateChallengeBox(scenario);
    Windows().CreateArtifactControl(scenario);
    LimitPalette();
    if (Root())
        Root()->LoadCursor("cursor1", kCursorFile);
    LoadMusic(scenario, locationIni);
    return 1;
}

void CPuzzleView::SeedSetupPlace()
{
    CDisplay *display = Display();
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    // A first number of -1 means that no place is kept. If the application INI has none either,
    // -1,-1,0 is written, which counts as no place the next time too.
    if (!user || user->GetIntN(kSection, kSetupKey, 0, -1) != -1)
        return;
    CIniFile *app = display->AppIni();
    const int x = app ? app->GetInt("SetupDlg", "PX", -1) : -1;
    const int y = app ? app->GetInt("SetupDlg", "PY", -1) : -1;
    char value[48];
    // PX 200 and PY 150 give the entry 200,150,0.
    std::snprintf(value, sizeof value, "%d,%d,0", x, y);
    user->SetValue(kSection, kSetupKey, value);
}

void CPuzzleView::LimitPalette()
{
    CSetupControl *setup = SetupControl();
    if (!setup || !m_challenge)
        return;
    // The loop disables the buttons the puzzle does not allow and counts the others. The variable
    // only holds the last allowed id, so it stands for a single piece just when allowed ends at 1;
    // with two or more the player picks the tool.
    int allowed = 0, only = -1;
    for (int colour = chess::kWhite; colour <= chess::kBlack; ++colour) {
        for (int kind = chess::kKing; kind <= chess::kPawn; ++kind) {
            const int id = CSetupControl::GetPieceButtonId(kind, colour);
            if (m_challenge->AllowsPiece(static_cast<unsigned char>(kind), static_cast<unsigned char>(colour))) {
                ++allowed;
                only = id;
            } else {
                setup->EnableButton(id, 0);
            }
        }
    }
    if (allowed == 1)
        setup->ClickButton(only);
}

int CPuzzleView::OnSetupCommand(int command)
{
    if (command == CSetupControl::kAccept)
        CheckSolution();
    else if (command == CSetupControl::kCancel)
        GiveUp();
    return 1;
}

int CPuzzleView::ResultEntry(int verdict)
{
    switch (verdict) {
    case ChallengeBoardMatched:
    case ChallengePuzzleSolved:
    case ChallengeBoardDiffers:
    case ChallengePuzzleUnsolved: return IDS_CHALLENGE_VERDICTFIRST + verdict;
    // Verdicts the puzzle challenge does not give: the general texts.
    default:
        return IsChallengePassed(verdict) ? IDS_CHALLENGE_VERDICTFIRST + ChallengeFinished : IDS_CHALLENGE_VERDICTFIRST;
    }
}

void CPuzzleView::CheckSolution()
{
    if (!Parent())
        return;
    // The scenario's current challenge judges the board, not m_challenge. With none to ask, the
    // puzzle ends as given up.
    ChallengeClass *challenge = m_scenario ? m_scenario->GetCurrentChallenge() : nullptr;
    if (!challenge) {
        GiveUp();
        return;
    }
    ChallengeProgressClass record;
    record.attempted = 1;
    if (CSetupControl *setup = SetupControl())
        record.board = setup->Position();
    record.playerColour = 3;
    m_verdict = challenge->Evaluate(record);
    const int passed = IsChallengePassed(m_verdict) ? 1 : 0;

    Music().StartResult(passed);
    ShowChallengeResult(passed, CDisplay::GetString(ResultEntry(m_verdict)));
}

void CPuzzleView::GiveUp() { ReportToParent(0); }

int CPuzzleView::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.wParam == kArtifactControlId) {
        const int index = int(event.lParam);
        // A click on the pending artifact ends artifact mode; a click on another, or with none
        // pending (-1), selects it. The base class gets the event in both cases.
        if (PendingArtifact() == -1 || PendingArtifact() != index)
            SelectArtifact(index, m_challenge ? m_challenge->GetHumanColor() : 1);
        else
            EndArtifactMode(1, 1);
    }
    return CTacticalView::ReceiveEvent(event);
}
