#pragma once

// The ornamental frame along the bottom of the adventure screen.
//
// It shows what the player carries: the queens, rooks, bishops, knights and
// pawns of his retinue, his gold, and one artifact at a time, leafed
// through with two arrow buttons. It holds the strategic panel, a button bar
// whose commands it passes on to its parent as they come (UM_COMMAND (its
// button's id... ) as the panel sends them), and whose first status line the
// map's places use for their hover text. Only the frame's painted pixels
// take the mouse: the open middle lets it through to the map.
//
// Layout (the INI given to Create, the application INI by default):
//   [<layout>]  LeftFrame, LeftMiddle, RightMiddle, RightFrame, QueenBig,
//               RookBig, BishopBig, KnightBig, PawnBig, Gold: picture references
//   [<picture name>] and [QueenCount] ... [GoldCount], [FrameArtifactCount]: x, y
//   [ArtifactPosition] x, y  the artifact's centre, from the right frame piece
//   [LeftArrow], [RightArrow] buttons; [StrategicPanel] a button panel;
//   [TextFont] the font of the counts
// Pictures 1, 2, 4-8 and counts 0-4 take a screen x and a y from the frame's
// top; the gold, counts 5 and 6 and the arrows are placed from the right
// frame piece's top-left corner. The artifact pictures are "SmallImg" of the
// artifact art INI ([App] artifacts), section = the nickname with blanks
// made "_", or [Default].

#include "ui/ElementPtr.h"
#include "ui/Pane.h"

#include <array>
#include <string>

class CButton;
class CButtonPanel;
class CIniFile;
class CPictureDX8;
class CTextDX8;
class ScenarioClass;

class CFrameControl : public CPane {
public:
    enum Picture {
        kLeftFrame,
        kLeftMiddle,
        kRightMiddle,
        kRightFrame,
        kQueenBig,
        kRookBig,
        kBishopBig,
        kKnightBig,
        kPawnBig,
        kGold,
        kPictureCount
    };
    enum Count {
        kQueenCount,
        kRookCount,
        kBishopCount,
        kKnightCount,
        kPawnCount,
        kGoldCount,
        kArtifactCount,
        kCountCount
    };
    // The commands of the frame's buttons (their ids in the layout).
    enum Command : int { kLeaveCommand = 7000, kOptionsCommand = 7003 };
    static constexpr int kLeftArrowId = 6000;
    static constexpr int kRightArrowId = 6001;
    static constexpr int kStrategicPanelId = 8801;
    static constexpr int kHitTolerance = 15;
    // Layers: the frame's own on the adventure screen, and its panel's and
    // artifact button's among its children.
    static constexpr int kScreenLayer = 9979;
    static constexpr int kPanelLayer = 9980;
    static constexpr int kArtifactButtonLayer = 9999;
    static const char *const kPictureNames[kPictureCount];
    static const char *const kCountNames[kCountCount];

    CFrameControl(CDisplay *display, ScenarioClass *scenario);
    ~CFrameControl() override;

    int HitTest(int x, int y) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    // The strategic panel's alpha becomes 128, whatever is asked.
    void SetAlpha(int alpha) override;

    // Builds everything; 0 when the strategic panel cannot be loaded (then
    // nothing is placed and no artifact shown). Null INI: the application INI.
    int Create(CIniFile *ini, const char *layout);
    // Counts and gold from the inventory; moves on from an artifact no longer held.
    void Refresh();
    // The next (forward 1) or previous artifact the player holds and that is
    // not hidden; the one shown stays when there is no other.
    void SelectArtifact(int forward);
    void ShowArtifact();
    void SetStatusText(const char *text, int line);

    // The frame the display hub keeps for the places' hover text.
    static void Register(CDisplay *display, CFrameControl *frame);
    static CFrameControl *Of(CDisplay *display);

    int GetArtifactIndex() const { return m_artifactIndex; }
    void SetArtifactIndex(int index) { m_artifactIndex = index; }
    CButton *ArtifactButton() const { return m_artifactButton; }
    CButtonPanel *StrategicPanel() const { return m_panel; }
    CButton *LeftArrow() const { return m_leftArrow; }
    CButton *RightArrow() const { return m_rightArrow; }
    CPictureDX8 *PictureAt(int index) const;
    const char *CountText(int index) const;
    PanePoint ArtifactPosition() const { return m_artifactPosition; }
    void SetScenario(ScenarioClass *scenario) { m_scenario = scenario; }

private:
    void Layout();
    void SetCount(int index, const char *text);
    void DeleteArtifactButton();
    std::string ArtifactSection(int index) const;

    ScenarioClass *m_scenario;
    std::array<ElementPtr<CPictureDX8>, kPictureCount> m_pictures;
    std::array<ElementPtr<CTextDX8>, kCountCount> m_counts;
    std::array<std::string, kCountCount> m_countTexts;
    CButton *m_artifactButton = nullptr; // owned
    int m_artifactIndex = 0;
    CIniFile *m_artifactIni = nullptr; // the hub's cache owns it
    PanePoint m_artifactPosition;
    CButton *m_leftArrow = nullptr;  // owned
    CButton *m_rightArrow = nullptr; // owned
    CButtonPanel *m_panel = nullptr; // a child
};
