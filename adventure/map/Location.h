#pragma once

// One place of the adventure map as the player sees it.
//
// A location is a group of pictures on the map (their own look and the one
// shown while the pointer is over them), ambient animations that run all
// the time, event animations played when the king travels there, a tooltip
// with the place's roll-over text, and a fog picture that drifts over it
// until the map reveals it and then fades away. The map makes one per
// scenario location (its name is the nickname, its control id the index),
// keeps them in its own list, draws them in layers around the king and
// hands them ticks and mouse events. It tells the map UM_COMMAND (id, 1)
// when the left button is released over it and (id, 2) when its event
// animations are done.
//
// Its section of the map INI (named by the nickname; map coordinates):
//   X, Y            the origin; picture and animation offsets count from it
//   ImgUp, ImgHover lists of picture sections: image=<sheet INI>,<image>
//                   (the sheet relative to the application INI's folder),
//                   x, y; a picture's right and bottom in its sheet must not
//                   pass 256
//   animsA, animsE  lists of animation sections: filename (an anim INI
//                   relative to the map INI), x, y
//   RL, RT, RR, RB  the fog rectangle
// The fog pictures are [Fog1] ... [Fog4] "filename" of the application INI.

#include "display/AnimList.h"
#include "ui/Pane.h"

#include <cstdint>
#include <string>
#include <vector>

class CIniFile;
class CPicturePane;
class CToolTip;

class CLocation : public CPane {
public:
    static constexpr int kReportClicked = 1;
    static constexpr int kReportEventsDone = 2;
    static constexpr int kMaxPictureEdge = 256;
    static constexpr uint32_t kFogDriftMs = 250;
    static constexpr uint32_t kFogFadeMs = 50;
    // The tint of each fog picture (colour references).
    static const uint32_t kFogTints[4];

    CLocation(CDisplay *display, const char *name);
    ~CLocation() override;

    void ReleaseCapture() override;
    int HitTest(int x, int y) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    // The event animations while they run (and there is one), else the
    // ambient ones.
    void Draw(const DisplayRect &area) override;
    // Every tick: fog, animations and the event animations' report.
    virtual void Update();

    // Pictures, animations and fog from the map INI; the layer becomes the
    // origin's y (1 for 0). Always 1: what is missing is logged and skipped.
    int Load(CIniFile *mapIni);
    // (Re)makes the fog picture; without an INI the rectangle and picture
    // number are kept. True when there is a fog picture.
    bool CreateFog(CIniFile *mapIni);
    // The roll-over text (empty: no tooltip).
    void SetTooltip(const char *text);
    // Restarts the event animations; "running" is the flag. Without any the
    // "done" report goes out at once.
    void PlayEventAnims(int flag);
    // The pictures of the current look below / at or above a layer; the
    // second then draws the location's animations.
    void DrawBelow(int layer);
    void DrawAbove(int layer);
    void DrawFog();

    void SetNoFog(int flag) { m_noFog = flag; }
    int GetNoFog() const { return m_noFog; }
    const std::string &Name() const { return m_name; }
    bool IsHovered() const { return m_hovered != 0; }
    bool AreEventAnimsRunning() const { return m_eventAnimsRunning != 0; }
    CPicturePane *Fog() const { return m_fog; }
    int FogNumber() const { return m_fogNumber; }
    DisplayRect FogRect() const { return m_fogRect; }
    int FogStepX() const { return m_fogStepX; }
    int FogStepY() const { return m_fogStepY; }
    CToolTip *Tooltip() const { return m_tooltip; }
    const std::vector<CPicturePane *> &UpPictures() const { return m_upPictures; }
    const std::vector<CPicturePane *> &HoverPictures() const { return m_hoverPictures; }
    CAnimList &AmbientAnims() { return m_ambientAnims; }
    CAnimList &EventAnims() { return m_eventAnims; }

private:
    void LoadImages(CIniFile *mapIni);
    void LoadPictureList(CIniFile *mapIni, const char *key, std::vector<CPicturePane *> &list, bool up);
    void LoadAnimList(CIniFile *mapIni, const char *key, CAnimList &list);
    void DriftFog(uint32_t now);
    void FadeFog(uint32_t now);
    void DeleteFog();
    void SetStatusText(const char *text);
    void DrawPictures(int layer, bool below);
    bool HoldsCapture() const;

    std::string m_name;
    int m_noFog = 0;
    CPicturePane *m_fog = nullptr; // owned
    int m_fogNumber = 0;
    int m_fogStepX = 0, m_fogStepY = 0;
    uint32_t m_fogMoveTime = 0, m_fogFadeTime = 0;
    std::vector<CPicturePane *> m_upPictures;    // owned
    std::vector<CPicturePane *> m_hoverPictures; // owned
    int m_hovered = 0;
    CToolTip *m_tooltip = nullptr; // a child
    CAnimList m_ambientAnims;
    CAnimList m_eventAnims;
    int m_eventAnimsRunning = 0;
    DisplayRect m_fogRect{0, 0, 0, 0};
};
