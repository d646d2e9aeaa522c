// The board test screen.

#include "board/BoardTestScreen.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "board/BoardControl2d.h"
#include "board/BoardControl3d.h"
#include "board/BoardOverlay.h"
#include "chess/HistoryMove.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "platform/Messages.h"
#include "platform/TextLayout.h"
#include "ui/RootPane.h"

namespace {

// A quiet Italian game: every piece type on the board, both sides castled.
const char *const kOpening[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "c2c3", "g8f6", "d2d3",
                                "d7d6", "e1g1", "e8g8", "b1d2", "a7a6", "c4b3", "c8e6", "h2h3", "h7h6"};

// The two constants use opposite byte orders. In this one the low byte is red (0x1A = 26) and the
// high one blue (0x36 = 54); in kCream the high byte is red (0xF2 = 242).
constexpr uint32_t kBackdrop = 0x362E1A; // colour reference of the panel teal (26, 46, 54)
constexpr uint32_t kCream = 0xF2EAD6;    // text colours are 0x00RRGGBB

// Row 0 is rank 8 and column 0 the a-file, so e2 is row 6, column 4, which gives 52.
int SquareOf(int row, int col) { return row * 8 + col; }

} // namespace

CBoardTestScreen::CBoardTestScreen(CDisplay *display) : CPane(display)
{
    SetCanFocus(1);
    m_model.Reset();
    // Turns square names into rows and columns: "g1f3" becomes PlayMove(7, 6, 5, 5). The moves
    // build on one another, so their order matters. There are 18 half-moves, which leaves white to
    // move; castling is written as the king's move alone.
    for (const char *text : kOpening)
        PlayMove('8' - text[1], text[0] - 'a', '8' - text[3], text[2] - 'a');
}

CBoardTestScreen::~CBoardTestScreen()
{
    // The display may have been given this picture in 3D mode. It has to let go before the
    // picture, one of this screen's elements, is gone.
    if (m_display && m_backdrop)
        m_display->SetBackdrop(nullptr);
}

std::unique_ptr<CBoardTestScreen> CBoardTestScreen::Start(CDisplay *display, int mode)
{
    auto screen = std::make_unique<CBoardTestScreen>(display);
    // Built before it is added to the display, so a screen that fails is destroyed here without
    // the display having seen it. On success the caller owns the screen, while the display holds a
    // plain pointer.
    if (!screen->Create(mode))
        return nullptr;
    display->AddPane(screen.get());
    // In place of the main menu: the 3D scene is drawn beneath every pane,
    // so a menu left in sight would cover the board.
    if (CRootPane *root = CRootPane::Of(display))
        root->ShowAlone(screen.get());
    return screen;
}

int CBoardTestScreen::Create(int mode)
{
    m_mode = mode;
    SetPosition(0, 0);
    SetPaneSize(m_display->Width(), m_display->Height());
    SetLayer(5);
    // The display's backdrop may be one of the elements deleted next, so it is released first. The
    // pointers cleared afterwards refer into the same list and would otherwise dangle.
    m_display->SetBackdrop(nullptr);
    DeleteAllElements();
    m_backdrop = m_panel = nullptr;
    m_caption = nullptr;
    CRectDX8 *backdrop = nullptr;
    if (m_display->CreateRect(&backdrop, {0, 0}, {m_display->Width(), m_display->Height()}, kBackdrop, 0, 0, 255)) {
        AddElement(backdrop);
        m_panel = backdrop;
    }
    // A caption that cannot be made does not stop the screen: m_caption was set to null above, and
    // both UpdateCaption and Draw test it.
    if (m_display->CreateText(&m_caption, nullptr, {10, 10}, {140, 400}, "", kCream, DT_LEFT | DT_WORDBREAK,
                              "DialogFont"))
        AddElement(m_caption);
    return BuildBoard();
}

