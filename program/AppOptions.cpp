/*
 * Gathers the program's options from the environment and the command line and puts those that
 * concern the device and the message boxes into force. FromEnvironment supplies the starting
 * values, ParseCommandLine lays the switches over them, and ApplyAppOptions acts on the result.
 * The table kSwitches drives the matching, the collecting of values and the printed help; each row
 * carries the function that stores its value. Parsing stops at the first error or request for
 * help, so a caller has to look at both before it uses the options.
 */
#include "program/AppOptions.h"

#include "platform/GLDevice.h"
#include "platform/ResultCodes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

using Values = std::vector<std::string>;

// An unset variable and an empty one both come back as "", so callers cannot tell them apart and
// need no check for null.
std::string Env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

// Empty items are dropped, so "a,,b," gives a and b. Blanks around an item stay part of it.
std::vector<std::string> SplitList(const std::string &text)
{
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string item; std::getline(s, item, ',');)
        if (!item.empty())
            out.push_back(item);
    return out;
}

// A whole number, or false.
bool ReadNumber(const std::string &text, int *number)
{
    // strtol would read empty text as 0 and stop at its end, which looks like success below.
    if (text.empty())
        return false;
    // strtol sets errno when the value overflows but does not clear it on success, so an old error
    // would otherwise count against a good number.
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be used up, so "12x" is refused. The range check matters where long is
    // wider than int: 3000000000 fits the one and not the other. On refusal *number is left as it
    // was.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return false;
    *number = int(value);
    return true;
}

// Needs at least one value. For kNumber switches ParseCommandLine has already run ReadNumber on
// it, so atoi meets neither stray letters nor an overflow.
int Number(const Values &v) { return std::atoi(v.front().c_str()); }

// "lost@N", "oom@N", "invalidcall@N" or "resetfail@N".
bool IsDeviceFault(const std::string &text)
{
    // The test for npos has to come first: npos + 1 wraps to 0, and the whole text would be read
    // as the number. "oom@" fails because nothing follows the sign, "oom@-1" because a frame
    // cannot be negative.
    const size_t at = text.find('@');
    int from = 0;
    if (at == std::string::npos || !ReadNumber(text.substr(at + 1), &from) || from < 0)
        return false;
    const std::string kind = text.substr(0, at);
    return kind == "lost" || kind == "resetfail" || kind == "oom" || kind == "invalidcall";
}

