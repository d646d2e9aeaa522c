/*
 * Runs a push or radio button: mouse, key and timer events become the states up, down, hover and
 * disabled, and the parent is told by posted notices. ReceiveEvent first records the mouse flags
 * and the hit result in members, and the mouse handlers decide from these rather than from their
 * point argument. They change state through SetState, which also handles caption shift, cursor,
 * sound and picture. Capture taken on hover keeps mouse moves coming after the pointer has left,
 * which is how the hover ends. Draw shows the picture or animation chosen last.
 */
#include "ui/controls/Button.h"

#include "app/IniFile.h"
#include "display/Anim.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/TextDX8.h"
#include "platform/Audio.h"
#include "platform/Time.h"
#include "ui/ElementPtr.h"
#include "ui/IniValues.h"
#include "ui/RootPane.h"
#include "ui/controls/ToolTip.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char *kDefaultCursorFile = "Interface\\Cursors\\Tactical_DefaultCursor.txt";

// Turns a style's Format text into DrawText bits. With no alignment word and no DT_WORDBREAK the
// caption is centred; DT_WORDBREAK alone leaves it left-aligned. "DT_LEFT" gives DT_VCENTER and
// DT_SINGLELINE.
uint32_t CaptionFormat(const std::string &format)
{
    auto has = [&](const char *word) { return format.find(word) != std::string::npos; };
    uint32_t bits = DT_VCENTER;
    if (has("DT_RIGHT"))
        bits |= DT_RIGHT;
    if (has("DT_CENTER"))
        bits |= DT_CENTER;
    if (has("DT_WORDBREAK"))
        bits |= DT_WORDBREAK;
    else if (!has("DT_LEFT") && !has("DT_RIGHT") && !has("DT_CENTER"))
        bits |= DT_CENTER;
    if (!(bits & DT_WORDBREAK))
        bits |= DT_SINGLELINE; // one line, so DT_VCENTER centres it in the button
    return bits;
}

// INI values hold a line break as the two characters backslash and n; each pair becomes one real
// newline. The search resumes just behind the newline it put in.
std::string BreakLines(const char *text)
{
    std::string out = text ? text : "";
    for (size_t at = out.find("\\n"); at != std::string::npos; at = out.find("\\n", at + 1))
        out.replace(at, 2, "\n");
    return out;
}

} // namespace

CButton::CButton(CDisplay *display) : CPane(display) { CButton::InitDefaults(); }

CButton::CButton(CDisplay *display, PanePoint position, PanePoint size, int id, CPictureDX8 *up, CPictureDX8 *down,
                 CPictureDX8 *hover, CPictureDX8 *disabled)
    : CPane(display)
{
    CButton::InitDefaults();
    CButton::Create(position, size, id, up, down, hover, disabled);
}

CButton::CButton(CDisplay *display, CIniFile *ini, const char *section) : CPane(display)
{
    // Defaults come first, since loading may return early and leave members unset. The load result
    // is not visible to the caller here.
    CButton::InitDefaults();
    CButton::LoadFromIni(ini, section);
}

CButton::~CButton()
{
    // The hub is asked directly: CButton::ReleaseCapture would also work on the tooltip and could
    // change the state, which may post a notice.
    if (m_display && m_display->GetCapturePane() == this)
        m_display->ReleaseCapture();
    // Animations are not on the element list, so the button deletes them itself.
    for (CAnim *&anim : m_anims) {
        delete anim;
        anim = nullptr;
    }
    m_currentAnim = nullptr;
}

void CButton::InitDefaults()
{
    m_cursorUp.clear();
    m_cursorHover.clear();
    m_sectionName.clear();
    m_notifyHover = 0;
    m_normalColour = m_hoverColour = 0xFFFFFF;
    m_flashColour = 0xFFFFFF;
    // -1 is no state yet. Create and LoadFromIni pick the up picture without setting a state, so
    // the first SetState(kUp) is not dropped as a repeat and applies cursor and opacity.
    m_state = -1;
    m_isRadio = 0;
    m_hitAlphaThreshold = 32;
    m_audible = 1;
    m_lastMouseFlags = 0;
    m_opacity = 255;
    m_captionOpacity = 255;
    m_highlighted = m_pressedHere = m_lastHit = 0;
    m_checkOverlap = 1;
    m_repeatLast = 0;
    m_repeatMs = 0;
    m_flashPeriod = 0;
    m_flashLastToggle = 0;
    m_flashOn = m_flashHidesPicture = 0;
    SetType(kPaneButton);
    m_id = 0;
    SetCanFocus(1);
}

