// The adventure's frame.

#include "adventure/map/FrameControl.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/TextDX8.h"
#include "platform/TextLayout.h"
#include "scenario/Artifact.h"
#include "scenario/Scenario.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonPanel.h"

#include <new>

// The names serve as INI sections too, and their order has to match the picture constants that
// index m_pictures.
const char *const CFrameControl::kPictureNames[kPictureCount] = {"LeftFrame", "LeftMiddle", "RightMiddle", "RightFrame",
                                                                 "QueenBig",  "RookBig",    "BishopBig",   "KnightBig",
                                                                 "PawnBig",   "Gold"};
// The pieces stand in the order of their kinds from queen to pawn; Refresh relies on this to get
// from a kind to its count.
const char *const CFrameControl::kCountNames[kCountCount] = {
    "QueenCount", "RookCount", "BishopCount", "KnightCount", "PawnCount", "GoldCount", "FrameArtifactCount"};

CFrameControl::CFrameControl(CDisplay *display, ScenarioClass *scenario) : CPane(display), m_scenario(scenario)
{
    SetType(kPaneFrameControl);
    // Pictures and texts are made by the display, so each holder gets a deleter that knows it.
    // This is done before Create fills them with reset, which keeps the deleter.
    for (auto &p : m_pictures)
        p = ElementPtr<CPictureDX8>(nullptr, ElementDeleter{display});
    for (auto &t : m_counts)
        t = ElementPtr<CTextDX8>(nullptr, ElementDeleter{display});
}

CFrameControl::~CFrameControl()
{
    // The registration is withdrawn just when it is still this frame's, so a frame registered
    // later is not cleared by the end of an older one.
    if (Of(m_display) == this)
        Register(m_display, nullptr);
    DeleteArtifactButton();
    // The arrows are plain pointers that this class deletes. The panel is not deleted here, as
    // Create handed it to AddChild.
    delete m_leftArrow;
    delete m_rightArrow;
}

void CFrameControl::Register(CDisplay *display, CFrameControl *frame)
{
    if (display)
        display->SetAdventureFrame(frame);
}

CFrameControl *CFrameControl::Of(CDisplay *display)
{
    // The display holds the frame under a more general type, so the cast gives null when none is
    // registered or it is of another class.
    return display ? dynamic_cast<CFrameControl *>(display->AdventureFrame()) : nullptr;
}

CPictureDX8 *CFrameControl::PictureAt(int index) const
{
    return index >= 0 && index < kPictureCount ? m_pictures[index].get() : nullptr;
}

const char *CFrameControl::CountText(int index) const
{
    return index >= 0 && index < kCountCount ? m_countTexts[index].c_str() : "";
}

void CFrameControl::SetCount(int index, const char *text)
{
    // The text is kept here as well as in the element, so CountText can answer even where no
    // element was made. The index has to be within the counts; it is not checked.
    m_countTexts[index] = text ? text : "";
    if (m_counts[index])
        m_counts[index]->SetText(m_countTexts[index].c_str());
}

// ---- building ---------------------------------------------------------------------------------------

