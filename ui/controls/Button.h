#pragma once

// The push button and radio button of the whole interface.
//
// A button shows one of four state pictures (up, down, hover, disabled;
// a missing one shows the up picture) or a state animation, an overlay
// picture and a caption; it plays "ButtonDown" and "ButtonHover", shows a
// tooltip, repeats while held and can flash. Its parent hears, through the
// queue:
//   UM_PRESSED (id, 0)  the left button went down on it
//   UM_COMMAND (id, 0)  pressed (a radio button: (id, 1), and it stays down)
//   UM_COMMAND (id, 1)  clicked: released inside, Space released, Enter typed,
//                       or every Repeat milliseconds while held
//   UM_COMMAND (id, 2) / (id, 3)  the pointer entered / left (with notifyHover)
// A disabled button never clicks, and dims its caption.
//
// Layout section (CButton (display, ini, section)):
//   X, Y            position (dialogs move it to the control's place)
//   ImgUp ImgDn ImgHover ImgDis   picture references; W, H (default 20) without ImgUp
//   Opacity=178     most alpha of the pictures
//   text=@IDS_OK    caption ("\n" breaks it); Style names its text style
//                   (default ButtonText: Color, HoverColor, FlashColor, Font,
//                   Format; looked for in the button's INI, then the application's)
//   tooltip=...     tooltip text ('@' names a string)
//   OnImg, OnImgPos an overlay picture and its offset
//   Audible=1       1: sound on press, 2: sound on hover (bits)
//   Repeat=0        milliseconds between repeated clicks while held
//   CursorUp, CursorHover   cursor names (the one drawn cursor is used)

#include "ui/Pane.h"

#include <string>

class CAnim;
class CPictureDX8;
class CTextDX8;
class CToolTip;

class CButton : public CPane {
public:
    enum State { kUp = 0, kDown = 1, kHover = 2, kDisabled = 3 };
    // The second parameter of its UM_COMMAND (above).
    enum Notice : int { kPressedNotice = 0, kClickedNotice = 1, kEnteredNotice = 2, kLeftNotice = 3 };

    explicit CButton(CDisplay *display);
    CButton(CDisplay *display, PanePoint position, PanePoint size, int id, CPictureDX8 *up, CPictureDX8 *down,
            CPictureDX8 *hover, CPictureDX8 *disabled);
    // The common form: built from a layout section (null INI: the
    // application INI).
    CButton(CDisplay *display, CIniFile *ini, const char *section);
    ~CButton() override;

    void ReleaseCapture() override;
    void EmptyHook() override {}
    int HitTest(int x, int y) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    int OnLButtonUp(PanePoint point) override;
    int OnLButtonDown(PanePoint point) override;
    int OnMouseMove(PanePoint point) override;

    virtual void InitDefaults();
    virtual int Create(PanePoint position, PanePoint size, int id, CPictureDX8 *up, CPictureDX8 *down,
                       CPictureDX8 *hover, CPictureDX8 *disabled);
    // 1 when an up picture was made.
    virtual int LoadFromIni(CIniFile *ini, const char *section);
    virtual void RepeatTick();
    virtual void SetOpacity(int opacity) { m_opacity = opacity; }

    // Changes the state (nothing when it is the same); quiet plays no sound.
    void SetState(int state, int quiet);
    int GetState() const { return m_state; }
    bool IsDisabled() const { return m_state == kDisabled; }
    // The caption; a backslash followed by 'n' breaks the line.
    void SetCaption(const char *text);
    CTextDX8 *Caption() const { return m_caption; }
    // Replaces the tooltip (empty text: none), anchored above the button.
    void SetTooltip(const char *text, const char *styleSection);
    CToolTip *Tooltip() const { return m_tooltip; }
    int DeleteStatePicture(int state);
    int LoadStatePicture(int state, CIniFile *ini, const char *section, const char *key, PanePoint position);
    CPictureDX8 *StatePicture(int state) const;
    CPictureDX8 *CurrentPicture() const { return m_currentPicture; }
    void SetStateAnim(int state, CAnim *anim);
    CAnim *GetStateAnim(int state) const;
    int LoadStateAnim(int state, const char *animFile);
    // Gives the pictures the alpha (at most the opacity; 128 while disabled
    // without a disabled picture) and the caption its share.
    void ApplyAlpha(int alpha);

    void SetRadio(int flag) { m_isRadio = flag; }
    int IsRadio() const { return m_isRadio; }
    void SetAudible(int bits) { m_audible = bits; }
    void SetNotifyHover(int flag) { m_notifyHover = flag; }
    void SetCaptionOpacity(int opacity) { m_captionOpacity = opacity; }
    void SetHighlighted(int flag) { m_highlighted = flag; }
    void SetCheckOverlap(int flag) { m_checkOverlap = flag; }
    void SetRepeat(int milliseconds) { m_repeatMs = milliseconds; }
    // Flashing: the caption takes the flash colour every other period.
    void SetFlash(int periodMs, int hidesPicture = 0);
    void SetHitAlphaThreshold(int threshold) { m_hitAlphaThreshold = threshold; }
    const std::string &SectionName() const { return m_sectionName; }
    int Opacity() const { return m_opacity; }

private:
    void ShowStatePicture(int state);
    void LoadCursorFor(const std::string &name);
    void PlaceTooltip();

    std::string m_cursorUp, m_cursorHover;
    std::string m_sectionName;
    CIniFile *m_ini = nullptr; // where the button was loaded from (the hub's cache owns it)
    int m_notifyHover = 0;
    uint32_t m_normalColour = 0xFFFFFF, m_hoverColour = 0xFFFFFF;
    uint32_t m_flashColour = 0xFFFFFF;
    CPictureDX8 *m_currentPicture = nullptr;
    CPictureDX8 *m_pictures[4] = {nullptr, nullptr, nullptr, nullptr}; // owned through the element list
    CToolTip *m_tooltip = nullptr;                                     // a child
    CAnim *m_currentAnim = nullptr;
    CAnim *m_anims[4] = {nullptr, nullptr, nullptr, nullptr}; // owned
    CTextDX8 *m_caption = nullptr;                            // in the element list
    CPictureDX8 *m_overlay = nullptr;                         // in the element list
    int m_state = -1;
    int m_isRadio = 0;
    int m_hitAlphaThreshold = 32;
    int m_audible = 1;
    intptr_t m_lastMouseFlags = 0;
    int m_opacity = 255;
    int m_captionOpacity = 255;
    int m_highlighted = 0;
    int m_pressedHere = 0;
    int m_lastHit = 0;
    int m_checkOverlap = 1;
    uint32_t m_repeatLast = 0;
    int m_repeatMs = 0;
    int m_flashPeriod = 0;
    uint32_t m_flashLastToggle = 0;
    int m_flashOn = 0;
    int m_flashHidesPicture = 0;
};
