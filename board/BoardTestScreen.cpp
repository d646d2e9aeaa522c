// The board test screen.

#include "board/BoardTestScreen.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "board/BoardControl2d.h"
#include "board/BoardOverlay.h"
#include "chess/HistoryMove.h"
#include "display/Display.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "platform/Messages.h"
#include "platform/TextLayout.h"
#include "ui/RootPane.h"

#include <cstring>

namespace {

// A quiet Italian game: every piece type on the board, both sides castled.
const char *const kOpening[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "c2c3", "g8f6", "d2d3",
                                "d7d6", "e1g1", "e8g8", "b1d2", "a7a6", "c4b3", "c8e6", "h2h3", "h7h6"};

constexpr uint32_t kBackdrop = 0x362E1A; // colour reference of the panel teal (26, 46, 54)
constexpr uint32_t kCream = 0xF2EAD6;    // text colours are 0x00RRGGBB

int SquareOf(int row, int col) { return row * 8 + col; }

} // namespace

CBoardTestScreen::CBoardTestScreen(CDisplay *display) : CPane(display)
{
    SetCanFocus(1);
    m_model.Reset();
    for (const char *text : kOpening)
        PlayMove('8' - text[1], text[0] - 'a', '8' - text[3], text[2] - 'a');
}

CBoardTestScreen::~CBoardTestScreen() = default;

bool CBoardTestScreen::Wanted(int argc, char **argv, int *mode)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--board-test") != 0)
            continue;
        if (mode)
            *mode = i + 1 < argc && std::strcmp(argv[i + 1], "pers") == 0 ? kPerspective : kFlat;
        return true;
    }
    return false;
}

std::unique_ptr<CBoardTestScreen> CBoardTestScreen::Start(CDisplay *display, int mode)
{
    auto screen = std::make_unique<CBoardTestScreen>(display);
    if (!screen->Create(mode))
        return nullptr;
    display->AddPane(screen.get());
    if (CRootPane *root = CRootPane::Of(display))
        root->SetFocus(screen.get());
    return screen;
}

int CBoardTestScreen::Create(int mode)
{
    m_mode = mode;
    SetPosition(0, 0);
    SetPaneSize(m_display->Width(), m_display->Height());
    SetLayer(5);
    DeleteAllElements();
    CRectDX8 *backdrop = nullptr;
    if (m_display->CreateRect(&backdrop, {0, 0}, {m_display->Width(), m_display->Height()}, kBackdrop, 0, 0, 255))
        AddElement(backdrop);
    if (m_display->CreateText(&m_caption, nullptr, {10, 10}, {140, 400}, "", kCream, DT_LEFT | DT_WORDBREAK,
                              "DialogFont"))
        AddElement(m_caption);
    return BuildBoard();
}

int CBoardTestScreen::BuildBoard()
{
    if (m_board) {
        DeleteChild(m_board);
        m_board = nullptr;
    }
    CIniFile *app = m_display->AppIni();
    const bool pers = m_mode == kPerspective;
    const char *dir = app->GetStringN("ChessSet", pers ? "dir_pers" : "dir_2d", 0, "");
    const std::string folder = dir ? dir : "";
    const char *boardName = app->GetStringN("ChessSet", pers ? "board_pers" : "board_2d", 0, "");
    const std::string board = boardName ? boardName : "";
    const char *piecesName = app->GetStringN("ChessSet", pers ? "pieces_pers" : "pieces_2d", 0, "");
    const std::string pieces = piecesName ? piecesName : "";
    if (folder.empty() || board.empty() || pieces.empty()) {
        VC_LOG_ERROR("the board test screen found no chess set in [ChessSet] of the application INI",
                     {"Mode", pers ? "pers" : "2d"});
        return 0;
    }
    const std::string base = m_display->AppBaseDirectory() + "\\" + folder + "\\";
    const std::string boardPath = base + board + "\\board.ini", piecesPath = base + pieces + "\\pieces.ini";
    m_board = new CBoardControl2d(m_display);
    m_board->SetId(CBoardControl::kPaneId);
    m_board->SetParent(this);
    m_board->SetLayer(2);
    AppendChild(m_board);
    if (!m_board->Create(boardPath.c_str(), piecesPath.c_str(), &m_model, m_whiteOnTop)) {
        VC_LOG_ERROR("the board test screen could not make its board", {"Board", boardPath}, {"Pieces", piecesPath});
        DeleteChild(m_board);
        m_board = nullptr;
        return 0;
    }
    m_setName = board + " / " + pieces;
    ShowMarks();
    UpdateCaption();
    return 1;
}