// Replaces the board with a new one for the present m_mode and m_whiteOnTop. The game lives in
// m_model, outside the board, so changing the kind or turning the board keeps the position. After
// a failure m_board is null, which the event and key handlers check for.
int CBoardTestScreen::BuildBoard()
{
    if (m_board) {
        DeleteChild(m_board);
        m_board = nullptr;
    }
    CIniFile *app = m_display->AppIni();
    const char *const modeName = m_mode == kThreeD ? "3d" : m_mode == kPerspective ? "pers" : "2d";
    // Reads entry 0 of the key made from prefix and mode, such as "board_" + "pers". A null result
    // becomes an empty string, so one empty() test below covers a missing entry.
    auto first = [&](const char *prefix) {
        const char *value = app->GetStringN("ChessSet", (std::string(prefix) + modeName).c_str(), 0, "");
        return std::string(value ? value : "");
    };
    const std::string folder = first("dir_"), board = first("board_"), pieces = first("pieces_");
    if (folder.empty() || board.empty() || pieces.empty()) {
        VC_LOG_ERROR("the board test screen found no chess set in [ChessSet] of the application INI",
                     {"Mode", modeName});
        return 0;
    }
    // With a folder Sets and a board Oak, the board file is Sets\Oak\board.ini below the
    // application's base directory. The piece set's pieces.ini is found the same way in its own
    // folder.
    const std::string base = m_display->AppBaseDirectory() + "\\" + folder + "\\";
    const std::string boardPath = base + board + "\\board.ini", piecesPath = base + pieces + "\\pieces.ini";
    // Flat and perspective boards share one class; here they differ only in the INI files they are
    // given.
    if (m_mode == kThreeD)
        m_board = new CBoardControl3d(m_display);
    else
        m_board = new CBoardControl2d(m_display);
    // ReceiveEvent recognises the board's messages by comparing their wParam with this id.
    m_board->SetId(CBoardControl::kPaneId);
    m_board->SetParent(this);
    m_board->SetLayer(m_mode == kThreeD ? 1 : 2);
    AppendChild(m_board);
    if (!m_board->Create(boardPath.c_str(), piecesPath.c_str(), &m_model, m_whiteOnTop)) {
        VC_LOG_ERROR("the board test screen could not make its board", {"Board", boardPath}, {"Pieces", piecesPath});
        // The board was appended before Create ran, so a failed one has to be taken out of the
        // children again.
        DeleteChild(m_board);
        m_board = nullptr;
        return 0;
    }
    // Set before UpdateCaption, which prints it.
    m_setName = board + " / " + pieces;
    LoadBackdrop();
    ShowMarks();
    UpdateCaption();
    return 1;
}

void CBoardTestScreen::LoadBackdrop()
{
    // Comes before DeleteElement for the same reason as in the destructor: the display must not be
    // left holding a deleted picture.
    m_display->SetBackdrop(nullptr);
    if (m_backdrop) {
        DeleteElement(m_backdrop);
        m_backdrop = nullptr;
    }
    const char *const key = m_mode == kThreeD ? "3d_backs" : m_mode == kPerspective ? "pers_backs" : "2d_backs";
    const char *first = m_display->AppIni()->GetStringN("Tactical_backs", key, 0, "");
    std::string name = first ? first : "";
    // Having no backdrop is not an error. The screen goes on without a picture, and the same holds
    // below when the sheet or picture cannot be loaded.
    if (name.empty())
        return;
    // The perspective backdrops hold the board, drawn from either side.
    if (m_mode == kPerspective && m_whiteOnTop)
        name += "_r";
    // For a perspective entry named wood with white on top, the sheet is wood_r.txt; otherwise it
    // is wood.txt.
    const std::string sheet = "Tactical\\Backgrounds\\" + name + ".txt";
    CIniFile *ini = m_display->LoadIni(sheet.c_str(), m_display->AppBaseDirectory().c_str(), 0, 0);
    CPictureDX8 *picture = nullptr;
    if (!ini || !m_display->CreatePicture(&picture, ini, "Back", "images", {0, 0}, 0, 0, 3) || !picture)
        return;
    AddElement(picture);
    m_backdrop = picture;
    // In 3D the display shows the picture behind the scene and Draw skips it. In the other modes
    // it is drawn as an ordinary element of this pane.
    if (m_mode == kThreeD)
        m_display->SetBackdrop(picture);
}