// The apply functions are captureless lambdas: plain function pointers.
const std::vector<CommandSwitch> kSwitches = {
    {"--help", nullptr, SwitchTakes::kNothing, "print this list and end (also -h)",
     [](AppOptions &, const Values &, std::string *) { return true; }},
    {"--launch", "ID", SwitchTakes::kNumber, "open that screen in place of the main menu (5603: a game)",
     [](AppOptions &o, const Values &v, std::string *) { return o.launchId = Number(v), true; }},
    {"--menu", "N", SwitchTakes::kNumber, "after --launch, that screen's command N (repeatable)",
     [](AppOptions &o, const Values &v, std::string *) { return o.menuCommands.push_back(Number(v)), true; }},
    {"--frames", "N", SwitchTakes::kNumber, "end cleanly after N presented frames",
     [](AppOptions &o, const Values &v, std::string *) { return o.exitAfterFrames = std::max(0, Number(v)), true; }},
    {"--dump-frame", "FILE", SwitchTakes::kText, "write the last frame as PNG before ending",
     [](AppOptions &o, const Values &v, std::string *) { return o.dumpFrame = v[0], true; }},
    {"--answer-boxes", "yes|no|ok", SwitchTakes::kText, "answer every message box so instead of showing it",
     [](AppOptions &o, const Values &v, std::string *) { return o.answerBoxes = v[0], true; }},
    {"--device-fault", "KIND@N", SwitchTakes::kText, "device fault from frame N: lost, oom, invalidcall, resetfail",
     [](AppOptions &o, const Values &v, std::string *error) {
         if (!IsDeviceFault(v[0])) {
             *error = "--device-fault takes lost@N, oom@N, invalidcall@N or resetfail@N, not '" + v[0] + "'";
             return false;
         }
         // The comma operator stores the value and then yields true, the sign of success; the
         // other one-line rows work the same way or return the true they assign.
         return o.deviceFault = v[0], true;
     }},
    {"--keep-active", nullptr, SwitchTakes::kNothing, "go on drawing while another window has the focus",
     [](AppOptions &o, const Values &, std::string *) { return o.keepActive = true; }},
    {"--no-pacing", nullptr, SwitchTakes::kNothing, "present frames as fast as they are made",
     [](AppOptions &o, const Values &, std::string *) { return o.noPacing = true; }},
    {"--no-shadow-watchdog", nullptr, SwitchTakes::kNothing, "keep stencil shadows however slow the frames",
     [](AppOptions &o, const Values &, std::string *) { return o.noShadowWatchdog = true; }},
    {"--draw-every-frame", nullptr, SwitchTakes::kNothing, "draw every frame, also one showing nothing new",
     [](AppOptions &o, const Values &, std::string *) { return o.drawEveryFrame = true; }},
    {"--draw-demo", nullptr, SwitchTakes::kNothing, "every kind of 2D element",
     [](AppOptions &o, const Values &, std::string *) { return o.drawDemo = true; }},
    {"--demo-texts", "N", SwitchTakes::kNumber, "with --draw-demo, N more texts",
     [](AppOptions &o, const Values &v, std::string *) {
         // A negative count is taken as 0, not refused.
         return o.drawDemoOptions.extraTexts = std::max(0, Number(v)), true;
     }},
    {"--demo-pictures", "N", SwitchTakes::kNumber, "with --draw-demo, N more pictures",
     [](AppOptions &o, const Values &v, std::string *) {
         return o.drawDemoOptions.extraPictures = std::max(0, Number(v)), true;
     }},
    {"--control-gallery", nullptr, SwitchTakes::kNothing, "every control of the pane framework",
     [](AppOptions &o, const Values &, std::string *) { return o.controlGallery = true; }},
    {"--online-dialogs", "[WHICH]", SwitchTakes::kOptionalText,
     "the online dialogs with sample records (lobby, login...)",
     [](AppOptions &o, const Values &v, std::string *) {
         // Without a value the earlier choice stays, and only the flag below is set.
         if (!v.empty())
             o.onlineDialogsWhich = v[0];
         return o.onlineDialogs = true;
     }},
    {"--board-test", "[2d|pers|3d]", SwitchTakes::kOptionalText, "a game in progress on that board",
     [](AppOptions &o, const Values &v, std::string *error) {
         // The switch alone means the 2d board. The mode is checked before anything is stored, so
         // a refused one leaves the options unchanged.
         const std::string mode = v.empty() ? "2d" : v[0];
         if (mode != "2d" && mode != "pers" && mode != "3d") {
             *error = "--board-test takes 2d, pers or 3d, not '" + mode + "'";
             return false;
         }
         o.boardTestMode = mode;
         return o.boardTest = true;
     }},
    {"--adventure", "CHAPTER|SAVED", SwitchTakes::kText, "a chapter or a saved adventure without the menus",
     [](AppOptions &o, const Values &v, std::string *) { return o.adventureWhat = v[0], o.adventure = true; }},
    {"--adventure-map", "CHAPTER|SCRIPT", SwitchTakes::kText, "a chapter's map with its frame",
     [](AppOptions &o, const Values &v, std::string *) { return o.adventureMapScript = v[0], o.adventureMap = true; }},
    {"--adventure-challenge", "SCRIPT NICKNAME", SwitchTakes::kTwoTexts,
     "one challenge; exit 0 passed, 1 failed, 2 not played",
     [](AppOptions &o, const Values &v, std::string *) {
         // Both entries exist: for kTwoTexts the parser calls this only after it has found two
         // values.
         o.challenge.script = v[0];
         o.challenge.challenge = v[1];
         return o.adventureChallenge = true;
     }},
    {"--adventure-retinue", "PIECES", SwitchTakes::kText, "challenge: the player's pieces added (QRRPP)",
     [](AppOptions &o, const Values &v, std::string *) { return o.challenge.retinue = v[0], true; }},
    {"--adventure-artifacts", "LIST", SwitchTakes::kText, "challenge: artifacts added (Hammer,Lantern:2)",
     [](AppOptions &o, const Values &v, std::string *) { return o.challenge.artifacts = SplitList(v[0]), true; }},
    {"--adventure-moves", "LIST", SwitchTakes::kText, "challenge: the player's moves (e2e4,g1f3)",
     [](AppOptions &o, const Values &v, std::string *) { return o.challenge.moves = SplitList(v[0]), true; }},
    {"--adventure-autoplay", nullptr, SwitchTakes::kNothing, "challenge: an engine plays for the player",
     [](AppOptions &o, const Values &, std::string *) { return o.challenge.autoplay = true; }},
    {"--adventure-player", "NAME", SwitchTakes::kText, "autoplay: the factory opponent that plays",
     [](AppOptions &o, const Values &v, std::string *) { return o.challenge.player = v[0], true; }},
    {"--adventure-player-strength", "EL", SwitchTakes::kNumber, "autoplay: its strength, 0-100",
     [](AppOptions &o, const Values &v, std::string *) {
         // Out-of-range strengths are pulled in: 250 becomes 100 and -5 becomes 0.
         return o.challenge.playerStrength = std::clamp(Number(v), 0, 100), true;
     }},
    {"--adventure-use", "LIST", SwitchTakes::kText, "challenge: artifacts used (Lantern,Hammer@c6)",
     [](AppOptions &o, const Values &v, std::string *) { return o.challenge.uses = SplitList(v[0]), true; }},
    {"--adventure-hold", "MS", SwitchTakes::kNumber, "challenge: how long the verdict stays up (1500)",
     [](AppOptions &o, const Values &v, std::string *) {
         return o.challenge.resultHoldMs = std::max(0, Number(v)), true;
     }},
};