// The size comes from the caller, not from the pictures. The pictures join the element list, and
// DeleteStatePicture later deletes them through it, so they must not be shared with another
// button.
int CButton::Create(PanePoint position, PanePoint size, int id, CPictureDX8 *up, CPictureDX8 *down, CPictureDX8 *hover,
                    CPictureDX8 *disabled)
{
    SetPosition(position.x, position.y);
    SetPaneSize(size.x, size.y);
    m_id = id;
    m_layer = 0;
    CPictureDX8 *pictures[4] = {up, down, hover, disabled};
    for (int i = 0; i < 4; ++i) {
        m_pictures[i] = pictures[i];
        AddElement(pictures[i]);
    }
    ShowStatePicture(kUp);
    return 1;
}

// The up picture sets the button's size; without one, W and H do (20 each by default). The result
// is 1 only when the up picture loaded, but on 0 for a missing picture the caption, overlay and
// tooltip have still been set up.
int CButton::LoadFromIni(CIniFile *ini, const char *section)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    if (!ini || !section || !m_display)
        return 0;
    m_sectionName = section;
    // SetCaption looks up its style through this pointer later, so the INI must outlive such
    // calls.
    m_ini = ini;
    m_audible = ini->GetInt(section, "Audible", 1);
    m_cursorUp = ini->GetString(section, "CursorUp", "");
    m_cursorHover = ini->GetString(section, "CursorHover", "");
    int x = ini->GetInt(section, "X", 0), y = ini->GetInt(section, "Y", 0);
    m_repeatMs = ini->GetInt(section, "Repeat", 0);
    SetPosition(x, y);

    static const char *const keys[4] = {"ImgUp", "ImgDn", "ImgHover", "ImgDis"};
    for (int i = 0; i < 4; ++i) {
        CPictureDX8 *picture = nullptr;
        if (ini->GetValue(section, keys[i]))
            m_display->CreatePicture(&picture, ini, section, keys[i], {x, y});
        m_pictures[i] = picture;
        AddElement(picture);
        if (i == 0) {
            if (picture)
                SetPaneSize(picture->GetWidth(), picture->GetHeight());
            else
                SetPaneSize(ini->GetInt(section, "W", 20), ini->GetInt(section, "H", 20));
            m_opacity = ini->GetInt(section, "Opacity", 178);
        }
    }
    ShowStatePicture(kUp);

    // The caption is laid out in the pane's size, so it has to come after the pictures have set
    // it.
    std::string text = IniText(ini, section, "text");
    if (!text.empty())
        SetCaption(text.c_str());

    int overlayX = ini->GetIntN(section, "OnImgPos", 0, 0), overlayY = ini->GetIntN(section, "OnImgPos", 1, 0);
    if (ini->GetValue(section, "OnImg")) {
        CPictureDX8 *overlay = nullptr;
        if (m_display->CreatePicture(&overlay, ini, section, "OnImg", {x + overlayX, y + overlayY})) {
            m_overlay = overlay;
            AddElement(overlay);
        }
    }
    std::string tooltip = IniText(ini, section, "tooltip");
    if (!tooltip.empty())
        SetTooltip(tooltip.c_str(), "TooltipFrame");
    return m_pictures[0] ? 1 : 0;
}

// ---- state -----------------------------------------------------------------------------

CPictureDX8 *CButton::StatePicture(int state) const { return state >= 0 && state < 4 ? m_pictures[state] : nullptr; }

void CButton::ShowStatePicture(int state)
{
    // A state without a picture of its own shows the up picture.
    CPictureDX8 *picture = StatePicture(state);
    m_currentPicture = picture ? picture : m_pictures[kUp];
    if (state >= 0 && state < 4 && m_anims[state])
        m_currentAnim = m_anims[state];
}

void CButton::LoadCursorFor(const std::string &name)
{
    if (!name.empty() && Root())
        Root()->LoadCursor(name.c_str(), kDefaultCursorFile);
}

