#pragma once

// The title screen shown before the adventure: a logo page, then the book
// page (a picture, a title and the story) that fades in over white while
// the book music plays. A key (not Z) or a click moves on; leaving the last
// page tells the parent "closed" (UM_MSGBOX_CLOSED, own id), and the main
// screen goes on to the adventure chooser.
//
// Application INI: [InstallTitleScreen] X, Y, W, H; [LogoAnimation]
// filename (without it there is no intro); [App] Logo, Book and BookText
// ('@' names a string); [TitleStatic] and [StoryStatic] x, y, W, H, Color;
// [BookMusic] Music; the title is string 234; the font "StoryFont". User
// INI: [MainChooser] Music (1, the default: music on).

#include "display/MusicTrack.h"
#include "display/StringIds.h"
#include "ui/Pane.h"

#include <cstdint>
#include <string>

class CIniFile;
class CPictureDX8;
class CTextDX8;

class CIntroScreen : public CPane {
public:
    enum Page : int { kLogoPage = 1, kBookPage = 3 };
    static constexpr int kTitleEntry = IDS_INTRO_TITLE;
    static constexpr uint32_t kFadeStepMs = 25;
    static constexpr int kFadeStep = 10;

    explicit CIntroScreen(CDisplay *display);
    ~CIntroScreen() override;

    // 1 when [LogoAnimation] filename names a logo; shows the logo page.
    int Create(CIniFile *ini);
    // Shows a page (1 logo, 3 book) or, for any other, ends the intro.
    void SetState(int page);
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    int LoadBookMusic(MusicTrack *track);

    int PageShown() const { return m_page; }
    int FadeAlpha() const { return m_fadeAlpha; }
    CTextDX8 *Title() const { return m_titleText; }
    CTextDX8 *Story() const { return m_storyText; }
    CPictureDX8 *BookPicture() const { return m_bookPicture; }
    CPictureDX8 *LogoPicture() const { return m_logoPicture; }

private:
    void DeleteElements();
    void Next(int page);
    CTextDX8 *MakeText(const char *text, const char *section);

    CIniFile *m_ini = nullptr;
    CPictureDX8 *m_logoPicture = nullptr; // owned
    CPictureDX8 *m_bookPicture = nullptr; // owned
    CTextDX8 *m_storyText = nullptr;      // owned
    CTextDX8 *m_titleText = nullptr;      // owned
    std::string m_logoFileName;
    int m_page = 0;
    int m_fadeAlpha = 255;
    uint32_t m_fadeTick = 0;
    MusicTrack m_bookMusic;
};