AppOptions FromEnvironment()
{
    AppOptions o;
    // The environment is read leniently: atoi gives 0 for an unset variable or for text that is no
    // number, where the switch would report an error.
    o.exitAfterFrames = std::max(0, std::atoi(Env("VORNAL_EXIT_AFTER_FRAMES").c_str()));
    o.dumpFrame = Env("VORNAL_DUMP_FRAME");
    o.answerBoxes = Env("VORNAL_MSGBOX_ANSWER");
    o.deviceFault = Env("VORNAL_DEVICE_FAULT");
    // Only the exact text "1" turns one of these on; "yes" or "true" counts as off.
    o.keepActive = Env("VORNAL_KEEP_ACTIVE") == "1";
    o.noPacing = Env("VORNAL_NO_PACING") == "1";
    o.noShadowWatchdog = Env("VORNAL_NO_SHADOW_WATCHDOG") == "1";
    o.drawEveryFrame = Env("VORNAL_DRAW_EVERY_FRAME") == "1";
    o.launchId = std::atoi(Env("VORNAL_LAUNCH").c_str());
    // Walks a comma-separated list in place. atoi stops at the comma by itself, then p moves
    // behind it, or becomes null when there is none left. "5,x,7" gives 5 and 7.
    for (const char *p = std::getenv("VORNAL_MENU"); p && *p;) {
        // A 0 is also what atoi returns for an empty or unreadable item, so it is skipped; command
        // 0 can be given with --menu only.
        if (int command = std::atoi(p))
            o.menuCommands.push_back(command);
        p = std::strchr(p, ',');
        p = p ? p + 1 : nullptr;
    }
    return o;
}

// A value is missing when the arguments end or the next one is a switch.
bool IsValue(const std::vector<std::string> &arguments, size_t at)
{
    // Only two dashes mark a switch here, so a negative number such as -5 still passes as a value.
    // The bounds test must stay in front of the access.
    return at < arguments.size() && arguments[at].rfind("--", 0) != 0;
}

} // namespace

const std::vector<CommandSwitch> &CommandSwitches() { return kSwitches; }

