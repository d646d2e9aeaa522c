// Fuzz harness for the scenario script parser: the input is a script. What
// parses is played a little, saved and read back.

#include "app/AppLog.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = (CAppLog::SetLogFileName("/dev/null"), true);
    (void)quiet;
    ScenarioClass scenario;
    CByteStream script(data, size);
    ScenarioParserClass parser;
    if (parser.Parse(&scenario, &script, "fuzz.txt") != 0)
        return 0;
    for (int i = 0; i < scenario.GetLocationCount(); ++i) {
        scenario.EnterLocation(i);
        scenario.AcceptChallenge();
        scenario.FinishChallenge(i & 1);
        scenario.DeclineChallenge();
        while (scenario.PopPendingGraphicEvent()) {
        }
    }
    CByteStream saved;
    if (scenario.SaveGame(saved, "fuzz.vcg") != 0)
        std::abort();
    ScenarioClass again;
    CByteStream reread(saved.Bytes());
    if (again.LoadGame(reread, "fuzz.vcg") != 0)
        std::abort(); // what was written must read back
    return 0;
}
