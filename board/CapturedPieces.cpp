/*
 * Works out which pieces a side has lost by comparing piece counts in two positions, and shows
 * them as rows of sprites in a dialog. An update clears the sprites, counts the losses for both
 * colours and asks the virtual Create(kind, colour) for one sprite per loss; the derived class
 * makes it from its sheets and hands it to AddSprite. The sprites sit in a list of the window's
 * own, at display positions, so showing, moving and drawing the window are passed on to them by
 * hand. The layout has to be loaded before pieces are placed, since that sets the group starts and
 * the row length.
 */
#include "board/CapturedPieces.h"

#include "app/AppLog.h"
#include "board/ChessPiece.h"
#include "chess/ChessModel.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "ui/DlgTextPane.h"

#include <algorithm>

namespace {

constexpr int kCaptionEntry = IDS_CAPTURED_CAPTION;
constexpr int kWhiteLabelEntry = IDS_CAPTURED_WHITELOST;
constexpr int kBlackLabelEntry = IDS_CAPTURED_BLACKLOST;
// The destructor saves and Create restores the window's place under this same key, so both have to
// use it.
constexpr const char *kPositionKey = "Captured";
// The kinds in the order they are shown.
constexpr int kShownKinds[5] = {chess::kQueen, chess::kRook, chess::kBishop, chess::kKnight, chess::kPawn};
// Sprites stand above the window's own controls.
constexpr int kSpriteLayerOffset = 2;
// The two labels are quieter than the pieces but must stay readable over any
// board behind the window; the rule between the groups is only a hint.
constexpr int kLabelAlpha = 210;
constexpr int kRuleAlpha = 40;

// Leaves the label as it is when the control is missing, is not a text pane, or the string table
// has no entry.
void SetLabel(CDialog *dialog, int id, int entry)
{
    auto *label = dynamic_cast<CDlgTextPane *>(dialog->GetControl(id));
    const char *text = CDisplay::GetString(entry);
    if (label && text)
        label->SetText(text);
}

} // namespace