void CBoardTestScreen::ShowMarks()
{
    CBoardOverlay *overlay = m_board->GetOverlay();
    // Ideas for white: Ng5 (an arrow), the d5 square (covered), the b3
    // bishop shown faint.
    overlay->AddArrow(SquareOf(5, 5), SquareOf(3, 6), 0);
    overlay->SetGhost(SquareOf(3, 3), 0x40C0FF);
    overlay->SetMark(SquareOf(5, 1));
    m_board->Refresh();
}

void CBoardTestScreen::UpdateCaption()
{
    if (!m_caption)
        return;
    std::string text = std::string(m_mode == kPerspective ? "Perspective set\n" : "Flat set\n") + m_setName +
                       "\n\nDrag a piece to play it.\nSpace: a reply slides in.\nF: turn the board.\n"
                       "S: the other set.";
    m_caption->SetText(text.c_str());
}

int CBoardTestScreen::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case UM_COMMAND:
        if (m_board && event.wParam == m_board->Id())
            OnBoardEvent(event.lParam);
        return 1;
    case WM_KEYDOWN:
        if (event.wParam == platform::VK_SPACE) {
            SlideReply();
        } else if (event.wParam == 'F') {
            m_whiteOnTop = !m_whiteOnTop;
            BuildBoard();
        } else if (event.wParam == 'S') {
            m_mode = m_mode == kFlat ? kPerspective : kFlat;
            BuildBoard();
        } else {
            return 0;
        }
        return 1;
    default: DispatchToChildren(event); return 0;
    }
}

void CBoardTestScreen::OnBoardEvent(intptr_t value)
{
    const BoardEvent e = BoardEvent::Unpack(value);
    if (e.kind == kBoardPieceDropped) {
        PlayMove(e.fromRow, e.fromCol, e.toRow, e.toCol);
        m_board->Refresh();
    } else if (e.kind == kBoardMoveAnimated && e.FromSquare() == m_pendingFrom && e.ToSquare() == m_pendingTo) {
        m_pendingFrom = m_pendingTo = -1;
        PlayMove(e.fromRow, e.fromCol, e.toRow, e.toCol);
        m_board->Refresh();
    }
}

bool CBoardTestScreen::PlayMove(int fromRow, int fromCol, int toRow, int toCol)
{
    ChessMoveClass move;
    move.SetFromTo(fromRow, fromCol, toRow, toCol);
    if (m_model.IsMovePromotion(move))
        move.SetPiecePromotedTo(2); // a queen
    if (!m_model.IsMoveLegal(move))
        return false;
    return m_model.AddMove(HistoryMoveClass(move)) != 0;
}

void CBoardTestScreen::SlideReply()
{
    if (!m_board || m_board->IsAnimating() || m_pendingFrom >= 0)
        return;
    const int count = m_model.GetLegalMoveCount();
    ChessMoveClass move;
    if (count <= 0 || !m_model.GetLegalMove(count / 2, move))
        return;
    m_pendingFrom = SquareOf(move.GetSourceRow(), move.GetSourceCol());
    m_pendingTo = SquareOf(move.GetDestRow(), move.GetDestCol());
    m_board->AnimateMove(move.GetSourceRow(), move.GetSourceCol(), move.GetDestRow(), move.GetDestCol());
}

void CBoardTestScreen::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    // The caption last: it stays readable where a board reaches under it.
    for (CDisplayElement *element : m_elements)
        if (element != m_caption && element->IsVisible())
            element->Draw(nullptr);
    DrawChildren(area);
    if (m_caption)
        m_caption->Draw(nullptr);
}