int CFrameControl::Create(CIniFile *ini, const char *layout)
{
    if (!m_display)
        return 0;
    CIniFile *app = m_display->AppIni();
    // Without an INI of its own the frame takes its positions from the application's.
    if (!ini)
        ini = app;
    std::string base = m_display->AppBaseDirectory();
    const char *artifacts = app->GetString("App", "artifacts", "");
    // With no artifact file named, the pointer is null and ShowArtifact makes its button without a
    // picture.
    m_artifactIni = artifacts && *artifacts ? m_display->LoadIni(artifacts, base.c_str(), 0) : nullptr;

    for (int i = 0; i < kPictureCount; ++i) {
        CPictureDX8 *picture = nullptr;
        const char *name = kPictureNames[i];
        // The position is the one from the INI, relative to the frame; Layout adds the frame's
        // place on the screen later.
        m_display->CreatePicture(&picture, ini, layout, name, {ini->GetInt(name, "x", 0), ini->GetInt(name, "y", 0)});
        m_pictures[i].reset(picture);
    }
    for (int i = 0; i < kCountCount; ++i) {
        const char *name = kCountNames[i];
        bool gold = i == kGoldCount;
        CTextDX8 *text = nullptr;
        // The gold has a wider box, 40 against 30, and is centred in it.
        m_display->CreateText(&text, ini, {ini->GetInt(name, "x", 0), ini->GetInt(name, "y", 0)}, {gold ? 40 : 30, 30},
                              "0", 0xFFFFFF, gold ? DT_CENTER : 0, "TextFont");
        m_counts[i].reset(text);
        m_countTexts[i] = "0";
    }
    m_leftArrow = new (std::nothrow) CButton(m_display, ini, "LeftArrow");
    m_rightArrow = new (std::nothrow) CButton(m_display, ini, "RightArrow");
    // The ids come back as the wParam of UM_COMMAND, where ReceiveEvent tells the arrows apart. An
    // arrow that could not be allocated is passed over.
    for (auto [button, id] : {std::pair{m_leftArrow, kLeftArrowId}, std::pair{m_rightArrow, kRightArrowId}}) {
        if (!button)
            continue;
        button->SetId(id);
        button->SetParent(this);
        button->SetLayer(10000);
    }

    m_panel = new (std::nothrow) CButtonPanel(m_display);
    // The panel is the one part the frame cannot do without. The pointer is cleared after the
    // delete because Layout, HitTest and Draw test it.
    if (!m_panel || !m_panel->LoadFromIni(app, "StrategicPanel")) {
        delete m_panel;
        m_panel = nullptr;
        return 0;
    }
    m_panel->SetParent(this);
    m_panel->SetId(kStrategicPanelId);
    m_panel->SetLayer(kPanelLayer);
    AddChild(m_panel);
    m_panel->SetAlpha(128);

    // Layout needs the panel's height, so it follows the loading. It shifts the INI positions with
    // MoveBy, so a second call would shift them again.
    Layout();
    // The artifact's place is relative to the right frame piece, so it is worked out after Layout
    // has moved that piece: 20, 30 with the piece at 600, 400 gives 620, 430.
    m_artifactPosition = {ini->GetInt("ArtifactPosition", "x", 0), ini->GetInt("ArtifactPosition", "y", 0)};
    if (CPictureDX8 *right = m_pictures[kRightFrame].get())
        m_artifactPosition = {m_artifactPosition.x + right->GetX(), m_artifactPosition.y + right->GetY()};
    SelectArtifact(1);
    return 1;
}

void CFrameControl::Layout()
{
    // The frame overlaps the panel by 6 pixels. With a panel 106 high, a screen 600 high and a
    // left piece 150 high, the top is 600 - 150 - 100 = 350.
    const int a = m_panel ? m_panel->Height() - 6 : 0;
    const int W = m_display->Width(), H = m_display->Height();
    CPictureDX8 *left = m_pictures[kLeftFrame].get();
    CPictureDX8 *right = m_pictures[kRightFrame].get();
    int leftHeight = left ? left->GetHeight() : 0;
    int top = H - leftHeight - a;
    if (left)
        left->SetPos(0, top);
    SetPosition(0, top);
    SetPaneSize(W, H - leftHeight - a);
    if (right)
        right->SetPos(W - right->GetWidth(), H - right->GetHeight() - a);
    // Pictures 1, 2, 4-8 and counts 0-4: a screen x, a y from the frame's top.
    for (int i : {kLeftMiddle, kRightMiddle, kQueenBig, kRookBig, kBishopBig, kKnightBig, kPawnBig})
        if (m_pictures[i])
            m_pictures[i]->MoveBy(0, top);
    for (int i = kQueenCount; i <= kPawnCount; ++i)
        if (m_counts[i])
            m_counts[i]->MoveBy(0, top);
    // The gold, its count, the artifact's count and the arrows hang from the
    // right frame piece.
    int rx = right ? right->GetX() : 0, ry = right ? right->GetY() : 0;
    if (m_pictures[kGold])
        m_pictures[kGold]->MoveBy(rx, ry);
    for (int i : {kGoldCount, kArtifactCount})
        if (m_counts[i])
            m_counts[i]->MoveBy(rx, ry);
    for (CButton *arrow : {m_leftArrow, m_rightArrow})
        if (arrow)
            arrow->MoveBy(rx, ry);
}

