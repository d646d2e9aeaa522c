#pragma once

// The route the king walks between two neighbouring places, as the map last
// built it: its points with a marker each and lines between them, which a
// developer can show, pick, drag, add to, delete and write back into the
// map INI as the section "<from>_<to>" with keys pt1, pt2, ... ("x,y" in
// map coordinates).
//
// Markers are 5 x 5 rectangles round the points (yellow; the picked one
// red), lines 2 pixels wide from marker centre to marker centre. Everything
// is in screen coordinates and moves with the map.

#include "ui/ElementPtr.h"
#include "ui/Pane.h"

#include <memory>
#include <string>
#include <vector>

class CIniFile;
class CLineDX8;
class CRectDX8;

class CMapPath {
public:
    static constexpr uint32_t kMarkerColor = 0xFFFF; // colour reference: yellow
    static constexpr uint32_t kSelectedColor = 0xFF; // red
    static constexpr int kMarkerSize = 5;

    explicit CMapPath(CDisplay *display);
    ~CMapPath();
    CMapPath(const CMapPath &) = delete;
    CMapPath &operator=(const CMapPath &) = delete;

    void SetFrom(const char *name) { m_from = name ? name : ""; }
    void SetTo(const char *name) { m_to = name ? name : ""; }
    const std::string &From() const { return m_from; }
    const std::string &To() const { return m_to; }

    // Appends a point; from the second on a line joins it to the one before.
    void AddPoint(PanePoint point);
    // Unpicks the picked marker, then picks the first marker holding the
    // point: 1 when one does.
    int HitTest(PanePoint point);
    // Removes the picked point; its neighbours on both sides get a line of
    // their own. Nothing is picked afterwards.
    void DeleteSelected();
    // Moves the picked point and the ends of its lines.
    void MoveSelected(int dx, int dy);
    void MoveBy(int dx, int dy);
    void Draw();
    // Writes the route into the map INI and saves it; `correction` turns
    // screen points into map points (minus the scroll offset).
    int Save(CIniFile *mapIni, PanePoint correction) const;

    int Count() const { return static_cast<int>(m_points.size()); }
    // The point (a marker's centre) of a record.
    PanePoint PointAt(int index) const;
    int Selected() const { return m_selected; }
    // Lines of the route, for tests: the line from the point before to
    // point `index` (null for the first).
    CLineDX8 *LineTo(int index) const;
    CRectDX8 *Marker(int index) const;

private:
    struct Point {
        ElementPtr<CRectDX8> marker;
        ElementPtr<CLineDX8> lineFrom; // from the previous point; null for the first
    };
    ElementPtr<CLineDX8> MakeLine(PanePoint from, PanePoint to);
    void SetMarkerColor(int index, uint32_t color);

    int m_selected = -1;
    std::string m_from, m_to;
    CDisplay *m_display;
    std::vector<std::unique_ptr<Point>> m_points;
};