// Each step compares the old state with the new one, so a repeated state returns at once;
// otherwise held keys would replay the sound and shift the caption again. `quiet` suppresses only
// the sounds, not the notices.
void CButton::SetState(int state, int quiet)
{
    if (state == m_state)
        return;
    const int previous = m_state;
    // Caption and overlay move one pixel right and down with the press and back when the state is
    // left, so entering and leaving kDown must stay paired.
    if (state == kDown) {
        MoveElementBy(m_caption, 1, 1);
        MoveElementBy(m_overlay, 1, 1);
    } else if (previous == kDown) {
        MoveElementBy(m_caption, -1, -1);
        MoveElementBy(m_overlay, -1, -1);
    }
    if (m_notifyHover) {
        if (state == kHover)
            PostToParent(UM_COMMAND, m_id, kEnteredNotice);
        else if (previous == kHover)
            PostToParent(UM_COMMAND, m_id, kLeftNotice);
    }
    // Set before the switch because ApplyAlpha reads m_state: on the way from disabled to up, the
    // old value could still hold the alpha at 128.
    m_state = state;
    switch (state) {
    case kUp:
        LoadCursorFor(m_cursorUp);
        ApplyAlpha(m_opacity);
        ShowStatePicture(kUp);
        break;
    case kDown:
        LoadCursorFor(m_cursorUp);
        // Bit 1 of m_audible enables the press sound and bit 2 the hover sound; the INI default of
        // 1 gives the press sound only.
        if (!quiet && (m_audible & 1) && m_display)
            m_display->PlaySound("ButtonDown", platform::SND_ASYNC);
        ShowStatePicture(kDown);
        break;
    case kHover:
        LoadCursorFor(m_cursorHover);
        // Only coming from up makes the sound, not from a press or from the initial -1.
        if (previous == kUp && !quiet && (m_audible & 2) && m_display)
            m_display->PlaySound("ButtonHover", platform::SND_ASYNC);
        ShowStatePicture(kHover);
        break;
    case kDisabled:
        LoadCursorFor(m_cursorUp);
        ShowStatePicture(kDisabled);
        // Without a disabled picture the whole button is dimmed to at most 128. With one, the
        // picture shows the state and only the caption is halved: opacity 178 and caption opacity
        // 255 give 89.
        if (!m_pictures[kDisabled])
            ApplyAlpha(128);
        else
            SetElementAlpha(m_caption, std::min(m_opacity, 255) * m_captionOpacity / 255 / 2); // a dimmed caption
        break;
    default: break;
    }
}

// Caps the alpha at the button's opacity, then scales the caption so that it reaches
// m_captionOpacity when the button is at its full opacity. With opacity 178 and caption opacity
// 255, alpha 178 gives the caption 255 and alpha 89 gives it 127. Opacity 0 is tested to avoid
// dividing by zero.
void CButton::ApplyAlpha(int alpha)
{
    if (m_state == kDisabled && !m_pictures[kDisabled])
        alpha = std::min(alpha, 128);
    alpha = std::min(alpha, m_opacity);
    for (CDisplayElement *element : m_elements) {
        if (element == m_caption)
            SetElementAlpha(element, m_opacity > 0 ? alpha * m_captionOpacity / m_opacity : 0);
        else
            SetElementAlpha(element, alpha);
    }
    for (CAnim *anim : m_anims)
        if (anim)
            anim->SetAlpha(alpha);
}

// Flashing starts in the off phase, and the first toggle comes after one period. A period of 0
// stops it, and m_highlighted decides the colour again.
void CButton::SetFlash(int periodMs, int hidesPicture)
{
    m_flashPeriod = periodMs;
    m_flashLastToggle = Now();
    m_flashOn = 0;
    m_flashHidesPicture = hidesPicture;
}

// ---- caption, tooltip, pictures, animations ------------------------------------------------