// ---- the artifact -------------------------------------------------------------------------------------

std::string CFrameControl::ArtifactSection(int index) const
{
    // The section is the nickname with its spaces turned into underscores, "Magic Hammer" becoming
    // "Magic_Hammer". It is empty when there is no artifact or no nickname.
    ArtifactClass *artifact = m_scenario ? m_scenario->GetArtifact(index) : nullptr;
    std::string name = artifact && artifact->GetNickname() ? artifact->GetNickname() : "";
    for (char &c : name)
        if (c == ' ')
            c = '_';
    return name;
}

void CFrameControl::SelectArtifact(int forward)
{
    int n = m_scenario ? m_scenario->GetArtifactCount() : 0;
    if (n > 0) {
        // The walk goes round in a ring: with five artifacts, forward from 4 leads to 0 and back
        // from 0 leads to 4. Coming round to the start ends it with the choice as it was.
        int start = m_artifactIndex;
        int index = start;
        for (;;) {
            index += forward ? 1 : -1;
            if (index < 0)
                index = n - 1;
            if (index >= n)
                index = 0;
            ArtifactClass *artifact = m_scenario->GetArtifact(index);
            if (index == start || !artifact)
                break;
            // It stops at the first artifact that the player holds and that is not hidden.
            if (m_scenario->GetArtifactHeld(index) > 0 && !artifact->IsHidden())
                break;
        }
        m_artifactIndex = index;
    }
    // The button is shown again even when the choice is the same, since the number held may have
    // changed.
    ShowArtifact();
}

void CFrameControl::DeleteArtifactButton()
{
    delete m_artifactButton;
    m_artifactButton = nullptr;
}

void CFrameControl::ShowArtifact()
{
    int n = m_scenario ? m_scenario->GetArtifactCount() : 0;
    if (n <= 0)
        return;
    // An index outside the list wraps to its other end before it is used.
    if (m_artifactIndex < 0)
        m_artifactIndex = n - 1;
    if (m_artifactIndex >= n)
        m_artifactIndex = 0;
    int held = m_scenario->GetArtifactHeld(m_artifactIndex);
    // The button is built anew on each call, so the old one goes first. With none held there is no
    // button and the count is blank.
    DeleteArtifactButton();
    if (held <= 0) {
        SetCount(kArtifactCount, "");
        return;
    }
    auto *button = new (std::nothrow) CButton(m_display, nullptr, "FrameArtifact");
    if (!button)
        return;
    button->SetParent(this);
    button->MoveTo(m_artifactPosition.x, m_artifactPosition.y);
    std::string section = ArtifactSection(m_artifactIndex);
    // An artifact without a small picture in the INI takes the one from the "Default" section.
    if (!m_artifactIni || !m_artifactIni->GetValue(section.c_str(), "SmallImg"))
        section = "Default";
    if (m_artifactIni)
        button->LoadStatePicture(CButton::kUp, m_artifactIni, section.c_str(), "SmallImg", m_artifactPosition);
    ArtifactClass *artifact = m_scenario->GetArtifact(m_artifactIndex);
    if (artifact && artifact->shortDescription.Get())
        button->SetTooltip(artifact->shortDescription.Get(), "TooltipFrame");
    // The button was put with its corner on the position; half its size back centres it there.
    // This has to follow the picture, which bears on the size: 40 by 30 at 620, 430 moves to 600,
    // 415.
    button->MoveBy(-button->Width() / 2, -button->Height() / 2);
    button->SetLayer(kArtifactButtonLayer);
    button->SetState(CButton::kUp, 1);
    button->ApplyAlpha(255);
    m_artifactButton = button;
    SetCount(kArtifactCount, std::to_string(held).c_str());
}

