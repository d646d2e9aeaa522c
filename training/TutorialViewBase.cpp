/*
 * Connects a script interpreter to a board view and a text panel. Input flows inwards:
 * ReceiveEvent, OnBoardInput and OnTimer pass button values, squares, moves and ticks to the
 * interpreter. The interpreter answers through the host methods, which change the board, its
 * overlay or the panel. Position and model are separate objects, so an edited position reaches the
 * model only through ResetModel. The host methods that need the board, overlay or panel check for
 * it first, so a script can run while one of them does not exist. A derived view is expected to
 * make the panel and load a script before StartScript.
 */
#include "training/TutorialViewBase.h"

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"
#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "chess/Random.h"
#include "display/Display.h"
#include "training/TutorialControl.h"
#include "ui/RootPane.h"

CTutorialViewBase::CTutorialViewBase(CDisplay *display) : CTacticalView(display)
{
    // The model starts from m_position, so the position has to be set up first.
    m_position.Initialize();
    m_model.Reset(m_position);
    // A full-screen view (its creator may size it again).
    if (display)
        SetPaneSize(display->Width(), display->Height());
}

CTutorialViewBase::~CTutorialViewBase() { DeletePanel(); }

// ---- building ---------------------------------------------------------------------------------------------

std::string CTutorialViewBase::ScriptPathOf(const std::string &file)
{
    // Without an application INI the folder is empty and the result is the bare file name. Folder
    // and name are joined as they stand, so the folder setting must bring its own separator.
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    const char *folder = app ? app->GetPath("App", "Tutorial", 0, "") : "";
    return std::string(folder ? folder : "") + file;
}

void CTutorialViewBase::ReadTutorialSet(std::string *board, std::string *pieces)
{
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    *board = app ? app->GetStringN("ChessSets", "board_Tutorial", 0, "Tutorial") : "Tutorial";
    *pieces = app ? app->GetStringN("ChessSets", "pieces_tutorial", 0, "Staunton1") : "Staunton1";
}

void CTutorialViewBase::PlaceBoard()
{
    if (!Board())
        return;
    Board()->MoveTo(kBoardX, kBoardY);
    Board()->SetShowSelection(0);
    Board()->SetShowLastMove(0);
}

CTutorialControl *CTutorialViewBase::MakePanel(int id)
{
    // The old panel goes first, so there is never more than one, and a failed Create below leaves
    // m_panel null.
    DeletePanel();
    auto *panel = new CTutorialControl(Display(), this);
    // Until Create succeeds only this local pointer holds the panel, so the failure path has to
    // delete it. m_panel is set at the very end and never points to a half-built panel.
    if (!panel->Create(Display() ? Display()->AppIni() : nullptr, kPanelLayout, id)) {
        VC_LOG_ERROR("failed to create tutorial control", {"Layout", kPanelLayout});
        delete panel;
        return nullptr;
    }
    panel->SetModal(0);
    // Not one of the display's windows: it stays out of the window stack
    // and stays where the layout puts it.
    if (Root())
        Root()->StackWindow(panel, 0, 0);
    panel->SetTitleDrag(0);
    m_panel = panel;
    return panel;
}

void CTutorialViewBase::DeletePanel()
{
    // The member is cleared before the delete, so view code reached while the panel is being
    // destroyed finds no panel. Deleting null does nothing, which lets MakePanel and the
    // destructor call this whether or not a panel exists.
    CTutorialControl *panel = m_panel;
    m_panel = nullptr;
    delete panel;
}

int CTutorialViewBase::LoadScript(const std::string &path)
{
    m_scriptPath = path;
    std::shared_ptr<TutorialScript> script;
    if (Display() && Display()->FileSet())
        script = TutorialScript::LoadFile(*Display()->FileSet(), path);
    // A null script is handed over too, when there is no file set or the file cannot be loaded;
    // otherwise the previous lesson's script would stay in place.
    m_tutor.SetScript(script);
    return script ? 1 : 0;
}

void CTutorialViewBase::StartScript() { m_tutor.StartScript(); }

// ---- events -----------------------------------------------------------------------------------------------

int CTutorialViewBase::ReceiveEvent(const PaneEvent &event)
{
    const int message = event.message;
    // The panel depends on the view for its mouse events and gets them first. Its return value is
    // not used, so CTacticalView sees the event even when the panel has acted on it.
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
        if (m_panel)
            m_panel->ReceiveEvent(event);
        return CTacticalView::ReceiveEvent(event);
    }
    if (message == UM_COMMAND && event.wParam == CTutorialControl::kSenderId) {
        m_tutor.OnButton(int(event.lParam));
        return CTacticalView::ReceiveEvent(event);
    }
    return CTacticalView::ReceiveEvent(event);
}