CCapturedView::CCapturedView(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

CCapturedView::~CCapturedView()
{
    // The place is saved only when a settings section is set; an empty section name turns off both
    // saving and restoring.
    if (Display() && !m_settingsSection.empty())
        SaveSettings(m_settingsSection.c_str(), kPositionKey, Display()->GetUserIni());
    ClearPieces();
}

int CCapturedView::Create(const char *section, int id, CIniFile *ini)
{
    // Without an INI from the caller, the application's own is used.
    if (!ini && Display())
        ini = Display()->AppIni();
    if (!ini || !section || !ini->FindSection(section) || !LoadControls(section, id, nullptr, ini))
        return 0;
    // A missing or empty string keeps the caption that the layout gave.
    if (const char *caption = CDisplay::GetString(kCaptionEntry); caption && *caption)
        SetCaption(caption);
    m_topPos = {ini->GetIntN(section, "TopPiecePos", 0, 0), ini->GetIntN(section, "TopPiecePos", 1, 0)};
    m_bottomPos = {ini->GetIntN(section, "BottomPiecePos", 0, 0), ini->GetIntN(section, "BottomPiecePos", 1, 0)};
    m_pieceHeight = ini->GetInt(section, "PieceHeight", 0);
    m_pieceWidth = ini->GetInt(section, "PieceWidth", 0);
    // Refused here because the next step divides by the width.
    if (m_pieceWidth <= 0) {
        LogPrintf(kLogError, "CCapturedView::Create, layout %s has no PieceWidth\n", section);
        return 0;
    }
    // With a window 200 wide, a start at x = 10 and pieces 24 wide, this gives 190 / 24 = 7. A
    // window too narrow for one piece still gets 1. The lower group uses the same number, although
    // it is measured from the upper start.
    m_perRow = std::max((Width() - m_topPos.x) / m_pieceWidth, 1);
    // Follows the positions and row length because it calls PlacePieces, which uses them.
    SetWhiteAtTop(1);
    if (Display() && !m_settingsSection.empty())
        RestorePosition(m_settingsSection.c_str(), kPositionKey, Display()->GetUserIni(), 0, IsVisible());
    return 1;
}

// The base makes no sprites, so UpdateCaptured shows nothing until a derived class overrides this.
void CCapturedView::Create(int, int) {}

// Takes ownership of the sprite, which must not be null. The whole set is placed again because a
// new queen, for example, pushes the pawns already shown further along.
void CCapturedView::AddSprite(std::unique_ptr<CChessPiece> sprite)
{
    sprite->SetLayer(Layer() + kSpriteLayerOffset);
    sprite->Show(IsVisible());
    m_sprites.push_back(std::move(sprite));
    PlacePieces();
}

// Subtracts present from starting counts, kind by kind. Say white began with the usual set and now
// has one rook, three knights and five pawns: the rook gives 1, the knights give -1, which goes
// into balance and shows as 0, and the pawns give 3 - 1 = 2.
void CCapturedView::CountLost(const ChessBoardClass &start, const ChessBoardClass &board, int colour, int lost[5])
{
    int balance = 0;
    for (int k = 0; k < 5; ++k) {
        const auto kind = static_cast<unsigned char>(kShownKinds[k]);
        const auto side = static_cast<unsigned char>(colour);
        int missing = start.CountSpecificPieceKind(kind, side) - board.CountSpecificPieceKind(kind, side);
        // Pawns must stay last in kShownKinds, because by then balance has gathered the extra
        // pieces of the other kinds. A promoted piece that was captured again leaves no surplus,
        // so it shows as a lost pawn.
        if (kShownKinds[k] == chess::kPawn)
            missing += balance;
        else if (missing < 0)
            balance += missing; // a promoted piece stands for a pawn
        // Keeps a surplus from becoming a negative count.
        lost[k] = std::max(missing, 0);
    }
}

void CCapturedView::UpdateCaptured(CChessModel *model)
{
    if (model)
        UpdateCaptured(model->GetInitialBoard(), model->GetBoard());
    else
        ClearPieces();
}

// Starts from nothing on each call, so taking a move back or jumping to another position needs no
// special handling.
void CCapturedView::UpdateCaptured(const ChessBoardClass &start, const ChessBoardClass &now)
{
    ClearPieces();
    for (int colour : {int(chess::kWhite), int(chess::kBlack)}) {
        int lost[5];
        CountLost(start, now, colour, lost);
        for (int k = 0; k < 5; ++k)
            for (int i = 0; i < lost[k]; ++i)
                Create(kShownKinds[k], colour);
    }
    Show(IsVisible());
}

void CCapturedView::ClearPieces() { m_sprites.clear(); }

// Takes out at most one sprite per call, even if several match, and does nothing when none does.
void CCapturedView::RemovePiece(int kind, int colour)
{
    if (kind == 0 || colour == chess::kNobody)
        return;
    auto it = std::find_if(m_sprites.begin(), m_sprites.end(), [&](const std::unique_ptr<CChessPiece> &s) {
        return s->Kind() == kind && s->Colour() == colour;
    });
    if (it != m_sprites.end())
        m_sprites.erase(it);
}

// Swaps labels and pieces together, so that a label keeps naming the group beside it. A nonzero
// flag is stored as 1.
void CCapturedView::SetWhiteAtTop(int flag)
{
    m_whiteAtTop = flag ? 1 : 0;
    SetLabel(this, kUpperLabelId, m_whiteAtTop ? kWhiteLabelEntry : kBlackLabelEntry);
    SetLabel(this, kLowerLabelId, m_whiteAtTop ? kBlackLabelEntry : kWhiteLabelEntry);
    PlacePieces();
}

// Fills two groups from their starts, the upper one growing down and the lower one up. With 7 per
// row and pieces 24 by 30, the ninth piece of the lower group has inRow 1 and rows 1, so it stands
// 24 to the right of the start and 30 above it.
void CCapturedView::PlacePieces()
{
    struct Group {
        PanePoint start;
        int step; // +1 rows go down (upper group), -1 rows go up
        int inRow = 0, rows = 0;
    };
    Group white{m_whiteAtTop ? m_topPos : m_bottomPos, m_whiteAtTop ? 1 : -1};
    Group black{m_whiteAtTop ? m_bottomPos : m_topPos, m_whiteAtTop ? -1 : 1};
    // The outer loop over the kinds sorts the display from queen to pawn, whatever order the
    // sprites were added in.
    for (int kind : kShownKinds)
        for (const std::unique_ptr<CChessPiece> &sprite : m_sprites) {
            if (sprite->Kind() != kind)
                continue;
            Group &g = sprite->Colour() == chess::kWhite ? white : black;
            sprite->MoveToAnchor(
                {X() + g.start.x + g.inRow * m_pieceWidth, Y() + g.start.y + g.step * g.rows * m_pieceHeight});
            if (++g.inRow >= m_perRow) {
                g.inRow = 0;
                ++g.rows;
            }
        }
}

void CCapturedView::Show(int flag)
{
    CDialog::Show(flag);
    // Asks the window for its resulting visibility instead of passing the flag on, so the sprites
    // follow what the dialog settled on.
    for (const std::unique_ptr<CChessPiece> &sprite : m_sprites)
        sprite->Show(IsVisible());
}

// Expressed as a shift so that MoveBy carries the sprites along.
int CCapturedView::MoveTo(int x, int y) { return MoveBy(x - X(), y - Y()); }

int CCapturedView::MoveBy(int dx, int dy)
{
    int r = CDialog::MoveBy(dx, dy);
    // Sprites hold display positions, not positions inside the window, so they need the same
    // shift. Their arrangement stays as it was without another PlacePieces.
    for (const std::unique_ptr<CChessPiece> &sprite : m_sprites)
        sprite->MoveBy(dx, dy);
    return r;
}

void CCapturedView::SetAlpha(int alpha)
{
    // The constants are upper limits. At alpha 255 the labels get 210 and the rule 40; at alpha 30
    // both get 30.
    CDialog::SetAlpha(alpha);
    // A window fading out takes its labels with it.
    for (int id : {kUpperLabelId, kLowerLabelId})
        if (CPane *label = GetControl(id))
            label->SetAlpha(std::min(alpha, kLabelAlpha));
    if (CPane *decoration = GetControl(kDecorationId))
        decoration->SetAlpha(std::min(alpha, kRuleAlpha));
}

void CCapturedView::Draw(const DisplayRect &area)
{
    CDialog::Draw(area);
    if (!IsVisible())
        return;
    // Drawn after the dialog, so the pieces lie over its background and controls.
    for (const std::unique_ptr<CChessPiece> &sprite : m_sprites)
        sprite->Draw(area);
}

// ---- the flat form ---------------------------------------------------------------------------------------

CCapturedView2D::CCapturedView2D(CDisplay *display, CPane *parent) : CCapturedView(display, parent) {}

int CCapturedView2D::Create(const char *section, int id, CIniFile *ini)
{
    if (!ini && Display())
        ini = Display()->AppIni();
    // Cleared first, so after a failure at any later step both sheets are null and Create(kind,
    // colour) makes no sprites.
    m_whiteSheet = m_blackSheet = nullptr;
    // A layout the window cannot lay pieces out in is refused as a whole.
    if (!CCapturedView::Create(section, id, ini))
        return 0;
    CDisplay *display = Display();
    if (!ini || !display)
        return 0;
    const char *dir = ini->GetPath("ChessSet", "dir_2d", 0, nullptr);
    if (!dir || !*dir)
        return 0;
    const std::string folder = std::string(dir) + "\\captured_pieces\\";
    CIniFile *description = display->LoadIni((folder + "Pieces.ini").c_str(), nullptr, 0);
    if (!description)
        return 0;
    const std::string white = description->GetString("Description", "wFilename", "");
    const std::string black = description->GetString("Description", "bFilename", "");
    if (white.empty() || black.empty())
        return 0;
    CIniFile *whiteSheet = display->LoadIni((folder + white).c_str(), nullptr, 0);
    CIniFile *blackSheet = display->LoadIni((folder + black).c_str(), nullptr, 0);
    if (!whiteSheet || !blackSheet)
        return 0;
    // Stored only once both have loaded, so the window never holds one sheet without the other.
    m_whiteSheet = whiteSheet;
    m_blackSheet = blackSheet;
    return 1;
}

void CCapturedView2D::Create(int kind, int colour)
{
    if (kind == 0 || colour == chess::kNobody)
        return;
    CIniFile *sheet = colour == chess::kWhite ? m_whiteSheet : m_blackSheet;
    // A sprite without a sheet, or one whose Create fails below, is left out silently; the other
    // pieces are still shown.
    if (!sheet)
        return;
    auto sprite = std::make_unique<CChessPiece>(Display());
    CIniFile *sheets[1] = {sheet};
    if (!sprite->Create(sheets, 1, kind, colour, 0))
        return;
    AddSprite(std::move(sprite));
}
