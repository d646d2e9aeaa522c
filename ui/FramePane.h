#pragma once

// A pane drawn as a frame of nine pictures.
//
// The frame comes from an INI section (see docs/UiLayouts.md):
//
//   [MyWindow]
//   X=100  Y=80  W=400  H=300          ; position and size (design pixels)
//   ImgTL=Interface\Skin\Frame.ini,FrameTL   ; top-left corner (its height is the title row)
//   ImgTC=...  ImgTR=...                ; top edge (stretched) and top-right corner
//   ImgML=...  ImgMR=...                ; left and right edges (repeated down the sides)
//   ImgBL=...  ImgBC=...  ImgBR=...     ; bottom row (its height is the bottom border)
//   BgColor=20,24,32,230                ; fill between the edges; the fourth value scales every part's alpha
//   ImgMC=none                          ; no fill at all
//
// A missing picture leaves that part out (and counts 0 in the geometry).
// The frame fades in from transparent over its first frames, can slide to
// a place, moves when its title row is dragged (staying on screen but for
// 10 pixels), grows when its bottom row is dragged if it is resizable, and
// writes and reads its position as "x,y,visible" in an INI (User.ini by
// default). The caption sits right-aligned in the title row.
//
// Dialogs, tabbed dialogs, tooltips and lists derive from it. Its own Draw
// draws only the frame and the caption: derived classes draw their
// contents after it.

#include "display/DisplayElement.h"
#include "ui/ElementPtr.h"
#include "ui/Pane.h"

class CPictureDX8;
class CRectDX8;
class CTextDX8;

class CFramePane : public CPane {
public:
    // Distance a dragged or restored frame may reach past the screen's edges.
    static constexpr int kScreenMargin = 10;

    explicit CFramePane(CDisplay *display);
    CFramePane(CDisplay *display, const DisplayRect &rect);
    ~CFramePane() override;

    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    // Frame ticks advance the slide; 512/513/514 drag. Always 0.
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    // Fade alpha; the caption always gets 150, the parts alpha x opacity / 255.
    void SetAlpha(int alpha) override;
    // Writes "x,y,visible" under [section] key and saves the INI (the user
    // INI when null).
    void SaveSettings(const char *section, const char *key, CIniFile *ini) override;

    // ---- own operations
    // Draws the picture repeatedly over the rectangle (the last row and
    // column may reach past it).
    virtual void TilePicture(CPictureDX8 *picture, const DisplayRect &area, const DisplayRect &rect);
    virtual void SetFadeTarget(int alpha) { m_fadeTarget = alpha; }
    virtual void SetOpacity(int opacity) { m_frameOpacity = opacity; }
    virtual void SetCaption(const char *text);
    virtual CTextDX8 *GetCaption() const { return m_caption.get(); }
    virtual void SetResizable(int flag) { m_resizable = flag; }
    virtual void SetFadeStep(int step) { m_fadeStep = step; }
    virtual void SetFrameShown(int flag) { m_frameShown = flag; }
    // Reads "x,y,visible" (ReadPosition) and moves there; with applyVisible
    // also shows or hides. 1 when a position was found. Positions are kept
    // on screen as dragging keeps them.
    virtual int RestorePosition(const char *section, const char *key, CIniFile *ini, int applyVisible,
                                int defaultVisible);
    // 1 and x, y when a position is saved; visible is updated either way.
    virtual int ReadPosition(const char *section, const char *key, int *x, int *y, int *visible, CIniFile *ini);
    virtual int BeginDrag(int x, int y);
    virtual int DragTo(int x, int y);
    virtual int EndDrag(int x, int y);
    // Grows the frame by (dw, dh); 1 when a loaded frame was adjusted.
    virtual int ResizeBy(int dw, int dh);
    // Makes this pane the active window.
    virtual void Activate();
    virtual void ResetFields();

    // X, Y, W, H and the frame from the section (null INI: the application
    // INI); the fade step from [App] FadeIn of the user INI.
    void LoadFromIni(const char *section, CIniFile *ini = nullptr);
    // Builds the frame parts from the section around the current rectangle.
    void LoadFrame(const char *section, CIniFile *ini = nullptr);
    // Slides to (targetX, targetY) by (stepX, stepY) every intervalMs.
    void StartSlide(int targetX, int targetY, int stepX, int stepY, int intervalMs);
    bool IsSliding() const { return m_slideStepX != 0 || m_slideStepY != 0; }

    int TitleHeight() const { return m_titleHeight; }
    int LeftWidth() const { return m_leftWidth; }
    int RightWidth() const { return m_rightWidth; }
    int BottomHeight() const { return m_bottomHeight; }
    int FrameOpacity() const { return m_frameOpacity; }
    int FadeAlpha() const { return m_fadeAlpha; }
    int FadeStep() const { return m_fadeStep; }
    int IsFrameShown() const { return m_frameShown; }
    int IsDragging() const { return m_dragging; }
    int IsResizable() const { return m_resizable; }
    void SetTitleDrag(int flag) { m_titleDrag = flag; }
    const DisplayRect &LeftStrip() const { return m_leftStrip; }
    const DisplayRect &RightStrip() const { return m_rightStrip; }
    CRectDX8 *Background() const { return m_background.get(); }
    // The frame part of a name ("ImgTL" ... "ImgBR"), or null.
    CPictureDX8 *Part(const char *key) const;

protected:
    // The caption's font and place for a text (see SetCaption).
    void DeleteFrameParts();
    void ClampOnScreen(int *x, int *y) const;

    int m_titleDrag = 0;
    int m_frameOpacity = 255;
    int m_titleHeight = 0;
    int m_leftWidth = 0, m_rightWidth = 0;
    int m_bottomHeight = 0;
    ElementPtr<CPictureDX8> m_imgTL, m_imgTC, m_imgTR, m_imgML, m_imgMR, m_imgBL, m_imgBC, m_imgBR;
    ElementPtr<CRectDX8> m_background;
    DisplayRect m_leftStrip, m_rightStrip;
    int m_dragX = 0, m_dragY = 0;
    int m_dragging = 0, m_moving = 0, m_resizing = 0;
    int m_frameShown = 1;
    int m_fadeAlpha = 0;
    int m_fadeStep = 10;
    int m_fadeTarget = 255;
    int m_slideStepX = 0, m_slideStepY = 0;
    int m_slideTargetX = 0, m_slideTargetY = 0;
    int m_slideInterval = 0;
    uint32_t m_slideLastTick = 0;
    ElementPtr<CTextDX8> m_caption;
    int m_resizable = 0;

private:
    void AdvanceSlide();
    ElementPtr<CPictureDX8> MakePart(CIniFile *ini, const char *section, const char *key, DisplayPoint at);
};
