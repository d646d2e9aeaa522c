/*
 * Supplies the ini text and the picture sheet that control tests load. Options goes into the
 * harness constructor; WriteSheet is then called on the finished harness, before a control reads
 * its pictures. The two are joined by names alone: a value such as Interface\Test.ini,BtnUp points
 * to the cell BtnUp in that sheet, so a name changed in one must change in the other. Tests also
 * rely on the sizes and the clear corners in their expected numbers.
 */
#pragma once

// A small test skin for control tests: solid pictures of known sizes for
// frames, buttons, tabs, scroll bars and sliders, and the sections that
// name them, on top of the harness' fixed-metric fonts.

#include "ui/testing/PaneHarness.h"

#include <string>

namespace skin {

// Frame parts: title 20, sides 6, bottom 8.
inline std::string FrameKeys(const std::string &sheet = "Interface\\Test.ini")
{
    std::string s;
    // Turns TL into ImgTL=Interface\Test.ini,FTL, so the eight cells carry the same part names
    // with an F in front.
    for (const char *part : {"TL", "TC", "TR", "ML", "MR", "BL", "BC", "BR"})
        s += std::string("Img") + part + "=" + sheet + ",F" + part + "\n";
    return s + "BgColor=20,30,40,255\n";
}

// A 100 x 24 button whose corners (3 pixels) are transparent.
inline std::string ButtonKeys(const std::string &sheet = "Interface\\Test.ini")
{
    // Ends with a line feed, so a section header can follow directly.
    return "ImgUp=" + sheet + ",BtnUp\nImgDn=" + sheet + ",BtnDn\nImgHover=" + sheet + ",BtnHover\nImgDis=" + sheet +
           ",BtnDis\nOpacity=255\n";
}

// The text in more is added last, after [EditText]: it has to begin with its own section header,
// or its first keys would join that section.
inline PaneHarness::Options Options(const std::string &more = "")
{
    PaneHarness::Options o;
    o.appIni = "[ButtonText]\nColor=255,255,255\nFont=ButtonFont\nFormat=DT_CENTER | DT_VCENTER\n"
               "[Button]\n" +
               ButtonKeys() + "[Window]\nX=100\nY=100\nW=400\nH=300\n" + FrameKeys() +
               "[TabButtonLarge]\nImgUp=Interface\\Test.ini,Tab\nImgDn=Interface\\Test.ini,Tab\nOpacity=255\n"
               "[TabButtonSmall]\nImgUp=Interface\\Test.ini,Tab\nImgDn=Interface\\Test.ini,Tab\nOpacity=255\n"
               "[BtnClose]\nImgUp=Interface\\Test.ini,Close\nOpacity=255\n"
               "[AccScrollUp]\nImgUp=Interface\\Test.ini,Arrow\nOpacity=255\n"
               "[AccScrollDn]\nImgUp=Interface\\Test.ini,Arrow\nOpacity=255\n"
               "[AccSlider]\nW=16\nH=100\nVertical=1\nOpacity=255\nThbHeight=10\n"
               "BarTopV=Interface\\Test.ini,Cap\nBarMidV=Interface\\Test.ini,Cap\nBarBotV=Interface\\Test.ini,Cap\n"
               "ThbTopV=Interface\\Test.ini,Cap\nThbMidV=Interface\\Test.ini,Mid\nThbBotV=Interface\\Test.ini,Cap\n"
               "[TooltipText]\nColor=0,0,0\nFont=Font1\n"
               "[EditText]\nColor=255,255,255\nFont=Font1\nFormat=DT_LEFT\n" +
               more;
    return o;
}

inline void WriteSheet(PaneHarness &h)
{
    // Alpha 0, used for the 3 pixel corners of the button cells; a picture pane is not hit there.
    const uint32_t clear = 0x00000000;
    h.WriteSheet("Interface\\Test.ini", "Test.png",
                 {
                     {"FTL", 12, 20, 0xFF806040},
                     {"FTC", 4, 20, 0xFF806040},
                     {"FTR", 12, 20, 0xFF806040},
                     {"FML", 6, 6, 0xFF404040},
                     {"FMR", 6, 6, 0xFF404040},
                     {"FBL", 12, 8, 0xFF404040},
                     {"FBC", 4, 8, 0xFF404040},
                     {"FBR", 12, 8, 0xFF404040},
                     {"BtnUp", 100, 24, 0xFF3060A0, clear, 3},
                     {"BtnDn", 100, 24, 0xFF204080, clear, 3},
                     {"BtnHover", 100, 24, 0xFF4080C0, clear, 3},
                     {"BtnDis", 100, 24, 0xFF808080, clear, 3},
                     {"Tab", 100, 22, 0xFF605040},
                     {"Close", 16, 16, 0xFFC04040},
                     {"Arrow", 16, 16, 0xFF40C040},
                     {"Cap", 16, 5, 0xFF708070},
                     {"Mid", 16, 10, 0xFF90A090},
                 });
}

} // namespace skin
