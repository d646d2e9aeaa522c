// Fuzz harness for the saved-adventure reader: the input is a saved file.
// What loads is played a little and saved again.

#include "app/AppLog.h"
#include "scenario/Scenario.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = (CAppLog::SetLogFileName("/dev/null"), true);
    (void)quiet;
    ScenarioClass scenario;
    CByteStream file(data, size);
    if (scenario.LoadGame(file, "fuzz.vcg") != 0)
        return 0;
    for (int i = 0; i < scenario.GetLocationCount(); ++i) {
        scenario.RevealPathTo(i);
        scenario.EnterLocation(i);
        scenario.AcceptChallenge();
        scenario.FinishChallenge(i & 1);
        while (scenario.PopPendingGraphicEvent()) {
        }
    }
    for (char const *name = scenario.FirstPlayedGraphicEvent(); name; name = scenario.NextPlayedGraphicEvent()) {
    }
    scenario.GetPlayerScore();
    CByteStream saved;
    scenario.SaveGame(saved, "fuzz.vcg");
    return 0;
}
