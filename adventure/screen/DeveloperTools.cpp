// The adventure screen's developer keys and report (DeveloperTools.h).

#include "adventure/screen/DeveloperTools.h"

#include "adventure/map/FrameControl.h"
#include "adventure/map/King.h"
#include "adventure/map/MapControl.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "scenario/Scenario.h"

namespace {

constexpr int kGoldGift = 400;

} // namespace

bool CDeveloperTools::Switch(const char *key) const
{
    // A missing user INI or key counts as off, and so does any value but 1: DevKeys = 2 switches
    // nothing on.
    CIniFile *user = m_display ? m_display->GetUserIni() : nullptr;
    return user && user->GetInt("TestFeatures", key, 0) == 1;
}

bool CDeveloperTools::KeysOn() const { return Switch("DevKeys"); }

int CDeveloperTools::OnKey(int character, ScenarioClass &scenario, CMapControl *map, CFrameControl *frame, int here)
{
    switch (character) {
    case '!':
        scenario.OpenAllLinks();
        // Runs after the links are opened, so that the distances take in the new roads; with
        // `here` at -1 there is no place to measure from.
        if (here >= 0)
            scenario.ComputeDistancesFrom(here);
        if (map) {
            map->SetNoFog(1);
            map->Refresh(0);
        }
        return 1;
    case 'G':
    case 'g':
        // The gold is changed directly in the inventory, so the frame has to be refreshed to show
        // the new sum.
        scenario.GetPlayerInventory().gold += kGoldGift;
        if (frame)
            frame->Refresh();
        return 1;
    case 'R':
        if (m_display)
            m_display->ReloadAppIni();
        return 1;
    case 'E':
        // Without a map the key does nothing but still returns 1, so the caller treats it as
        // taken.
        if (map)
            map->TogglePathEdit();
        return 1;
    case 'S':
        if (map)
            map->SavePath();
        return 1;
    case 'W':
        if (map)
            map->ToggleShowPath();
        return 1;
    case 'F':
    case 'f':
        // The case of the letter picks the direction: F passes 1, f passes -1.
        if (CKing *king = map ? map->King() : nullptr)
            king->Turn(character == 'F' ? 1 : -1);
        return 1;
    default: return 0;
    }
}

void CDeveloperTools::WriteStatistics(ScenarioClass &scenario) const
{
    if (!Switch("ScenarioStats"))
        return;
    CLogFile log;
    log.SetDebuggerEcho(false);
    log.Open(kStatsFile, 1);
    scenario.WriteStatistics(log);
}
