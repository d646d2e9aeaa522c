#pragma once

// What the map's tests share: animations and picture sheets written into
// the harness's scratch folder, scenarios parsed from script text, and a
// small chapter with its map INI.

#include "app/Stream.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "ui/testing/PaneHarness.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>

namespace maptest {

// An anim INI of `frames` frames, each a w x h picture of one colour of a
// sheet written beside it (<anim stem>.txt/.png).
inline void WriteAnim(PaneHarness &h, const std::string &animIni, int frames, int w, int hgt, bool loop,
                      uint32_t colour = 0xFF40A040)
{
    std::string folder, stem = animIni;
    if (size_t slash = animIni.rfind('\\'); slash != std::string::npos) {
        folder = animIni.substr(0, slash + 1);
        stem = animIni.substr(slash + 1);
    }
    stem = stem.substr(0, stem.rfind('.'));
    std::vector<PaneHarness::SheetImage> images;
    std::string text = "[Description]\nloop=" + std::to_string(loop ? 1 : 0) +
                       "\nframeRate=10\nframeCount=" + std::to_string(frames) + "\nframeName=Frame\n";
    for (int i = 1; i <= frames; ++i) {
        std::string name = stem + "_" + std::to_string(i);
        images.push_back({name, w, hgt, colour});
        text += "[Frame" + std::to_string(i) + "]\nimage=" + stem + "Sheet.txt," + name + "\nx=0\ny=0\n";
    }
    h.WriteSheet(folder + stem + "Sheet.txt", stem + "Sheet.png", images);
    h.WriteFile(animIni, text);
}

// The game's own string table (piece names, the store's and the map's texts).
inline void LoadStrings(PaneHarness &h)
{
    std::ifstream in(VC_SOURCE_DIR "/res/StringTable.txt", std::ios::binary);
    h.WriteFile("StringTable.txt", std::string((std::istreambuf_iterator<char>(in)), {}));
    h.Display()->LoadStringTable(h.ResFolder().c_str());
}

inline std::unique_ptr<ScenarioClass> Parsed(const std::string &script)
{
    auto scenario = std::make_unique<ScenarioClass>();
    CByteStream stream(script.data(), script.size());
    ScenarioParserClass parser;
    int code = parser.Parse(scenario.get(), &stream, "script.txt");
    if (code)
        ADD_FAILURE() << code << " " << parser.GetErrorText();
    return scenario;
}

// Four places in a row, Keep - Bridge - Mill - Tower: the Keep and the
// Bridge are in sight at the start, the Mill and the Tower are not.
inline const char *kChapter = R"([Scenario]
Name=Test
Map=Maps\Test.ini
Start=Keep
[Location]
Nickname=Keep
NoEntryRollOverText=The keep
Link=Bridge
[Location]
Nickname=Bridge
Link=Keep
Link=Mill
[Location]
Nickname=Mill
Link=Bridge
Link=Tower
[Location]
Nickname=Tower
Link=Mill
)";

// Pictures of the four places (40 x 30, Tower overlapping Mill lower
// down), a route Keep_Bridge and the fog pictures.
inline void WriteChapterMap(PaneHarness &h, const std::string &extra = "")
{
    h.WriteSheet("Maps\\Places.txt", "Places.png",
                 {{"Keep", 40, 30, 0xFF808080},
                  {"KeepHi", 40, 30, 0xFFFFFFFF},
                  {"Bridge", 40, 30, 0xFF806040},
                  {"Mill", 40, 30, 0xFF4080C0},
                  {"Tower", 40, 30, 0xFFC04040},
                  {"Back", 200, 100, 0xFF306030}});
    h.WriteSheet("Maps\\Fog.txt", "Fog.png", {{"Fog", 16, 16, 0xFFFFFFFF}});
    h.WriteFile("Maps\\Test.ini", R"([Back]
images=BackTile
[BackTile]
image=Maps\Places.txt,Back
x=0
y=0
[Description]
backWidth=2048
backHeight=1536
[Keep]
X=100
Y=100
ImgUp=KeepUp
ImgHover=KeepHover
RL=90
RT=90
RR=150
RB=140
[KeepUp]
image=Maps\Places.txt,Keep
[KeepHover]
image=Maps\Places.txt,KeepHi
[Bridge]
X=300
Y=100
ImgUp=BridgeUp
[BridgeUp]
image=Maps\Places.txt,Bridge
[Mill]
X=500
Y=200
ImgUp=MillUp
[MillUp]
image=Maps\Places.txt,Mill
[Tower]
X=520
Y=210
ImgUp=TowerUp
RL=500
RT=200
RR=580
RB=260
[TowerUp]
image=Maps\Places.txt,Tower
[Keep_Bridge]
Pt1=120,140
Pt2=200,150
Pt3=320,140
)" + extra);
}

inline PaneHarness::Options MapOptions(const std::string &more = "")
{
    PaneHarness::Options options;
    options.appIni = "[KingWalks]\nspeed=120\nfps=24\n[Fog1]\nfilename=Maps\\Fog.txt,Fog\n[Fog2]\nfilename=Maps\\Fog."
                     "txt,Fog\n[Fog3]\nfilename=Maps\\Fog.txt,Fog\n[Fog4]\nfilename=Maps\\Fog.txt,Fog\n" +
                     more;
    return options;
}

} // namespace maptest
