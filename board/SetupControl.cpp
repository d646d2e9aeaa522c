/*
 * Lets the user compose a position with a palette of tools and a board. The position being edited
 * is m_board. After an edit m_model is reset from it, and the board control, which was given a
 * pointer to that model, is told to refresh. A palette button sets the tool mode, kind and colour,
 * and the parent passes the board's events to OnBoardEvent, which applies that tool to the
 * squares. CheckPosition stands apart from this state: it judges a position handed to it and
 * changes it only when it is playable.
 */
#include "board/SetupControl.h"

#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "display/Display.h"
#include "ui/controls/Button.h"

namespace {

using chess::kBlack;
using chess::kPawn;
using chess::kWhite;

// Relies on the ids running from the white pieces over the black ones to the hand and the eraser
// without other buttons in between.
bool IsPaletteButton(int id) { return id >= CSetupControl::kFirstWhitePiece && id <= CSetupControl::kEraser; }
bool IsBackRank(int row) { return row == 0 || row == 7; }

} // namespace

CSetupControl::CSetupControl(CDisplay *display, CPane *parent, const char *section, int id, CBoardControl *board,
                             const ChessBoardClass *start)
    : CDialog(display, parent, section, id, nullptr, nullptr)
{
    // The start position is copied, so the caller's board doesn't change while the user edits.
    if (start)
        m_board = *start;
    else
        m_board.Initialize();
    // The side to move must be one of the two colours, because the toggle button can show only
    // these.
    if (m_board.GetColorToMove() != kWhite && m_board.GetColorToMove() != kBlack)
        m_board.SetColorToMove(kWhite);
    m_model.Reset(m_board);
    m_boardControl = board;
    if (m_boardControl)
        m_boardControl->SetModel(&m_model);
    // Radio buttons stay down after a click, which shows the chosen tool. This has to come before
    // ClickButton below, which asks IsRadio to pick the button's state.
    for (int button = kFirstWhitePiece; button <= kSideToMove; ++button)
        if (auto *b = GetControlAs<CButton>(button))
            b->SetRadio(1);
    if (const char *caption = CDisplay::GetString(kCaptionEntry))
        SetCaption(caption);
    SetModal(0);
    ApplyShowFlags();
    PressSideToMove();
    // Goes through OnButton like a real click, so the dialog starts with the move tool and the
    // parent gets a command for it.
    ClickButton(kHand);
}

CSetupControl::~CSetupControl() = default;

// ---- what is shown -------------------------------------------------------------------------------------

void CSetupControl::ShowControl(int id, int flag)
{
    // A control is shown only while the dialog itself is visible. Otherwise setting a flag on a
    // hidden dialog would bring up single buttons.
    if (CPane *control = GetControl(id))
        control->Show(flag && IsVisible());
}

void CSetupControl::ApplyShowFlags()
{
    ShowControl(kStartPosition, m_showStartButton);
    ShowControl(kCancel, m_showCancelButton);
    ShowControl(IDCANCEL, m_showCancelButton);
    ShowControl(kSideToMove, m_showSideToMove);
    ShowControl(kSideLabel, m_showSideToMove);
}

void CSetupControl::ShowStartPositionButton(int flag)
{
    m_showStartButton = flag ? 1 : 0;
    ApplyShowFlags();
}

void CSetupControl::ShowCancelButton(int flag)
{
    m_showCancelButton = flag ? 1 : 0;
    ApplyShowFlags();
}

void CSetupControl::ShowSideToMove(int flag)
{
    m_showSideToMove = flag ? 1 : 0;
    ApplyShowFlags();
    PressSideToMove();
}

void CSetupControl::Show(int flag)
{
    // The base class goes first, since ShowControl asks IsVisible and has to see the new state.
    // The flags then hide again what this dialog shouldn't offer.
    CDialog::Show(flag);
    ApplyShowFlags();
}

void CSetupControl::PressSideToMove()
{
    auto *toggle = GetControlAs<CButton>(kSideToMove);
    // Down stands for white to move and up for black. A disabled button is left alone, because
    // setting either state would enable it.
    if (toggle && !toggle->IsDisabled())
        toggle->SetState(m_board.GetColorToMove() == kWhite ? CButton::kDown : CButton::kUp, 1);
}

// ---- the palette --------------------------------------------------------------------------------------

int CSetupControl::GetPieceButtonId(int kind, int colour)
{
    // Kinds count from 1, so kind 1 maps to the first button of its colour. OnButton does the
    // reverse. Any colour other than white is taken as black.
    return (colour == kWhite ? kFirstWhitePiece - 1 : kFirstBlackPiece - 1) + kind;
}

