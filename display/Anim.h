#pragma once

// A frame animation (drawing element kind 8).
//
// A row of pictures cut from picture sheets, shown one after another at a
// frame rate, once or in a loop with an optional random pause between
// passes, with an optional sound played once per pass. It is described by
// an anim INI file:
//
//   [Description]
//   loop=1                 ; non-zero: loop (never with fewer than 2 frames)
//   idle=500,1500          ; pause range in ms between passes of a loop
//   frameRate=12           ; frames per second (default 24)
//   useAlignPt=0           ; place frames by their align point
//   sound=Sounds\x.wav     ; relative to the INI's folder; "nosound": none
//   frameName=Frame        ; prefix of the frame sections
//   frameCount=8
//   [Frame1]
//   image=sheet.ini,name   ; picture sheet and image in it
//   x=0                    ; offset from the anim's position
//   y=0
//
// The anim reaches the hub's INI cache, picture factory, sound and clock
// through AnimServices, so it can be tested without a hub.

#include "display/AnimTimeline.h"
#include "display/DisplayElement.h"

#include <functional>
#include <string>
#include <vector>

class CDisplay;
class CIniFile;
class CPictureDX8;

struct AnimServices {
    // Loads an INI through the hub's cache (name relative to the folder).
    std::function<CIniFile *(const char *name, const char *folder)> loadIni;
    // A one-tile picture of a rectangle of an image file, placed at pos.
    std::function<int(CPictureDX8 **out, DisplayPoint pos, const char *imageFile, const DisplayRect &rect)>
        createPictureFromFile;
    std::function<void(const char *file, unsigned flags)> playWav;
    std::function<uint32_t()> now;
};

// The services of a display hub (defined with the hub's sound facet).
AnimServices AnimServicesOf(CDisplay *display);

class CAnim : public CDisplayElement {
public:
    // The colour of the pixel that marks a frame's align point when its
    // sheet gives no offset (a colour reference).
    static constexpr uint32_t kAlignPointColor = 0x85239E;

    CAnim(CDisplay *display, DisplayPoint position);
    CAnim(AnimServices services, DisplayPoint position);
    ~CAnim() override;

    // Frees any frames and loads the anim from its INI; 1 when every frame
    // was made, 0 at the first failure. With silent set the anim never
    // plays its sound.
    int Load(CIniFile *animIni, int silent);

    void Draw(void *context) override;
    void SetPos(int x, int y) override;
    void MoveBy(int dx, int dy) override;
    void SetAlpha(int alpha) override;

    void Update();
    void SetFrame(int frame);
    void NextFrame();
    int IsFinished();
    void Restart();
    int GetFirstFrame() const { return m_timeline.FirstFrame(); }
    int GetLastFrame() const { return m_timeline.LastFrame(); }
    int GetEndFrame() const { return m_timeline.EndFrame(); }
    int GetFrame() const { return m_timeline.Frame(); }
    int GetFrameCount() const { return m_timeline.FrameCount(); }
    int GetFrameWidth() const { return m_frameSize.x; }
    int GetFrameHeight() const { return m_frameSize.y; }
    const DisplayPoint *GetFrameSize() const { return &m_frameSize; }
    void CacheFrameSize();
    void FreeFrames();

    bool Loops() const { return m_timeline.Loops(); }
    bool HasPassedOnce() const { return m_timeline.PassedOnce(); }
    const std::string &GetSound() const { return m_sound; }
    bool HasSound() const { return m_soundPending; }
    AnimTimeline &Timeline() { return m_timeline; }
    const std::vector<CPictureDX8 *> &Frames() const { return m_frames; }

private:
    int LoadFrame(CIniFile *animIni, const std::string &section, bool useAlignPt, std::string *sheetName,
                  CIniFile **sheet);
    uint32_t Now() const;

    AnimServices m_services;
    std::vector<CPictureDX8 *> m_frames; // owned
    std::string m_sound;
    bool m_soundPending = false;
    AnimTimeline m_timeline;
    DisplayPoint m_frameSize;
};
