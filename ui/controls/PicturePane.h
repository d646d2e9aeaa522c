#pragma once

// A pane that shows one picture (dialog Type "Bitmap", key "filename").
//
// It is hit only where its picture is not transparent, so a click on a
// clear corner reaches what lies below. An owner may make it draggable: a
// press on it starts a drag that moves pane and picture with the mouse
// until the release.

#include "ui/ElementPtr.h"
#include "ui/Pane.h"

#include <string>

class CPictureDX8;

class CPicturePane : public CPane {
public:
    CPicturePane(CDisplay *display, int left, int top, int right, int bottom, int layer, int id);
    ~CPicturePane() override;

    int HitTest(int x, int y) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    // Drags while draggable; never consumes the event.
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    void SetAlpha(int alpha) override;
    int GetAlpha() const override;

    // The picture of a reference (key of section) at the pane's place; the
    // pane takes its size. 0 when there is none.
    virtual int LoadFromIni(CIniFile *ini, const char *section, const char *key);
    // The pictures <baseName>, <baseName>0, ... of a sheet.
    virtual int SetPicture(const char *sheetIni, const char *baseName);
    virtual int BeginDrag(int x, int y);
    virtual int DragTo(int x, int y);
    virtual int EndDrag(int x, int y);
    virtual void SetDrawMode(int mode);
    virtual void SetPictureSize(int width, int height);
    virtual void SetName(const char *text) { m_name = text ? text : ""; }

    void SetDraggable(int flag) { m_draggable = flag; }
    int IsDraggable() const { return m_draggable; }
    int IsDragging() const { return m_dragging; }
    const std::string &Name() const { return m_name; }
    CPictureDX8 *Picture() const { return m_picture.get(); }

private:
    std::string m_name;
    int m_lastX = 0, m_lastY = 0;
    int m_dragging = 0;
    int m_draggable = 0;
    int m_captured = 0;
    ElementPtr<CPictureDX8> m_picture;
};

// An etched line or frame of one-pixel lines in a light and a dark colour
// (dialog Type "Separator": ColorL, ColorD (box colours) and Light, whose
// 'n' puts the light line of a horizontal pair on top and whose 'w' puts
// the light line of a vertical pair on the left). One pixel wide: a
// vertical pair; one high: a horizontal pair; otherwise a frame.
class CSeparator : public CPane {
public:
    enum Flags : int { kLightTop = 1, kLightLeft = 2 };

    explicit CSeparator(CDisplay *display);

    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override
    {
        (void)event;
        return 0;
    }
    void Draw(const DisplayRect &area) override;
    void SetAlpha(int alpha) override;

    // 1, or 0 when a line could not be made.
    int Setup(int x, int y, int width, int height, uint32_t light, uint32_t dark, int flags);
    // Light/dark flags from a "Light" text ('n'/'N' and 'w'/'W').
    static int FlagsOf(const char *light);
};