// Changes only the look of the button. The tool in use stays what it was, even if its own button
// is disabled here.
void CSetupControl::EnableButton(int id, int flag)
{
    if (auto *button = GetControlAs<CButton>(id))
        button->SetState(flag ? CButton::kUp : CButton::kDisabled, 1);
}

// Returns 0 only when there is no such button. A disabled button gives 1 without any effect.
int CSetupControl::ClickButton(int id)
{
    auto *button = GetControlAs<CButton>(id);
    if (!button)
        return 0;
    if (button->IsDisabled())
        return 1; // the mouse gets nothing from a disabled button either
    // The press the mouse would make, quietly, and at once: the owner
    // relies on the tool being taken when this returns.
    button->SetState(button->IsRadio() ? CButton::kDown : CButton::kUp, 1);
    // The toggle's down state set above is only provisional: PressSideToMove puts the button in
    // the state that matches the new colour.
    if (id == kSideToMove) {
        m_board.ToggleColorToMove();
        m_model.Reset(m_board);
        PressSideToMove();
    } else if (id >= kAccept && id <= kEraser) {
        OnButton(id);
    }
    return 1;
}

void CSetupControl::SetBoardControl(CBoardControl *board)
{
    m_boardControl = board;
    // Edits reset m_model in place and then only call Refresh, so the board has to look at this
    // very object. The dialog must therefore outlive the board's use of it.
    if (m_boardControl)
        m_boardControl->SetModel(&m_model);
}

void CSetupControl::OnButton(int id)
{
    // Makes the palette act as one group with a single button down. Disabled buttons are skipped,
    // since setting them to up would enable them.
    if (IsPaletteButton(id))
        for (int other = kFirstWhitePiece; other <= kEraser; ++other) {
            auto *button = GetControlAs<CButton>(other);
            if (other != id && button && !button->IsDisabled())
                button->SetState(CButton::kUp, 1);
        }
    // Remembered before the switch because Initialize starts the board afresh. Clearing the board
    // or setting up the start position thus keeps the side the user chose.
    const unsigned char side = m_board.GetColorToMove();
    switch (id) {
    case kClear:
        m_board.Initialize();
        m_board.SetColorToMove(side);
        Changed();
        break;
    case kStartPosition:
        m_board.Initialize();
        m_board.SetupInitialPosition();
        m_board.InitializeCastleFlags();
        m_board.SetColorToMove(side);
        Changed();
        break;
    case kHand: m_toolMode = kMove, m_toolKind = 0, m_toolColour = chess::kNobody; break;
    case kEraser: m_toolMode = kErase, m_toolKind = 0, m_toolColour = chess::kNobody; break;
    // The kind is the distance from the first button of the colour plus 1, so the third white
    // button gives kind 3. Ids outside both piece ranges, such as the accept button, leave the
    // tool unchanged.
    default:
        if (id >= kFirstWhitePiece && id < kFirstBlackPiece)
            m_toolMode = kPlace, m_toolKind = static_cast<unsigned char>(id - kFirstWhitePiece + 1),
            m_toolColour = kWhite;
        else if (id >= kFirstBlackPiece && id < kHand)
            m_toolMode = kPlace, m_toolKind = static_cast<unsigned char>(id - kFirstBlackPiece + 1),
            m_toolColour = kBlack;
        break;
    }
    // Reached by every case, after the board and the tool are up to date, so the parent can read
    // the new state when it gets the command.
    PostToParent(UM_COMMAND, m_id, id);
}

int CSetupControl::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.lParam == 1) {
        const int id = int(event.wParam);
        if (id >= kAccept && id <= kEraser) {
            OnButton(id);
        } else if (id == kSideToMove) {
            // Does the same as ClickButton for this id. The model is reset too, so that it doesn't
            // keep the old side to move.
            m_board.ToggleColorToMove();
            m_model.Reset(m_board);
            PressSideToMove();
        }
    }
    return CDialog::ReceiveEvent(event);
}

// ---- editing on the board ------------------------------------------------------------------------------

void CSetupControl::RefreshBoard()
{
    if (m_boardControl)
        m_boardControl->Refresh();
}

void CSetupControl::Changed()
{
    // The model comes first, because the board draws from it.
    m_model.Reset(m_board);
    RefreshBoard();
}

int CSetupControl::OnBoardEvent(intptr_t value)
{
    const BoardEvent e = BoardEvent::Unpack(value);
    switch (e.kind) {
    // A press on an empty square and the picking up of a piece both count as a click with the
    // current tool.
    case kBoardSquarePressed:
    case kBoardPiecePicked: return OnSquare(e.fromRow, e.fromCol);
    case kBoardPieceDropped: return OnDrag(e.fromRow, e.fromCol, e.toRow, e.toCol);
    default: return 1;
    }
}