CommandLine ParseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine line;
    // Comes first so that a switch overwrites what its variable has set.
    line.options = FromEnvironment();
    // The first --menu replaces the environment's list.
    const std::vector<int> environmentMenu = std::move(line.options.menuCommands);
    // Must be empty before the loop: --menu appends to this list, and an empty list after the loop
    // is taken to mean that no --menu was given.
    line.options.menuCommands.clear();
    // An error or a help request ends the loop through this condition, which is why the branches
    // below can simply continue. The index also moves inside the body, once for each value taken
    // from the following arguments.
    for (size_t i = 0; i < arguments.size() && line.error.empty() && !line.help; ++i) {
        std::string name = arguments[i];
        // "--name=value" gives a switch of one value its value.
        std::string attached;
        // Kept apart from the text, since "--dump-frame=" attaches a value that is empty but was
        // given.
        bool hasAttached = false;
        // Splits at the first equals sign, and only behind two dashes: "--launch=5603" becomes
        // --launch and 5603, while a value may itself hold further equals signs.
        if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            attached = name.substr(equals + 1);
            name.resize(equals);
            hasAttached = true;
        }
        // Handled ahead of the table, so -h works without a row of its own; the row for --help is
        // there for the printed list.
        if (name == "-h" || name == "--help") {
            line.help = !hasAttached;
            if (hasAttached)
                line.error = name + " takes no value";
            continue;
        }
        // Names must match in full; shortened switches are not found.
        const auto it =
            std::find_if(kSwitches.begin(), kSwitches.end(), [&](const CommandSwitch &s) { return name == s.name; });
        if (it == kSwitches.end()) {
            // The leading dash only chooses the message: a mistyped switch, or a word where none
            // is expected.
            line.error = name.rfind('-', 0) == 0 ? "unknown switch '" + name + "'"
                                                 : "unexpected argument '" + name + "' (the game takes switches only)";
            continue;
        }
        const CommandSwitch &s = *it;
        Values values;
        // Collects as many values as the row asks for. A value taken with ++i is used up, so the
        // loop does not read it again as a switch.
        switch (s.takes) {
        case SwitchTakes::kNothing:
            if (hasAttached)
                line.error = name + " takes no value";
            break;
        case SwitchTakes::kText:
        case SwitchTakes::kNumber:
            // An attached value skips IsValue, so it is the way to pass a text that itself begins
            // with two dashes.
            if (hasAttached)
                values.push_back(attached);
            else if (IsValue(arguments, i + 1))
                values.push_back(arguments[++i]);
            else
                line.error = name + " needs a value (" + s.value + ")";
            break;
        case SwitchTakes::kOptionalText:
            // Stricter than IsValue: one dash is enough to count as the next switch, so
            // "--online-dialogs -h" still asks for help. A missing value is no error here.
            if (hasAttached)
                values.push_back(attached);
            else if (i + 1 < arguments.size() && arguments[i + 1].rfind('-', 0) != 0)
                values.push_back(arguments[++i]);
            break;
        case SwitchTakes::kTwoTexts:
            // One equals sign can carry only one value, so the attached form is refused. Both
            // following arguments are checked before either is taken.
            if (hasAttached)
                line.error = name + " takes its two values apart (" + s.value + ")";
            else if (IsValue(arguments, i + 1) && IsValue(arguments, i + 2)) {
                values.push_back(arguments[++i]);
                values.push_back(arguments[++i]);
            } else
                line.error = name + " needs two values (" + s.value + ")";
            break;
        }
        // Keeps the checks and the apply function below from running without the values they read.
        if (!line.error.empty())
            continue;
        int number = 0;
        // Checks the number once for all numeric switches; the result is thrown away, as the apply
        // functions convert the text again through Number.
        if (s.takes == SwitchTakes::kNumber && !ReadNumber(values.front(), &number)) {
            line.error = name + " takes a number (" + s.value + "), not '" + values.front() + "'";
            continue;
        }
        std::string why;
        // An apply function may give its own reason; if it leaves the text empty, a general
        // message is made from the name and the first value.
        if (!s.apply(line.options, values, &why))
            line.error = why.empty() ? name + " cannot take '" + values.front() + "'" : why;
    }
    // No --menu came, so the commands from the environment hold after all.
    if (line.options.menuCommands.empty())
        line.options.menuCommands = environmentMenu;
    return line;
}