void CButton::SetCaption(const char *text)
{
    std::string shown = BreakLines(text);
    // An existing caption only gets the new string; style and colours are read once, when it is
    // created.
    if (m_caption) {
        m_caption->SetText(shown.c_str());
        return;
    }
    if (!m_display)
        return;
    // The style is named in the button's own section; its section is looked
    // for in the button's INI, then in the application's.
    CIniFile *app = m_display->AppIni();
    CIniFile *own = m_ini ? m_ini : app;
    std::string style = "ButtonText";
    if (own && !m_sectionName.empty())
        style = own->GetString(m_sectionName.c_str(), "Style", "ButtonText");
    if (own && own != app && own->GetValue(style.c_str(), "Font"))
        app = own;
    m_normalColour = ReadIniColor(app, style.c_str(), "Color", {0, 0, 0, 255}).Value();
    m_hoverColour = ReadIniColor(app, style.c_str(), "HoverColor", {255, 255, 255, 255}).Value();
    m_flashColour = ReadIniColor(app, style.c_str(), "FlashColor", {0, 0, 0, 255}).Value();
    std::string font = app ? app->GetString(style.c_str(), "Font", "ButtonFont") : "ButtonFont";
    std::string format = app ? app->GetString(style.c_str(), "Format", "DT_CENTER | DT_VCENTER") : "";
    CTextDX8 *caption = nullptr;
    if (!m_display->CreateText(&caption, app, {m_x, m_y + 1}, {m_width, m_height}, shown.c_str(), m_normalColour,
                               CaptionFormat(format), font.c_str()))
        return;
    m_caption = caption;
    // SetState moves the caption back by one pixel when kDown ends, so a caption made during a
    // press must start shifted.
    if (m_state == kDown)
        MoveElementBy(m_caption, 1, 1);
    AddElement(caption);
}

void CButton::PlaceTooltip()
{
    // The tooltip's left edge goes to the button's middle and its bottom to the button's top: for
    // a button at (100, 50), 40 wide, a tooltip 18 high moves to (120, 32).
    if (m_tooltip)
        m_tooltip->MoveTo(m_x + m_width / 2, m_y - m_tooltip->Height());
}

void CButton::SetTooltip(const char *text, const char *styleSection)
{
    // The old tooltip is removed first, so a null or empty text simply leaves the button without
    // one.
    if (m_tooltip) {
        DeleteChild(m_tooltip);
        m_tooltip = nullptr;
    }
    if (!text || !*text)
        return;
    m_tooltip = CToolTip::CreateToolTip(m_display, text, this, styleSection);
    if (!m_tooltip)
        return;
    AppendChild(m_tooltip);
    PlaceTooltip();
}

int CButton::DeleteStatePicture(int state)
{
    if (state < 0 || state > 3)
        return 0;
    CPictureDX8 *old = m_pictures[state];
    // Both pointers must let go of the picture before it is deleted, or Draw and HitTest would
    // read freed memory.
    m_pictures[state] = nullptr;
    if (m_currentPicture == old)
        m_currentPicture = state == kUp ? nullptr : m_pictures[kUp];
    DeleteElement(old);
    return 1;
}

// Swaps in the new picture and resizes the pane to it, whichever state it is for. When loading
// fails the old picture still goes, the state has none, and the pane becomes 10 by 10.
int CButton::LoadStatePicture(int state, CIniFile *ini, const char *section, const char *key, PanePoint position)
{
    if (state < 0 || state > 3 || !m_display)
        return 0;
    CPictureDX8 *picture = nullptr;
    m_display->CreatePicture(&picture, ini, section, key, {position.x, position.y});
    CPictureDX8 *old = m_pictures[state];
    m_pictures[state] = picture;
    AddElement(picture);
    if (m_currentPicture == old)
        m_currentPicture = picture;
    DeleteElement(old);
    if (picture && picture->GetWidth() > 0 && picture->GetHeight() > 0)
        SetPaneSize(picture->GetWidth(), picture->GetHeight());
    else
        SetPaneSize(10, 10);
    return picture ? 1 : 0;
}

void CButton::SetStateAnim(int state, CAnim *anim)
{
    if (state < 0 || state > 3)
        return;
    // Cleared before the delete so that it cannot point to a freed animation. The button owns
    // `anim` from here on.
    if (m_currentAnim == m_anims[state])
        m_currentAnim = nullptr;
    delete m_anims[state];
    m_anims[state] = anim;
    m_currentAnim = anim;
}

CAnim *CButton::GetStateAnim(int state) const { return state >= 0 && state < 4 ? m_anims[state] : nullptr; }

