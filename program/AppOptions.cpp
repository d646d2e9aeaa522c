#include "program/AppOptions.h"

#include "platform/GLDevice.h"
#include "platform/ResultCodes.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::string Env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

} // namespace

AppOptions ParseAppOptions(int argc, char **argv)
{
    AppOptions o;
    o.exitAfterFrames = std::atoi(Env("VORNAL_EXIT_AFTER_FRAMES").c_str());
    o.dumpFrame = Env("VORNAL_DUMP_FRAME");
    o.answerBoxes = Env("VORNAL_MSGBOX_ANSWER");
    o.deviceFault = Env("VORNAL_DEVICE_FAULT");
    o.keepActive = Env("VORNAL_KEEP_ACTIVE") == "1";
    o.noPacing = Env("VORNAL_NO_PACING") == "1";
    o.noShadowWatchdog = Env("VORNAL_NO_SHADOW_WATCHDOG") == "1";
    o.drawEveryFrame = Env("VORNAL_DRAW_EVERY_FRAME") == "1";
    o.launchId = std::atoi(Env("VORNAL_LAUNCH").c_str());
    for (const char *p = std::getenv("VORNAL_MENU"); p && *p;) {
        if (int command = std::atoi(p))
            o.menuCommands.push_back(command);
        p = std::strchr(p, ',');
        p = p ? p + 1 : nullptr;
    }
    bool menuFromArguments = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--keep-active") {
            o.keepActive = true;
            continue;
        }
        if (arg == "--no-pacing") {
            o.noPacing = true;
            continue;
        }
        if (arg == "--no-shadow-watchdog") {
            o.noShadowWatchdog = true;
            continue;
        }
        if (arg == "--draw-every-frame") {
            o.drawEveryFrame = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (arg == "--frames")
            o.exitAfterFrames = std::atoi(argv[++i]);
        else if (arg == "--dump-frame")
            o.dumpFrame = argv[++i];
        else if (arg == "--answer-boxes")
            o.answerBoxes = argv[++i];
        else if (arg == "--device-fault")
            o.deviceFault = argv[++i];
        else if (arg == "--launch")
            o.launchId = std::atoi(argv[++i]);
        else if (arg == "--menu") {
            if (!menuFromArguments)
                o.menuCommands.clear();
            menuFromArguments = true;
            o.menuCommands.push_back(std::atoi(argv[++i]));
        }
    }
    if (o.exitAfterFrames < 0)
        o.exitAfterFrames = 0;
    return o;
}

bool ApplyAppOptions(const AppOptions &o)
{
    if (!o.answerBoxes.empty())
        setenv("VORNAL_MSGBOX_ANSWER", o.answerBoxes.c_str(), 1);
    platform::GLDevice::SetPacing(!o.noPacing);
    if (o.deviceFault.empty())
        return true;
    size_t at = o.deviceFault.find('@');
    if (at == std::string::npos)
        return false;
    std::string kind = o.deviceFault.substr(0, at);
    unsigned from = static_cast<unsigned>(std::atoi(o.deviceFault.c_str() + at + 1));
    platform::Result failure;
    if (kind == "lost" || kind == "resetfail") {
        // Lost for three frame checks, then ready to be reset; a reset
        // cures it. With "resetfail" the first reset fails (the device
        // cannot make its back buffer) and is tried again.
        if (kind == "resetfail") {
            auto creations = std::make_shared<int>(0);
            platform::GLDevice::SetCreateHook([creations](const platform::PresentParameters &) {
                return ++*creations == 2 ? platform::kOutOfVideoMemory : platform::kOk;
            });
        }
        struct State {
            bool cured = false;
            int lostChecks = 0;
        };
        auto state = std::make_shared<State>();
        platform::GLDevice::SetFaultHook([from, state](unsigned frames) -> platform::Result {
            if (frames == ~0u) {
                state->cured = true;
                return platform::kOk;
            }
            if (state->cured || frames < from)
                return platform::kOk;
            return ++state->lostChecks <= 3 ? platform::kDeviceLost : platform::kDeviceNotReset;
        });
        return true;
    }
    if (kind == "oom")
        failure = platform::kOutOfMemory;
    else if (kind == "invalidcall")
        failure = platform::kInvalidCall;
    else
        return false;
    platform::GLDevice::SetFaultHook(
        [from, failure](unsigned frames) { return frames != ~0u && frames >= from ? failure : platform::kOk; });
    return true;
}
