// advmap: what the map generator needs to know of a chapter, read through
// the scenario parser.
//
//   advmap graph <script>    the locations with their links, the challenges
//                            with their places, the graphic events, as JSON
//
// make_map.py runs it to learn which places to draw and which roads join
// them; the places' positions and looks come from the chapter's layout file.

#include "app/AppLog.h"
#include "app/StdioStream.h"
#include "scenario/Challenge.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "scenario/Triggers.h"

#include <cstdio>
#include <string>

namespace {

// Turns one parsed chapter into a JSON document on standard output. main checks the arguments, has
// the parser fill a scenario, and hands it to PrintGraph only when the parse returns zero, so a
// failed parse prints no partial JSON. PrintGraph walks locations, challenges and graphic events
// by index. The strings it takes from the scenario go through Quoted, which adds the quotation
// marks as well as the escapes, so the format strings must not add their own.
std::string Quoted(char const *text)
{
    std::string out = "\"";
    for (char const *p = text ? text : ""; *p; ++p) {
        // Unsigned, since a byte from 0x80 up held in a signed char would be negative and fall
        // into the control character branch below.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void PrintGraph(ScenarioClass &scenario)
{
    // Each temporary from Quoted lives until the whole printf call ends, which keeps its c_str()
    // pointer valid.
    std::printf("{\n  \"name\": %s,\n  \"map\": %s,\n", Quoted(scenario.GetName()).c_str(),
                Quoted(scenario.GetMapFile()).c_str());
    // Without a target the start is written as an empty string, as are link targets and challenge
    // homes below.
    LocationClass const *start = scenario.GetStart().GetTarget();
    std::printf("  \"start\": %s,\n  \"locations\": [\n", Quoted(start ? start->GetNickname() : "").c_str());
    for (int i = 0; i < scenario.GetLocationCount(); ++i) {
        LocationClass *location = scenario.GetLocation(i);
        std::printf("    {\"index\": %d, \"nickname\": %s, \"name\": %s, \"links\": [", i,
                    Quoted(location->GetNickname()).c_str(), Quoted(location->GetDisplayName()).c_str());
        // Links written so far: the comma goes before each one but the first, as JSON allows none
        // after the last.
        int n = 0;
        for (LinkClass const *link : location->links) {
            LocationClass const *target = link->GetTarget();
            std::printf("%s{\"to\": %s, \"open\": %d, \"distance\": %d}", n++ ? ", " : "",
                        Quoted(target ? target->GetNickname() : "").c_str(), link->open, link->distance);
        }
        std::printf("]}%s\n", i + 1 < scenario.GetLocationCount() ? "," : "");
    }
    std::printf("  ],\n  \"challenges\": [\n");
    for (int i = 0; i < scenario.GetChallengeCount(); ++i) {
        ChallengeClass *challenge = scenario.GetChallenge(i);
        LocationClass const *home = challenge->location.GetTarget();
        std::printf("    {\"nickname\": %s, \"kind\": %d, \"location\": %s}%s\n",
                    Quoted(challenge->GetNickname()).c_str(), static_cast<int>(challenge->GetKind()),
                    Quoted(home ? home->GetNickname() : "").c_str(), i + 1 < scenario.GetChallengeCount() ? "," : "");
    }
    std::printf("  ],\n  \"graphicEvents\": [");
    for (int i = 0; i < scenario.GetGraphicEventCount(); ++i)
        std::printf("%s%s", i ? ", " : "", Quoted(scenario.GetGraphicEvent(i)->GetName()).c_str());
    std::printf("]\n}\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || std::string(argv[1]) != "graph") {
        std::fprintf(stderr, "usage: advmap graph <script>\n");
        return 2;
    }
    CAppLog::SetLogFileName("/dev/null");
    ScenarioClass scenario;
    CStdioStream stream;
    ScenarioParserClass parser;
    if (int code = parser.Parse(&scenario, &stream, argv[2])) {
        std::fprintf(stderr, "advmap: %s: %d %s\n", argv[2], code, parser.GetErrorText());
        return 1;
    }
    PrintGraph(scenario);
    return 0;
}
