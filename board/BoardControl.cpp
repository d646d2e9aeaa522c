// The board control base: the shown model, the chess set's INI files, the
// order of the creation steps and the board events.

#include "board/BoardControl.h"

#include "app/AppLog.h"
#include "chess/HistoryMove.h"
#include "display/Display.h"
#include "platform/Trace.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Holds what board controls have in common: which model is shown, the INI files of the chosen set,
// and the bounds of the board on screen. The shown model is the caller's or, without one, the
// control's own, so piece lookups have a model from construction on. Create runs the set-up in a
// fixed order and stops with 0 at the first step that fails. Several input, drawing and settings
// methods do nothing here.
CBoardControl::CBoardControl(CDisplay *display) : CPane(display), m_shownModel(&m_ownModel) { m_ownModel.Reset(); }

CBoardControl::~CBoardControl() = default;

int CBoardControl::MoveTo(int, int) { return 0; }

int CBoardControl::ReceiveEvent(const PaneEvent &) { return 0; }

void CBoardControl::Draw(const DisplayRect &) {}

void CBoardControl::SaveSettings(const char *, const char *, CIniFile *) {}

int CBoardControl::LoadSettings(const char *, const char *, CIniFile *) { return 0; }

void CBoardControl::AnimateMove(int, int, int, int) {}

void CBoardControl::SetWhiteOnTop(int) {}

// Walks the corners of all 64 squares rather than assuming an upright board, so a turned or
// perspective board is boxed too. If any square has no corners, the result is an empty rectangle,
// not a partial box.
DisplayRect CBoardControl::SquaresBounds()
{
    DisplayPoint corners[4];
    if (!SquareCorners(0, 0, corners))
        return {};
    int left = corners[0].x, top = corners[0].y, right = left, bottom = top;
    for (int square = 0; square < 64; ++square) {
        if (!SquareCorners(square / 8, square % 8, corners))
            return {};
        for (const DisplayPoint &p : corners) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
    }
    return {left, top, right, bottom};
}

// Joins the footprint's rectangles into one box. Empty ones are skipped, since their coordinates
// would stretch it.
DisplayRect CBoardControl::FootprintBounds()
{
    DisplayRect box;
    bool any = false;
    for (const DisplayRect &r : Footprint()) {
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        if (!any)
            box = r, any = true;
        box.left = std::min(box.left, r.left), box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right), box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

// The side on top and the model are set before anything loads, and both INI files must open before
// LoadBoard runs.
int CBoardControl::Create(const char *boardIniPath, const char *piecesIniPath, CChessModel *model, int whiteOnTop)
{
    SetWhiteOnTop(whiteOnTop);
    m_shownModel = model ? model : &m_ownModel;
    if (!SetBoardIni(boardIniPath) || !SetPiecesIni(piecesIniPath))
        return 0;
    if (!LoadBoard() || !LoadPieces())
        return 0;
    Refresh();
    return 1;
}

CIniFile *CBoardControl::OpenSetIni(const char *path, const char *kind)
{
    std::string text = path ? path : "";
    CIniFile *ini = nullptr;
    if (!text.empty() && m_display) {
        // "folder\name": the folder goes to the cache as the INI's base
        // folder, so the set's pictures resolve beside it. A bare name is
        // looked for from the game's folder.
        const size_t slash = text.rfind('\\');
        // Splitting at the last backslash turns "Sets\Wood\board.ini" into the name "board.ini"
        // and the folder "Sets\Wood".
        if (slash == std::string::npos)
            ini = m_display->LoadIni(text.c_str(), nullptr, 0, 0);
        else
            ini = m_display->LoadIni(text.substr(slash + 1).c_str(), text.substr(0, slash).c_str(), 0, 0);
    }
    if (!ini)
        platform::Trace("CBoardControl::Create failed to load %s ini file (%s)\n", kind, text.c_str());
    return ini;
}

int CBoardControl::SetBoardIni(const char *path)
{
    // The result is stored even when it is null, so a failed call drops the INI held before.
    m_boardIni = OpenSetIni(path, "board");
    return m_boardIni ? 1 : 0;
}

int CBoardControl::SetPiecesIni(const char *path)
{
    m_piecesIni = OpenSetIni(path, "pieces");
    return m_piecesIni ? 1 : 0;
}

void CBoardControl::SetModel(CChessModel *model)
{
    // Passing null goes back to the control's own model.
    m_shownModel = model ? model : &m_ownModel;
    Refresh();
}

int CBoardControl::PieceKindAt(int row, int col) const { return m_shownModel->GetBoard().GetPiece(row, col); }

int CBoardControl::PieceColourAt(int row, int col) const { return m_shownModel->GetBoard().GetColor(row, col); }

void CBoardControl::PostBoardEvent(const BoardEvent &event) const
{
    PostToParent(UM_COMMAND, m_id, intptr_t(event.Pack()));
}

// Squares are numbered row * 8 + column, so row 6, column 4 is 52. Before the first move, or when
// the move cannot be fetched, it returns false and leaves both outputs untouched.
bool CBoardControl::LastMove(int *fromSquare, int *toSquare) const
{
    const int ply = m_shownModel->GetMoveCurrent();
    HistoryMoveClass move;
    if (ply <= 0 || !m_shownModel->GetMove(move, ply))
        return false;
    *fromSquare = move.GetSourceRow() * 8 + move.GetSourceCol();
    *toSquare = move.GetDestRow() * 8 + move.GetDestCol();
    return true;
}