int CButton::LoadStateAnim(int state, const char *animFile)
{
    if (state < 0 || state > 3 || !animFile || !m_display)
        return 0;
    CIniFile *ini = m_display->LoadIni(animFile, m_display->AppBaseDirectory().c_str(), 0);
    if (!ini)
        return 0;
    auto *anim = new CAnim(m_display, {m_x, m_y});
    // The old animation is replaced only after the new one has loaded; a failure leaves it in
    // place.
    if (!anim->Load(ini, 0)) {
        delete anim;
        return 0;
    }
    SetStateAnim(state, anim);
    return 1;
}

// ---- geometry ------------------------------------------------------------------------------

int CButton::HitTest(int x, int y)
{
    if (!CPane::HitTest(x, y))
        return 0;
    // The picture is asked in its own coordinates: for a button at (100, 50), the point (110, 60)
    // tests pixel (10, 10). With no picture the whole rectangle counts as hit.
    if (m_currentPicture && m_currentPicture->IsPixelTransparent({x - m_x, y - m_y}, m_hitAlphaThreshold))
        return 0;
    return 1;
}

int CButton::MoveTo(int x, int y) { return CButton::MoveBy(x - m_x, y - m_y); }

int CButton::MoveBy(int dx, int dy)
{
    CPane::MoveBy(dx, dy);
    // Elements, animations and tooltip hold their own positions, so each needs the same shift as
    // the pane.
    for (CDisplayElement *element : m_elements)
        MoveElementBy(element, dx, dy);
    for (CAnim *anim : m_anims)
        if (anim)
            anim->MoveBy(dx, dy);
    if (m_tooltip)
        m_tooltip->MoveBy(dx, dy);
    return 1;
}

// ---- events ----------------------------------------------------------------------------------

void CButton::ReleaseCapture()
{
    // Ends hover but leaves kDown alone: OnLButtonUp calls this first and afterwards still tests
    // for kDown to decide on the click.
    m_pressedHere = 0;
    CPane::ReleaseCapture();
    if (m_tooltip)
        m_tooltip->ShowTip(0);
    if (m_state == kHover)
        SetState(kUp, 0);
}