int CSetupControl::OnSquare(int row, int col)
{
    if (row < 0 || row > 7 || col < 0 || col > 7)
        return 1;
    // A piece the click picked up is not dragged about: the click edits.
    if ((m_toolMode == kErase || m_toolMode == kPlace) && m_boardControl)
        m_boardControl->CancelDrag();
    switch (m_toolMode) {
    case kErase:
        m_board.RemovePiece(row, col);
        Changed();
        return 0;
    case kPlace: {
        // A pawn for a back rank changes nothing, but Changed still runs and redraws the board
        // after the cancelled drag.
        if (!(m_toolKind == kPawn && IsBackRank(row))) {
            const unsigned char kind = m_board.GetPiece(row, col), colour = m_board.GetColor(row, col);
            // The old piece is removed first to free its place in the piece table for the new one.
            // Its kind and colour were read before that, so it can be put back.
            m_board.RemovePiece(row, col);
            // A full piece table refuses the new piece: the old one stays.
            if (!m_board.AddPiece(row, col, m_toolKind, m_toolColour) && kind != chess::kEmpty)
                m_board.AddPiece(row, col, kind, colour);
        }
        Changed();
        return 0;
    }
    default: return 1;
    }
}

int CSetupControl::OnDrag(int fromRow, int fromCol, int toRow, int toCol)
{
    // The dragged piece goes back to where the model has it first.
    RefreshBoard();
    // With the eraser the press has already done the edit, so a drop moves nothing.
    if (m_toolMode == kErase)
        return 0;
    if (m_toolMode == kPlace && m_toolKind == kPawn && IsBackRank(toRow))
        return 0;
    const unsigned char kind = m_board.GetPiece(fromRow, fromCol), colour = m_board.GetColor(fromRow, fromCol);
    if (kind == chess::kEmpty) {
        RefreshBoard();
        return 0;
    }
    // A pawn never stands on the first or last rank, whatever the tool.
    if (kind == kPawn && IsBackRank(toRow))
        return 0;
    if (fromRow == toRow && fromCol == toCol)
        return 1;
    // Both pieces are taken off before either is put down, so the swap needs no extra room in the
    // piece table. A bishop dragged from row 0 onto a pawn in row 1 takes that square, and the
    // pawn, which would land on row 0, disappears.
    m_board.RemovePiece(fromRow, fromCol);
    const unsigned char otherKind = m_board.GetPiece(toRow, toCol), otherColour = m_board.GetColor(toRow, toCol);
    if (otherKind != chess::kEmpty) {
        m_board.RemovePiece(toRow, toCol);
        // The two swap places; a pawn that would land on a back rank is taken off.
        if (!(otherKind == kPawn && IsBackRank(fromRow)))
            m_board.AddPiece(fromRow, fromCol, otherKind, otherColour);
    }
    m_board.AddPiece(toRow, toCol, kind, colour);
    Changed();
    return 1;
}

// ---- judging a composed position -----------------------------------------------------------------------

int CSetupControl::CheckPosition(ChessBoardClass *position, int setCastling, int *refusal)
{
    // Records the reason, if the caller wants one, and returns 0, so that each failed test can
    // leave with a single statement.
    auto refuse = [refusal](int entry) {
        if (refusal)
            *refusal = entry;
        return 0;
    };
    if (!position)
        return refuse(kUnplayableEntry);
    for (int col = 0; col < 8; ++col)
        if (position->GetPiece(0, col) == kPawn || position->GetPiece(7, col) == kPawn)
            return refuse(kUnplayableEntry);
    if (!position->IsLegalChessPosition())
        return refuse(kUnplayableEntry);
    // All conversion happens on this copy. The caller's position is overwritten only after the
    // last test, so a refusal leaves it as it was.
    ChessBoardClass playable = *position;
    if (!playable.ConvertToChessBoardKind(NormalChessBoard))
        return refuse(kUnplayableEntry);
    // Set on the converted board, before the model is reset from it, so the status is judged with
    // the same castling flags the caller will receive.
    if (setCastling)
        playable.InitializeCastleFlags();
    CChessModel scratch;
    scratch.Reset(playable);
    const EGameStatus status = scratch.GetGameStatus();
    if (status == GameStatusDrawMaterial)
        return refuse(kNoMatingMaterialEntry); // legal, but drawn before a move
    // Catches positions that are legal but already over, such as a mate or a stalemate. Too little
    // material was handled above because it has a message of its own.
    if (status != GameStatusInPlay)
        return refuse(kUnplayableEntry);
    if (refusal)
        *refusal = 0;
    *position = playable;
    return 1;
}
