/*
 * Passes operations on a picture down to its tiles and combines their answers. AddElement takes
 * over a tile, places it and grows the picture's size; later calls reach just the tiles already in
 * the list. Tiles hold absolute positions, so moves are handed on as differences, and pixel tests
 * turn a picture point into the tile's own coordinates.
 */
#include "display/PictureDX8.h"

#include <algorithm>

void CPictureDX8::Draw(void *context)
{
    if (!IsVisible())
        return;
    for (CPictureElementDX8 *t : m_tiles)
        t->Draw(context);
}

void CPictureDX8::SetPos(int x, int y)
{
    // The difference must be taken before m_x and m_y change: going from (10, 20) to (15, 18)
    // moves each tile by (5, -2), so its offset survives.
    int dx = x - m_x, dy = y - m_y;
    m_x = x;
    m_y = y;
    for (CPictureElementDX8 *t : m_tiles)
        t->MoveBy(dx, dy);
}

void CPictureDX8::MoveBy(int dx, int dy)
{
    m_x += dx;
    m_y += dy;
    for (CPictureElementDX8 *t : m_tiles)
        t->MoveBy(dx, dy);
}

void CPictureDX8::SetAlpha(int alpha)
{
    m_alpha = alpha;
    for (CPictureElementDX8 *t : m_tiles)
        t->SetAlpha(alpha);
}

void CPictureDX8::SetColor(uint32_t colorRef)
{
    for (CPictureElementDX8 *t : m_tiles)
        t->SetColor(colorRef);
}

void CPictureDX8::SetDrawMode(int mode)
{
    for (CPictureElementDX8 *t : m_tiles)
        t->SetDrawMode(mode);
}

void CPictureDX8::ApplyDrawMode()
{
    for (CPictureElementDX8 *t : m_tiles)
        t->ApplyDrawMode();
}

void CPictureDX8::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
    // With several tiles just the recorded size changes.
    if (m_tiles.size() == 1)
        m_tiles[0]->SetSize(width, height);
}

int CPictureDX8::IsPixelTransparent(DisplayPoint point, int threshold)
{
    for (CPictureElementDX8 *t : m_tiles) {
        // A tile 30 to the right of the picture sees picture point 40 as its own 10.
        DisplayPoint rel{point.x - (t->GetX() - m_x), point.y - (t->GetY() - m_y)};
        if (!t->IsPixelTransparent(rel, threshold))
            return 0;
    }
    return 1;
}

int CPictureDX8::IsPixelColor(DisplayPoint point, uint32_t colorRef)
{
    for (CPictureElementDX8 *t : m_tiles) {
        DisplayPoint rel{point.x - (t->GetX() - m_x), point.y - (t->GetY() - m_y)};
        if (t->IsPixelColor(rel, colorRef))
            return 1;
    }
    return 0;
}

int CPictureDX8::FindPixelOfColor(DisplayPoint *point, uint32_t colorRef)
{
    if (!point)
        return 0;
    for (CPictureElementDX8 *t : m_tiles) {
        // Work on a copy, so a tile without a match leaves the caller's point as it was for the
        // next one.
        DisplayPoint p = *point;
        if (t->FindPixelOfColor(&p, colorRef)) {
            *point = {p.x + t->GetX(), p.y + t->GetY()};
            return 1;
        }
    }
    return 0;
}

void CPictureDX8::Mirror(int horizontal)
{
    if (horizontal)
        MirrorHorizontal();
    else
        MirrorVertical();
}

void CPictureDX8::MirrorHorizontal()
{
    for (CPictureElementDX8 *t : m_tiles)
        t->MirrorHorizontal();
}

void CPictureDX8::MirrorVertical()
{
    for (CPictureElementDX8 *t : m_tiles)
        t->MirrorVertical();
}

void CPictureDX8::DeleteTiles()
{
    for (CPictureElementDX8 *t : m_tiles)
        delete t;
    // An empty list keeps the destructor's DeleteTiles from deleting the same tiles twice.
    m_tiles.clear();
}

void CPictureDX8::AddElement(CPictureElementDX8 *tile, int dx, int dy)
{
    if (!tile)
        return;
    tile->SetDrawMode(CPictureElementDX8::kPlain);
    tile->SetPos(m_x + dx, m_y + dy);
    m_tiles.push_back(tile);
    // A tile 64 wide at dx 100 makes the picture at least 164 wide.
    m_width = std::max(m_width, tile->GetWidth() + tile->GetX() - m_x);
    m_height = std::max(m_height, tile->GetHeight() + tile->GetY() - m_y);
}