void CFrameControl::Refresh()
{
    if (!m_scenario)
        return;
    const InventoryClass &inventory = m_scenario->GetPlayerInventory();
    // Kinds 2 to 6 run from queen to pawn, so kind 4 writes the third count, the bishops. The
    // king, kind 1, has no count.
    for (int kind = 2; kind <= 6; ++kind)
        SetCount(kQueenCount + kind - 2, std::to_string(inventory.GetRetinue(kind)).c_str());
    SetCount(kGoldCount, std::to_string(inventory.GetGold()).c_str());
    // When the last of the chosen artifact is gone, the next one held is looked for. ShowArtifact
    // then runs in either case, to bring the number up to date.
    if (m_scenario->GetArtifactHeld(m_artifactIndex) <= 0)
        SelectArtifact(1);
    ShowArtifact();
}

void CFrameControl::SetStatusText(const char *text, int line)
{
    if (m_panel)
        m_panel->SetStatusText(text, line);
}

// ---- events and drawing -------------------------------------------------------------------------------

int CFrameControl::HitTest(int x, int y)
{
    if (!CPane::HitTest(x, y))
        return 0;
    if (m_panel && m_panel->HitTest(x, y))
        return 1;
    // Only the painted pixels of the two frame pieces: the open middle lets
    // the mouse through to the map.
    for (int i : {kLeftFrame, kRightFrame}) {
        CPictureDX8 *p = m_pictures[i].get();
        // The bounds are tested first because the pixel test wants coordinates within the picture,
        // counted from its own corner.
        if (p && x >= p->GetX() && y >= p->GetY() && x < p->GetX() + p->GetWidth() && y < p->GetY() + p->GetHeight() &&
            !p->IsPixelTransparent({x - p->GetX(), y - p->GetY()}, kHitTolerance))
            return 1;
    }
    return 0;
}

int CFrameControl::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case WM_TIMER:
        if (m_artifactButton)
            m_artifactButton->ReceiveEvent(event);
        return 1;
    case WM_MOUSEMOVE:
        // The artifact button sees the mouse move, and the event then goes on to the arrows and
        // the panel as well.
        if (m_artifactButton && m_artifactButton->HitTest(EventX(event), EventY(event)))
            m_artifactButton->ReceiveEvent(event);
        [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        int x = EventX(event), y = EventY(event);
        // The first pane under the mouse takes the event. When there is none, 0 tells the caller
        // that the frame did not use it.
        for (CPane *pane :
             {static_cast<CPane *>(m_leftArrow), static_cast<CPane *>(m_rightArrow), static_cast<CPane *>(m_panel)})
            if (pane && pane->HitTest(x, y)) {
                pane->ReceiveEvent(event);
                return 1;
            }
        return 0;
    }
    case UM_COMMAND:
        // A button's notice that it was pressed is taken and dropped; without this an arrow would
        // step the choice on that notice too.
        if (event.lParam == CButton::kPressedNotice)
            return 1;
        // The arrows are dealt with here, while commands with other ids, such as those of the
        // panel, go on to the parent unchanged.
        if (event.wParam == kLeftArrowId)
            SelectArtifact(0);
        else if (event.wParam == kRightArrowId)
            SelectArtifact(1);
        else
            PostToParent(UM_COMMAND, event.wParam, event.lParam);
        return 1;
    default: return 1;
    }
}

void CFrameControl::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    // What is drawn later lies on top: the counts over the pictures, then the artifact and the
    // arrows, and last the panel, which covers the pixels where the frame overlaps it.
    for (auto &p : m_pictures)
        if (p)
            p->Draw(nullptr);
    for (auto &t : m_counts)
        if (t)
            t->Draw(nullptr);
    if (m_artifactButton)
        m_artifactButton->Draw(area);
    if (m_leftArrow)
        m_leftArrow->Draw(area);
    if (m_rightArrow)
        m_rightArrow->Draw(area);
    if (m_panel)
        m_panel->Draw(area);
}

void CFrameControl::SetAlpha(int)
{
    // The value asked for is ignored: the panel keeps the 128 that Create gave it, and the rest of
    // the frame does not change.
    if (m_panel)
        m_panel->SetAlpha(128);
}
