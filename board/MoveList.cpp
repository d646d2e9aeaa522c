/*
 * Turns a game model's moves into rows of text cells and turns clicks back into requests to the
 * parent. Create loads the dialog and keeps its list, and UpdateMoves then clears and refills that
 * list, so it has to be called again after each change of the model, the notation or the
 * variations flag. UpdateMoves stores the row number in each row's key, and PlyOfCell reverses
 * this to find the ply of a clicked cell, so the two must agree on how a game begun by black is
 * laid out. ReceiveEvent packs the outcome and posts it without touching the model.
 */
#include "board/MoveList.h"

#include "chess/ChessModel.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "platform/TextLayout.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCaptionEntry = IDS_MOVES_CAPTION;
constexpr const char *kListSection = "MoveListList";
constexpr uint32_t kCellFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;

// A colour reference (0x00BBGGRR) as a text colour (0x00RRGGBB).
uint32_t TextColour(uint32_t colourRef)
{
    // Swaps the red and blue bytes and leaves green in place: 0x000080FF becomes 0x00FF8000.
    return (colourRef & 0xFF) << 16 | (colourRef & 0xFF00) | (colourRef >> 16 & 0xFF);
}

} // namespace

CMoveListControl::CMoveListControl(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

CMoveListControl::~CMoveListControl() = default;

uint32_t CMoveListControl::LastMoveTextColour() const { return TextColour(m_lastMoveColour); }

// The list pointer, the model and the navigation flag are set only after the layout has loaded.
// They must be in place before Show(1) further down, because Show reads the navigation flag.
int CMoveListControl::Create(const char *section, CIniFile *ini, int id, CChessModel *model, int showNavigation)
{
    if (!ini && Display())
        ini = Display()->AppIni();
    if (!ini || !section || !ini->FindSection(section))
        return 0;
    if (!LoadControls(section, id, nullptr, ini))
        return 0;
    if (const char *caption = CDisplay::GetString(kCaptionEntry); caption && *caption)
        SetCaption(caption);
    m_list = GetControlAs<CListControl>(kListId);
    if (!m_list)
        return 0;
    m_ini = ini;
    m_model = model;
    m_showNavigation = showNavigation;

    for (int column = 0; column < 3; ++column)
        m_list->SetColumnWidth(column, ini->GetIntN(kListSection, "ColumnWidth", column, 0));
    // A missing or non-positive height leaves the list's own row height as it is.
    if (int height = ini->GetInt(kListSection, "ColumnHeight", 0); height > 0)
        m_list->SetLineHeight(height);
    m_list->SetParent(this);
    m_list->SetCellHighlight(1);

    m_fontName = ini->GetString(kListSection, "Font", "ButtonFont");
    const int red = ini->GetIntN(kListSection, "LastMoveColor", 0, 0);
    const int green = ini->GetIntN(kListSection, "LastMoveColor", 1, 0);
    const int blue = ini->GetIntN(kListSection, "LastMoveColor", 2, 0);
    // Each part is cut to 8 bits so that it can't spill into its neighbour. Red 255, green 128 and
    // blue 0 give 0x000080FF.
    m_lastMoveColour = uint32_t(red & 0xFF) | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF) << 16;

    SetLayer(kLayerFrontWindow);
    Show(1);
    // The button starts disabled and stays so until UpdateMoves finds a move with alternatives.
    if (auto *variation = GetControlAs<CButton>(kVariationButtonId))
        variation->SetState(CButton::kDisabled, 1);

    LinkScrollControls(kListId, kUpButtonId, kDownButtonId, kSliderId, 1);
    SetScrollAutoHide(1);
    return 1;
}

// Makes one text element the size of its cell, so that the vertical centring works within the row.
// If the element can't be made the cell stays empty and the caller carries on with the next one.
void CMoveListControl::AddCell(int row, int cell, const std::string &text, uint32_t colour)
{
    CDisplay *display = Display();
    CListRow *r = m_list->GetRow(row, 1);
    if (!display || !r)
        return;
    CTextDX8 *element = nullptr;
    if (!display->CreateText(&element, display->AppIni(), {0, 0}, {m_list->ColumnWidth(cell), m_list->RowHeight()},
                             text.c_str(), colour, kCellFormat, m_fontName.c_str()))
        return;
    r->SetCellText(cell, element);
}