int CTutorialViewBase::OnBoardInput(intptr_t value)
{
    const BoardEvent e = BoardEvent::Unpack(value);
    // A released square matters only while the script waits for a click; at other times it is
    // ignored.
    if (e.kind == kBoardSquareReleased) {
        if (m_tutor.ClickPending())
            m_tutor.OnSquareClick(e.FromSquare());
    } else if (e.kind == kBoardPieceDropped) {
        // With a click awaited, a drop from 12 to 12 counts as a click on 12. A drop from 12 to 28
        // goes to the interpreter when moves are expected. Whatever remains, such as 12 to 12 with
        // no click awaited, redraws the board from the unchanged model, which puts the piece back.
        if (e.FromSquare() == e.ToSquare() && m_tutor.ClickPending())
            m_tutor.OnSquareClick(e.FromSquare());
        else if (m_tutor.ExpectsMoves() && e.FromSquare() != e.ToSquare())
            m_tutor.OnUserMove(e.FromSquare(), e.ToSquare());
        else if (Board())
            Board()->Refresh();
    }
    return 0;
}

int CTutorialViewBase::OnTimer(const PaneEvent &event)
{
    CTacticalView::OnTimer(event);
    m_tutor.OnTimer();
    return 0;
}

void CTutorialViewBase::Draw(const DisplayRect &area)
{
    CTacticalView::Draw(area);
    // Drawn after the view itself, so the panel lies on top of the backdrop.
    if (m_panel && IsVisible())
        m_panel->Draw(area);
}

void CTutorialViewBase::OnScriptError()
{
    if (Parent())
        PostToParent(Id(), 0, 0);
}

// ---- the host: position, board and overlay ----------------------------------------------------------------

void CTutorialViewBase::ResetModel() { m_model.Reset(m_position); }

void CTutorialViewBase::RefreshBoard()
{
    if (Board())
        Board()->Refresh();
}

void CTutorialViewBase::AnimateMove(int from, int to)
{
    // Squares are numbered eight to a row, and the board wants row and column: 28 becomes 28 / 8 =
    // 3 and 28 % 8 = 4.
    if (Board())
        Board()->AnimateMove(from / 8, from % 8, to / 8, to % 8);
}

bool CTutorialViewBase::IsAnimating() { return Board() && Board()->IsAnimating(); }

void CTutorialViewBase::ResetOverlay()
{
    // A missing board and a board without an overlay both give null here, and the request is
    // dropped; the other overlay methods follow the same pattern.
    if (CBoardOverlay *overlay = Board() ? Board()->GetOverlay() : nullptr)
        overlay->Reset();
}

void CTutorialViewBase::ColourSquare(int square, int colour)
{
    if (CBoardOverlay *overlay = Board() ? Board()->GetOverlay() : nullptr)
        overlay->SetGhost(square, colour);
}

void CTutorialViewBase::UncolourSquare(int square)
{
    if (CBoardOverlay *overlay = Board() ? Board()->GetOverlay() : nullptr)
        overlay->ClearGhost(square);
}

void CTutorialViewBase::SetMark(int square, bool on)
{
    CBoardOverlay *overlay = Board() ? Board()->GetOverlay() : nullptr;
    if (!overlay)
        return;
    if (on)
        overlay->SetMark(square);
    else
        overlay->ClearMark(square);
}

bool CTutorialViewBase::IsMarked(int square)
{
    CBoardOverlay *overlay = Board() ? Board()->GetOverlay() : nullptr;
    // Without an overlay a square reads as not marked.
    return overlay && overlay->IsMarked(square);
}

void CTutorialViewBase::AddArrow(int from, int to, int margin)
{
    if (CBoardOverlay *overlay = Board() ? Board()->GetOverlay() : nullptr)
        overlay->AddArrow(from, to, margin);
}

void CTutorialViewBase::RemoveArrow(int from, int to)
{
    if (CBoardOverlay *overlay = Board() ? Board()->GetOverlay() : nullptr)
        overlay->RemoveArrow(from, to);
}

// ---- the host: the panel, the clock and chance --------------------------------------------------------------

void CTutorialViewBase::SetText(const std::string &text)
{
    if (m_panel)
        m_panel->SetText(text.c_str());
}

int CTutorialViewBase::QueueAnswerButton(const std::string &caption, int value)
{
    // With no panel the result is 0, in agreement with QueuedAnswerCount.
    return m_panel ? m_panel->QueueTutorialButton(caption.c_str(), value) : 0;
}

int CTutorialViewBase::QueuedAnswerCount() { return m_panel ? m_panel->EntryCount() : 0; }

void CTutorialViewBase::ShowAnswerButtons()
{
    if (m_panel)
        m_panel->AddTutorialButton();
}

void CTutorialViewBase::AddQuestion(const std::string &answer, int value)
{
    if (m_panel)
        m_panel->AddQuestionButton(answer.c_str(), value);
}

void CTutorialViewBase::ClearAnswers()
{
    if (!m_panel)
        return;
    // Deleting the answer buttons leaves their stored entries alone, so the count must be reset as
    // well. Otherwise the old captions would come back with the next ShowAnswerButtons and use up
    // places among the ten.
    m_panel->DeleteTutorialButtons();
    m_panel->ClearButtons();
    m_panel->ResetEntryCount();
}

uint32_t CTutorialViewBase::Ticks() { return Now(); }

int CTutorialViewBase::Random(int n)
{
    RandomClass random;
    random.SeedFromTime();
    return random.Random(n);
}
