#pragma once

// What the adventure screen offers its developers, switched on in User.ini:
//
//   [TestFeatures] DevKeys = 1        the keys below, on the map
//   [TestFeatures] ScenarioStats = 1  a statistics report appended to
//                                     "ScenarioStats.TXT" whenever an
//                                     adventure is torn down
//
// The keys: ! opens every road and lifts the fog, G (g) gives 400 gold,
// R reads the program INI again, E edits the king's paths, S saves them,
// W shows them, F and f turn the king. T, the test view, is the screen's.

class CDisplay;
class CFrameControl;
class CMapControl;
class ScenarioClass;

class CDeveloperTools {
public:
    static constexpr const char *kStatsFile = "ScenarioStats.TXT";

    explicit CDeveloperTools(CDisplay *display) : m_display(display) {}

    bool KeysOn() const;
    // 1 when `character` is one of the keys (whether on or not is the
    // caller's test); `here` is the place the king stands at, or -1.
    int OnKey(int character, ScenarioClass &scenario, CMapControl *map, CFrameControl *frame, int here);
    // The report on the adventure, when it is switched on.
    void WriteStatistics(ScenarioClass &scenario) const;

private:
    bool Switch(const char *key) const;

    CDisplay *m_display;
};