int CButton::ReceiveEvent(const PaneEvent &event)
{
    // A hidden button gives up the capture, because the root would otherwise keep sending it the
    // mouse events.
    if (!m_visible) {
        if (m_display && m_display->GetCapturePane() == this)
            m_display->ReleaseCapture();
        return 0;
    }
    CPane::ReceiveEvent(event);
    if (IsMouseMessage(event.message)) {
        m_lastMouseFlags = event.wParam;
        const int x = EventX(event), y = EventY(event);
        m_lastHit = HitTest(x, y);
        if (m_lastHit && m_checkOverlap && Root()) {
            // Another pane drawn in front takes the hit away. The button's own tooltip is left out
            // of the search so that it cannot block the button.
            CPane *top = Root()->FindPaneAt(x, y, m_tooltip);
            if (top && top != this)
                m_lastHit = 0;
        }
    }
    if (m_tooltip && !m_tooltip->IsShown())
        m_tooltip->ReceiveEvent(event);

    switch (event.message) {
    case WM_KEYDOWN:
        // Space presses on key down and clicks on key up, and only if the button is still down by
        // then. Returning 1 keeps the key from the parent panes.
        if (event.wParam == platform::VK_SPACE && m_state != kDisabled) {
            SetState(kDown, 0);
            return 1;
        }
        return 0;
    case WM_KEYUP:
        if (event.wParam == platform::VK_SPACE && m_state == kDown) {
            PostToParent(UM_COMMAND, m_id, kClickedNotice);
            SetState(kUp, 0);
            return 1;
        }
        return 0;
    case WM_CHAR:
        if (event.wParam == platform::VK_RETURN) {
            // A disabled button never clicks, by Enter either.
            if (m_state != kDisabled)
                PostToParent(UM_COMMAND, m_id, kClickedNotice);
            return 1;
        }
        return 0;
    case WM_TIMER:
        if (m_currentAnim)
            m_currentAnim->Update();
        RepeatTick();
        return 0;
    case WM_MOUSEMOVE: OnMouseMove(EventPoint(event)); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(EventPoint(event)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(EventPoint(event)); return 0;
    default: return 0;
    }
}

// Follows the pointer using m_lastHit. A press dragged off the button goes up but keeps the
// capture, because m_pressedHere is still set; dragged back, it goes down again without a sound.
// Released outside, it does not click.
int CButton::OnMouseMove(PanePoint)
{
    const int hit = m_lastHit;
    const bool holdsCapture = m_display && m_display->GetCapturePane() == this;
    const bool leftHeld = (m_lastMouseFlags & platform::MK_LBUTTON) != 0;
    // Capture is taken only with the left button free, so a drag that started elsewhere passes
    // over without being caught.
    if (hit && !holdsCapture && !leftHeld && m_display)
        m_display->SetCapture(this);
    else if (!hit && !m_pressedHere)
        ReleaseCapture(); // also hides the tooltip
    if (m_state == kDisabled)
        return 0;
    if (hit && m_state == kUp && m_pressedHere) {
        SetState(kDown, 1);
        return 1;
    }
    if (m_state != kDown && leftHeld)
        return 0; // a drag that began elsewhere does not hover
    // A pressed radio button stays down wherever the pointer goes.
    if (m_isRadio && m_state == kDown)
        return 1;
    if (m_state == kUp || m_state == kHover || m_state == -1)
        SetState(hit ? kHover : kUp, 0);
    else if (m_state == kDown)
        SetState(hit ? kDown : kUp, 0);
    return 1;
}

int CButton::OnLButtonDown(PanePoint point)
{
    OnMouseMove(point);
    if (m_repeatMs)
        m_repeatLast = Now();
    // Set after OnMouseMove, which can clear it through ReleaseCapture.
    m_pressedHere = 1;
    if (m_state == kDisabled)
        return 0;
    PostToParent(UM_PRESSED, m_id, 0);
    SetState(kDown, 0);
    // A radio button reports its click on the press, since OnLButtonUp returns early for it; a
    // push button reports only the press here and the click on release.
    PostToParent(UM_COMMAND, m_id, m_isRadio ? kClickedNotice : kPressedNotice);
    return 1;
}

int CButton::OnLButtonUp(PanePoint)
{
    ReleaseCapture();
    if (m_state == kDisabled || m_isRadio)
        return 0;
    if (m_state == kDown && m_lastHit)
        PostToParent(UM_COMMAND, m_id, kClickedNotice);
    // The button goes to up even under the pointer; the next move without a button held brings
    // back hover and capture.
    SetState(kUp, !m_lastHit);
    return 1;
}

// Posts further clicks while the button is held, driven by WM_TIMER. With a repeat of 200 and a
// press at 1000, a tick at 1250 clicks, and the next click needs a tick after 1450: time is
// counted from the last click and missed ones are not made up.
void CButton::RepeatTick()
{
    if (!m_repeatMs || !m_pressedHere || m_state == kDisabled)
        return;
    uint32_t now = Now();
    if (platform::TicksBetween(m_repeatLast, now) > uint32_t(m_repeatMs)) {
        PostToParent(UM_COMMAND, m_id, kClickedNotice);
        m_repeatLast = now;
    }
}

// ---- drawing -----------------------------------------------------------------------------------

void CButton::Draw(const DisplayRect &)
{
    if (!m_visible)
        return;
    int phase = m_highlighted;
    // While a flash period is set, the flash phase replaces m_highlighted. One Draw toggles at
    // most once, however late it comes.
    if (m_flashPeriod) {
        uint32_t now = Now();
        if (platform::TicksBetween(m_flashLastToggle, now) > uint32_t(m_flashPeriod)) {
            m_flashLastToggle = now;
            m_flashOn = !m_flashOn;
        }
        phase = m_flashOn;
    }
    // An animation stands in for the picture until it has finished; the picture returns with the
    // next Draw. Only the current pointer is cleared, so the animation stays available for its
    // state.
    if (m_currentAnim) {
        m_currentAnim->Draw(nullptr);
        if (m_currentAnim->IsFinished())
            m_currentAnim = nullptr;
    } else if (m_currentPicture && !(m_flashPeriod && phase && m_flashHidesPicture)) {
        m_currentPicture->Draw(nullptr);
    }
    if (m_caption) {
        // The flash or highlight colour wins over the hover colour.
        m_caption->SetColor(phase ? m_flashColour : m_state == kHover ? m_hoverColour : m_normalColour);
        m_caption->Draw(nullptr);
    }
    if (m_overlay)
        m_overlay->Draw(nullptr);
}
