// The route shown and edited on the map.

#include "adventure/map/MapPath.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/LineDX8.h"
#include "display/RectDX8.h"

#include <cstdio>

// Keeps a route as an ordered list of records, each holding a marker and the line that arrives
// from the record before, so the line between points i and i + 1 belongs to record i + 1. No
// coordinates are stored beside the drawables: PointAt reads a point back from its marker, and
// adding, deleting and saving rest on that. HitTest sets the one selection on which DeleteSelected
// and MoveSelected act; without a selection they do nothing.
CMapPath::CMapPath(CDisplay *display) : m_display(display) {}

CMapPath::~CMapPath() = default;

PanePoint CMapPath::PointAt(int index) const
{
    if (index < 0 || index >= Count() || !m_points[index]->marker)
        return {};
    const CRectDX8 *m = m_points[index]->marker.get();
    // Integer halving undoes the offset AddPoint applied: a point at x 100 gets a 5 pixel marker
    // at 98, and 98 + 5 / 2 gives 100 again.
    return {m->GetX() + m->GetWidth() / 2, m->GetY() + m->GetHeight() / 2};
}

CLineDX8 *CMapPath::LineTo(int index) const
{
    return index >= 0 && index < Count() ? m_points[index]->lineFrom.get() : nullptr;
}

CRectDX8 *CMapPath::Marker(int index) const
{
    return index >= 0 && index < Count() ? m_points[index]->marker.get() : nullptr;
}

ElementPtr<CLineDX8> CMapPath::MakeLine(PanePoint from, PanePoint to)
{
    CLineDX8 *line = nullptr;
    // Without a display the line stays null, so users of lineFrom test it first.
    if (m_display)
        m_display->CreateLine(&line, {from.x, from.y}, {to.x, to.y}, kMarkerColor, 2, 255);
    return ElementPtr<CLineDX8>(line, ElementDeleter{m_display});
}

void CMapPath::AddPoint(PanePoint point)
{
    auto record = std::make_unique<Point>(Point{ElementPtr<CRectDX8>(nullptr, ElementDeleter{m_display}),
                                                ElementPtr<CLineDX8>(nullptr, ElementDeleter{m_display})});
    CRectDX8 *marker = nullptr;
    if (m_display)
        m_display->CreateRect(&marker, {point.x - 2, point.y - 2}, {kMarkerSize, kMarkerSize}, kMarkerColor, 0,
                              kMarkerColor, 255);
    record->marker.reset(marker);
    // The new record is not in the list yet, so Count() - 1 is still the point before it.
    if (!m_points.empty())
        record->lineFrom = MakeLine(PointAt(Count() - 1), point);
    m_points.push_back(std::move(record));
}

void CMapPath::SetMarkerColor(int index, uint32_t color)
{
    if (CRectDX8 *m = Marker(index))
        m->SetFillColor(color, 1);
}

int CMapPath::HitTest(PanePoint point)
{
    // With nothing selected the index is -1, for which Marker returns null, and no colour changes.
    SetMarkerColor(m_selected, kMarkerColor);
    m_selected = -1;
    for (int i = 0; i < Count(); ++i) {
        const CRectDX8 *m = Marker(i);
        // Right and bottom edges are exclusive: a marker at x 98 with width 5 holds 98 to 102.
        if (m && point.x >= m->GetX() && point.x < m->GetX() + m->GetWidth() && point.y >= m->GetY() &&
            point.y < m->GetY() + m->GetHeight()) {
            m_selected = i;
            SetMarkerColor(i, kSelectedColor);
            return 1;
        }
    }
    return 0;
}

void CMapPath::DeleteSelected()
{
    int i = m_selected;
    m_selected = -1;
    if (i < 0 || i >= Count())
        return;
    // The neighbours are read before the erase shifts the indexes. Deleting point 1 of 0, 1, 2
    // turns old point 2 into record 1, which then gets a line from point 0.
    bool before = i > 0, after = i + 1 < Count();
    PanePoint previous = before ? PointAt(i - 1) : PanePoint{};
    PanePoint next = after ? PointAt(i + 1) : PanePoint{};
    m_points.erase(m_points.begin() + i);
    // The point that followed now joins the one before, or starts the route.
    if (after)
        m_points[i]->lineFrom = before ? MakeLine(previous, next) : ElementPtr<CLineDX8>(nullptr, {m_display});
}

void CMapPath::MoveSelected(int dx, int dy)
{
    int i = m_selected;
    if (i < 0 || i >= Count())
        return;
    MoveElementBy(m_points[i]->marker.get(), dx, dy);
    // The line from the point before ends here; the line to the next starts here.
    if (CLineDX8 *in = LineTo(i))
        in->MoveEndpoint(0, dx, dy);
    // For the last point LineTo(i + 1) is out of range and returns null, so no separate check is
    // needed.
    if (CLineDX8 *out = LineTo(i + 1))
        out->MoveEndpoint(1, dx, dy);
}

void CMapPath::MoveBy(int dx, int dy)
{
    for (auto &p : m_points) {
        MoveElementBy(p->marker.get(), dx, dy);
        MoveElementBy(p->lineFrom.get(), dx, dy);
    }
}

void CMapPath::Draw()
{
    // Lines go first so that the markers lie on top of their ends.
    for (auto &p : m_points)
        if (p->lineFrom)
            p->lineFrom->Draw(nullptr);
    for (auto &p : m_points)
        if (p->marker)
            p->marker->Draw(nullptr);
}

int CMapPath::Save(CIniFile *mapIni, PanePoint correction) const
{
    if (!mapIni)
        return 0;
    std::string forward = m_from + "_" + m_to, backward = m_to + "_" + m_from;
    // Both directions are removed, which leaves one section for the pair. It also drops old keys:
    // a route cut from five points to three would otherwise keep pt4 and pt5.
    mapIni->DeleteSection(backward.c_str());
    mapIni->DeleteSection(forward.c_str());
    for (int i = 0; i < Count(); ++i) {
        PanePoint p = PointAt(i);
        char key[32], value[48];
        std::snprintf(key, sizeof key, "pt%d", i + 1);
        // A screen x of 300 with a correction of 120 is written as 420.
        std::snprintf(value, sizeof value, "%d,%d", p.x + correction.x, p.y + correction.y);
        mapIni->SetValue(forward.c_str(), key, value, 1);
    }
    return mapIni->Save() ? 1 : 0;
}
