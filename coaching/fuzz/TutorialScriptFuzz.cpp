// Feeds arbitrary bytes to the tutorial script reader and runs the result
// on a headless host: the first bytes choose the player's answers, the rest
// is the script. Every step must end, the position must stay consistent,
// and the panel never holds more than ten stored buttons.

#include "coaching/HeadlessTutorialHost.h"
#include "coaching/TutorialInterpreter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void Require(bool ok, char const *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

void CheckHost(HeadlessTutorialHost &host)
{
    char why[200];
    Require(host.position.CheckConsistency(why, sizeof why) != 0, why);
    Require(host.queued.size() <= 10, "more than ten stored buttons");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t kActions = 12;
    if (size < kActions || size > 4096)
        return 0;
    HeadlessTutorialHost host;
    TutorialInterpreter tutor(&host);
    std::string_view text(reinterpret_cast<const char *>(data) + kActions, size - kActions);
    tutor.SetScript(std::make_shared<TutorialScript>(text));
    tutor.StartScript();
    CheckHost(host);
    for (size_t i = 0; i < kActions; ++i) {
        uint8_t b = data[i];
        switch (b % 5) {
        case 0: {
            auto shown = host.AnswersOnShow();
            tutor.OnButton(shown.empty() ? b : shown[(b / 5) % shown.size()].value);
            break;
        }
        case 1: {
            const auto &moves = tutor.GetState().expectedMoves;
            if (!moves.empty() && b & 8)
                tutor.OnUserMove(moves[(b / 16) % moves.size()].from, moves[(b / 16) % moves.size()].to);
            else
                tutor.OnUserMove((b * 7) % 64, (b * 13) % 64);
            break;
        }
        case 2: tutor.OnSquareClick(b % 64); break;
        case 3:
            host.ticks += 1u << (b % 32);
            tutor.OnTimer();
            break;
        default:
            host.animating = false;
            tutor.OnTimer();
            break;
        }
        CheckHost(host);
    }
    return 0;
}