// The squares are fixed: f3 (45) to g5 (30), d5 (27) and b3 (41). BuildBoard calls this for each
// new board, so the marks return to those squares even after the game has moved on. Refresh comes
// last because the mark on b3 shows only once the board redraws its pieces.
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
    const char *kind = m_mode == kThreeD ? "3D set\n" : m_mode == kPerspective ? "Perspective set\n" : "Flat set\n";
    std::string text = std::string(kind) + m_setName +
                       "\n\nDrag a piece to play it.\nSpace: a reply slides in.\nF: turn the board.\n"
                       "S: the next kind of board.";
    m_caption->SetText(text.c_str());
}

int CBoardTestScreen::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case UM_COMMAND:
        // The board reports with its id in wParam and a packed BoardEvent in lParam. Commands from
        // other senders are swallowed with a 1 as well.
        if (m_board && event.wParam == m_board->Id())
            OnBoardEvent(event.lParam);
        return 1;
    case WM_KEYDOWN:
        // Letter keys arrive as the codes of their capitals, so 'F' and 'S' match with or without
        // Shift. Other keys return 0 as not handled.
        if (event.wParam == platform::VK_SPACE) {
            SlideReply();
        } else if (event.wParam == 'F') {
            // The living board is not turned; BuildBoard makes a new one that reads the flag, and
            // LoadBackdrop picks the matching picture.
            m_whiteOnTop = !m_whiteOnTop;
            BuildBoard();
        } else if (event.wParam == 'S') {
            // Steps 0, 1, 2 and back to 0, which relies on the Mode values being consecutive from
            // 0.
            m_mode = (m_mode + 1) % 3;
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
    // PlayMove's result is ignored on purpose of the flow: Refresh follows in either case, so the
    // board is redrawn from the model whether the drop was legal or not.
    if (e.kind == kBoardPieceDropped) {
        PlayMove(e.fromRow, e.fromCol, e.toRow, e.toCol);
        m_board->Refresh();
    } else if (e.kind == kBoardMoveAnimated && e.FromSquare() == m_pendingFrom && e.ToSquare() == m_pendingTo) {
        // An animation's end counts only if it matches the pending squares. Clearing them lets
        // SlideReply start another slide, and only now does the move enter the model.
        m_pendingFrom = m_pendingTo = -1;
        PlayMove(e.fromRow, e.fromCol, e.toRow, e.toCol);
        m_board->Refresh();
    }
}

bool CBoardTestScreen::PlayMove(int fromRow, int fromCol, int toRow, int toCol)
{
    ChessMoveClass move;
    move.SetFromTo(fromRow, fromCol, toRow, toCol);
    // The promotion piece is filled in before the legality test, so the move that is tested is the
    // same one that AddMove records.
    if (m_model.IsMovePromotion(move))
        move.SetPiecePromotedTo(2); // a queen
    if (!m_model.IsMoveLegal(move))
        return false;
    return m_model.AddMove(HistoryMoveClass(move)) != 0;
}

void CBoardTestScreen::SlideReply()
{
    // One slide at a time: a new one waits until the animation has ended and its move has been
    // played.
    if (!m_board || m_board->IsAnimating() || m_pendingFrom >= 0)
        return;
    // Takes the move in the middle of the list: index 15 of 31, index 0 of a single one. count / 2
    // stays below count for any positive count, and with no legal moves nothing happens.
    const int count = m_model.GetLegalMoveCount();
    ChessMoveClass move;
    if (count <= 0 || !m_model.GetLegalMove(count / 2, move))
        return;
    // Noted before the animation starts, so OnBoardEvent can recognise its end event whenever that
    // arrives. The model is still unchanged at this point.
    m_pendingFrom = SquareOf(move.GetSourceRow(), move.GetSourceCol());
    m_pendingTo = SquareOf(move.GetDestRow(), move.GetDestCol());
    m_board->AnimateMove(move.GetSourceRow(), move.GetSourceCol(), move.GetDestRow(), move.GetDestCol());
}

// Draws the elements, then the board, then the caption. In 3D the panel and the backdrop picture
// are left out, because the scene lies beneath the panes and they would cover it.
void CBoardTestScreen::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    // The caption last: it stays readable where a board reaches under it.
    for (CDisplayElement *element : m_elements)
        if (element != m_caption && element->IsVisible() &&
            !(m_mode == kThreeD && (element == m_backdrop || element == m_panel)))
            element->Draw(nullptr);
    DrawChildren(area);
    if (m_caption)
        m_caption->Draw(nullptr);
}
