#pragma once

// A picture: one or more tiles (CPictureElementDX8) at offsets from the
// picture's position, drawn in order. Its size bounds the tiles measured
// from its position. Moves, alpha, colour, draw mode and mirroring go to
// every tile; pixel tests ask the tiles.

#include "display/PictureElementDX8.h"

#include <vector>

class CPictureDX8 : public CDisplayElement {
public:
    CPictureDX8(int x, int y) : CDisplayElement(kElementPicture, x, y) {}
    ~CPictureDX8() override { DeleteTiles(); }

    void Draw(void *context) override;
    void SetPos(int x, int y) override;
    void MoveBy(int dx, int dy) override;
    void SetAlpha(int alpha) override;

    virtual int GetWidth() const { return m_width; }
    virtual int GetHeight() const { return m_height; }
    virtual void GetSize(DisplayPoint *out) const
    {
        if (out)
            *out = {m_width, m_height};
    }
    virtual void SetColor(uint32_t colorRef);
    virtual void SetDrawMode(int mode);
    virtual void ApplyDrawMode();
    virtual void SetSize(int width, int height);
    // Point relative to the picture: 0 as soon as one tile is not
    // transparent there.
    virtual int IsPixelTransparent(DisplayPoint point, int threshold);
    // 1 when a tile has the colour at the point (relative to that tile).
    virtual int IsPixelColor(DisplayPoint point, uint32_t colorRef);
    // The first tile that finds the colour gives the point, in screen
    // coordinates.
    virtual int FindPixelOfColor(DisplayPoint *point, uint32_t colorRef);
    virtual void Mirror(int horizontal);
    virtual void MirrorHorizontal();
    virtual void MirrorVertical();
    virtual void DeleteTiles();

    // Appends a tile (made plain) at (dx, dy) from the picture's position.
    void AddElement(CPictureElementDX8 *tile, int dx, int dy);
    const std::vector<CPictureElementDX8 *> &Tiles() const { return m_tiles; }

private:
    int m_width = 0, m_height = 0;
    std::vector<CPictureElementDX8 *> m_tiles;
};