int CMoveListControl::UpdateMoves()
{
    if (!m_model || !m_list)
        return 0;
    m_list->Clear();
    const int n = m_model->GetMoveCount();
    const int c = m_model->GetMoveCurrent();
    bool hasVariations = false;
    if (n > 0) {
        const bool whiteFirst = m_model->GetWhiteFirstToMove() != 0;
        int visible = m_list->VisibleRows();
        // The fallback covers a list that doesn't report visible rows yet. The scroll position
        // below depends on this number.
        if (visible <= 0)
            visible = m_list->RowsThatFit();

        CThreadedMoveList *tree = m_model->GetMoveListPointer();
        int row = 0;
        // The row that holds the current move, counted as the rows are
        // made: a game begun by black has black's first move alone in its
        // first row, so the row is not the ply halved.
        int currentRow = 0;
        char text[48];
        for (int i = 1; i <= n; ++i) {
            // In a game begun by white the odd plies are white's. In a game begun by black, ply 1
            // gives true == false, so it is black's, and ply 2 is white's.
            const bool whiteMove = (i % 2 == 1) == whiteFirst;
            // A row begins with white's move, or with ply 1 when black moves first. Such a game
            // has black's ply 1 in row 0 and white's ply 2 in row 1, numbered "2.".
            if (whiteMove || i == 1) {
                std::snprintf(text, sizeof text, "%d. ", row + 1);
                AddCell(row, 0, text, 0xFFFFFF);
                m_list->GetRow(row, 1)->SetKey(kFirstRowKey + row);
            }
            char move[32] = "";
            m_model->GetMoveString(NotationType(m_notation), i, move, sizeof move);
            std::string shown = move;
            if (m_variationsEnabled) {
                // Alternatives belong to the position before the move, hence i - 1. The count
                // includes the move that was played, so 3 possible moves show as " (+2)".
                const int possible = tree->GetPossibleMoves(i - 1);
                if (possible > 1) {
                    std::snprintf(text, sizeof text, " (+%d)", possible - 1);
                    shown += text;
                    hasVariations = true;
                }
            }
            // When the current ply is 0 no move gets the highlight colour and the whole list
            // appears in grey.
            const uint32_t colour = i == c ? LastMoveTextColour() : i > c ? kFutureColour : 0xFFFFFF;
            AddCell(row, whiteMove ? 1 : 2, shown, colour);
            if (i == c)
                currentRow = row;
            if (!whiteMove)
                ++row;
        }
        // The current move in the last visible row, or the list from its
        // top when the rows up to it fit.
        m_topRow = std::max(currentRow - std::max(visible, 1) + 1, 0);
        // With 8 visible rows and the current move in row 12 the top row is 12 - 8 + 1 = 5, so
        // rows 5 to 12 show. In row 3 the sum is negative and is raised to 0.
        m_list->SetTopRow(m_topRow);
    }
    ShowScrollPosition();
    if (auto *variation = GetControlAs<CButton>(kVariationButtonId)) {
        if (m_variationsEnabled && hasVariations) {
            variation->LockHidden(0);
            variation->SetState(CButton::kUp, 1);
        } else {
            variation->LockHidden(1);
            variation->SetState(CButton::kDisabled, 1);
        }
    }
    return 0;
}

void CMoveListControl::EnableVariations(int flag)
{
    flag = flag ? 1 : 0;
    // The flag was reduced to 0 or 1 above so that this comparison works for any non-zero value.
    // Counts already written into the rows change only with the next UpdateMoves.
    if (flag == m_variationsEnabled)
        return;
    m_variationsEnabled = flag;
    if (CPane *variation = GetControl(kVariationButtonId))
        variation->LockHidden(!flag);
}

int CMoveListControl::PlyOfCell(int rowKey, int cell) const
{
    // Row key 11002 and cell 1 give 2 * 2 + 1 = 5, white's third move. When black began, the empty
    // first white cell shifts all plies down by one, so key 11001 and cell 1 give 3 - 1 = 2. A
    // click on a move number asks for the position before white's move in that row, and the test
    // for ply > 0 keeps the first row at 0.
    int ply = 2 * (rowKey - kFirstRowKey) + cell;
    if (m_model && !m_model->GetWhiteFirstToMove() && ply > 0)
        --ply;
    return ply;
}

// Kind 5 with ply 300 is packed as 300 * 65536 + 5 = 19660805.
void CMoveListControl::PostEvent(int kind, int ply) { PostToParent(UM_COMMAND, Id(), MoveListEvent{kind, ply}.Pack()); }

void CMoveListControl::GoToPly(intptr_t listValue)
{
    PostEvent(kMoveListGoToPly, PlyOfCell(ListCommandKey(listValue), ListCommandColumn(listValue)));
}

int CMoveListControl::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND) {
        // The list is handled apart from the buttons because its lParam carries the row key, the
        // column and the kind of click, while a button press is recognised by the value 1.
        if (event.wParam == kListId) {
            const int click = ListCommandClick(event.lParam);
            if (click == kListClick || click == kListDoubleClick)
                GoToPly(event.lParam);
        } else if (event.lParam == 1) {
            switch (event.wParam) {
            case kBackButtonId: PostEvent(kMoveListBack, 0); break;
            case kForwardButtonId: PostEvent(kMoveListForward, 0); break;
            case kEndButtonId: PostEvent(kMoveListEnd, 0); break;
            case kStartButtonId: PostEvent(kMoveListStart, 0); break;
            case kVariationButtonId: PostEvent(kMoveListVariation, 0); break;
            default: break;
            }
        }
    }
    return CDialog::ReceiveEvent(event);
}

void CMoveListControl::Show(int flag)
{
    CDialog::Show(flag);
    // Runs after the base class, which may have shown these buttons along with the dialog. The
    // loop relies on the four navigation ids being consecutive, and the variation button lies
    // outside that range.
    if (!m_showNavigation)
        for (int id = kStartButtonId; id <= kEndButtonId; ++id)
            if (CPane *button = GetControl(id))
                button->Show(0);
}