CommandLine ParseCommandLine(int argc, char **argv)
{
    std::vector<std::string> arguments;
    // Starts at 1 because argv[0] is the program's name. A null entry becomes empty text, since a
    // std::string must not be built from a null pointer.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    return ParseCommandLine(arguments);
}

void PrintSwitches(std::FILE *out)
{
    // Used both for measuring and for printing, so the column width cannot drift from what is
    // printed.
    auto shown = [](const CommandSwitch &s) {
        return std::string(s.name) + (s.value ? " " + std::string(s.value) : "");
    };
    size_t width = 0;
    for (const CommandSwitch &s : kSwitches)
        width = std::max(width, shown(s).size());
    std::fprintf(out, "Usage: VornalChess [SWITCH]...\n"
                      "Vornal Chess. Start it without switches to play; these are for developers\n"
                      "and tests (docs/DEVELOPING.md; most test hooks also read a VORNAL_* variable):\n");
    // The star takes the column width from the arguments, as an int, and the minus pads on the
    // right, so the help texts line up under each other.
    for (const CommandSwitch &s : kSwitches)
        std::fprintf(out, "  %-*s  %s\n", int(width), shown(s).c_str(), s.help);
}

// Returns false only for a malformed device fault. The switch has been checked while parsing, but
// the environment's value is first checked here, by which time the box answer and the pacing are
// already set.
bool ApplyAppOptions(const AppOptions &o)
{
    // Goes out through the environment, so the switch and the variable take the same path from
    // here on. The 1 overwrites an older value; without an answer the variable is left alone.
    if (!o.answerBoxes.empty())
        setenv("VORNAL_MSGBOX_ANSWER", o.answerBoxes.c_str(), 1);
    platform::GLDevice::SetPacing(!o.noPacing);
    if (o.deviceFault.empty())
        return true;
    if (!IsDeviceFault(o.deviceFault))
        return false;
    const size_t at = o.deviceFault.find('@');
    const std::string kind = o.deviceFault.substr(0, at);
    // IsDeviceFault has shown that a non-negative int follows the sign, so neither the conversion
    // nor the cast can change the number.
    const unsigned from = static_cast<unsigned>(std::atoi(o.deviceFault.c_str() + at + 1));
    platform::Result failure;
    if (kind == "lost" || kind == "resetfail") {
        // Lost for three frame checks, then ready to be reset; a reset
        // cures it. With "resetfail" the first reset fails (the device
        // cannot make its back buffer) and is tried again.
        if (kind == "resetfail") {
            // Shared, because the hook outlives this call and copies of it must go on with the
            // same count. The first creation is the one at the start, the second the first reset,
            // which fails; the third succeeds.
            auto creations = std::make_shared<int>(0);
            platform::GLDevice::SetCreateHook([creations](const platform::PresentParameters &) {
                return ++*creations == 2 ? platform::kOutOfVideoMemory : platform::kOk;
            });
        }
        struct State {
            bool cured = false;
            int lostChecks = 0;
        };
        // Held by pointer for the same reason: the hook changes it after this function has
        // returned.
        auto state = std::make_shared<State>();
        platform::GLDevice::SetFaultHook([from, state](unsigned frames) -> platform::Result {
            // This value is no frame number but reports the reset. It has to be tested before the
            // comparison with `from`, which it would pass as the largest unsigned value.
            if (frames == ~0u) {
                state->cured = true;
                return platform::kOk;
            }
            if (state->cured || frames < from)
                return platform::kOk;
            // Counts checks, not frames. With lost@10 the first three checks from frame 10 on say
            // lost, and each later one says ready for a reset, until the cure makes them all
            // succeed.
            return ++state->lostChecks <= 3 ? platform::kDeviceLost : platform::kDeviceNotReset;
        });
        return true;
    }
    // The two lost kinds have returned above and IsDeviceFault admits no others, so what is not
    // oom is invalidcall.
    failure = kind == "oom" ? platform::kOutOfMemory : platform::kInvalidCall;
    // Unlike a lost device, this fault has no cure: it comes back at each check from that frame
    // on. Only the call that reports a reset is let through.
    platform::GLDevice::SetFaultHook(
        [from, failure](unsigned frames) { return frames != ~0u && frames >= from ? failure : platform::kOk; });
    return true;
}
