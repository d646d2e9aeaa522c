#pragma once

// The game's command line: the switches for developers and tests, all off
// unless asked for. The player starts the game without any.
//
// One table (CommandSwitches) names every switch, says whether it takes a
// value and gives its line of help; the parser reads the command line only
// through it and `--help` prints it, so the two cannot tell different
// stories. The command line is read before anything else happens: before
// the log, the single-instance lock and the window. Most test hooks also
// read a VORNAL_* environment variable; a switch wins over its variable.

#include "adventure/ChallengeOptions.h"
#include "display/DrawDemo.h"

#include <cstdio>
#include <string>
#include <vector>

struct AppOptions {
    // --frames N: end cleanly after N presented frames (VORNAL_EXIT_AFTER_FRAMES).
    int exitAfterFrames = 0;
    // --dump-frame FILE: the last frame as PNG before ending (VORNAL_DUMP_FRAME).
    std::string dumpFrame;
    // --answer-boxes A: every message box answered A (VORNAL_MSGBOX_ANSWER).
    std::string answerBoxes;
    // --device-fault F: lost@N, oom@N, invalidcall@N, resetfail@N (VORNAL_DEVICE_FAULT).
    std::string deviceFault;
    // --keep-active: frames go on while another window has the focus (VORNAL_KEEP_ACTIVE=1).
    bool keepActive = false;
    // --no-pacing: frames as fast as they are made (VORNAL_NO_PACING=1).
    bool noPacing = false;
    // --launch ID: that launch of the main screen in place of the main menu (VORNAL_LAUNCH).
    int launchId = 0;
    // --no-shadow-watchdog: stencil shadows kept after slow frames (VORNAL_NO_SHADOW_WATCHDOG=1).
    bool noShadowWatchdog = false;
    // --draw-every-frame: draws and presents every frame, also one that
    // would show the picture already on the screen (VORNAL_DRAW_EVERY_FRAME=1).
    bool drawEveryFrame = false;
    // --menu N, repeatable: the game view's menu commands after --launch
    // (VORNAL_MENU, a comma list).
    std::vector<int> menuCommands;

    // --draw-demo, with --demo-texts N and --demo-pictures N.
    bool drawDemo = false;
    CDrawDemo::Options drawDemoOptions;
    // --control-gallery.
    bool controlGallery = false;
    // --board-test [2d|pers|3d].
    bool boardTest = false;
    std::string boardTestMode = "2d";
    // --online-dialogs [which].
    bool onlineDialogs = false;
    std::string onlineDialogsWhich = "lobby";
    // --adventure-challenge SCRIPT NICKNAME and its --adventure-* companions.
    bool adventureChallenge = false;
    ChallengeOptions challenge;
    // --adventure-map SCRIPT.
    bool adventureMap = false;
    std::string adventureMapScript;
    // --adventure CHAPTER|SAVED.
    bool adventure = false;
    std::string adventureWhat;

    bool operator==(const AppOptions &) const = default;
};

// What a switch takes after it.
enum class SwitchTakes {
    kNothing,
    kText,         // one value
    kNumber,       // one whole number
    kOptionalText, // one value when the next argument is not a switch
    kTwoTexts,     // two values
};

struct CommandSwitch {
    const char *name;  // "--frames"
    const char *value; // the value as the help shows it ("N"); null when it takes none
    SwitchTakes takes;
    const char *help; // one line
    // Sets the switch's options from its values (as many as it takes: none
    // when an optional value is absent); false, with the reason in `error`,
    // when a value cannot be used.
    bool (*apply)(AppOptions &options, const std::vector<std::string> &values, std::string *error);
};

// Every switch of the game, `--help` first.
const std::vector<CommandSwitch> &CommandSwitches();

struct CommandLine {
    AppOptions options;
    bool help = false; // --help or -h: print the switches and end
    std::string error; // not empty when the command line cannot be used
};

// The environment's test hooks, then the arguments over them. `--help` and
// `-h` win over everything after them; an unknown switch, an argument that
// is no switch, a missing value or a value that cannot be used is an error.
CommandLine ParseCommandLine(int argc, char **argv);
CommandLine ParseCommandLine(const std::vector<std::string> &arguments);

// The list of switches, a line each, as `--help` prints it.
void PrintSwitches(std::FILE *out);

// Installs the hooks the options ask for. False when a device-fault text
// cannot be read.
bool ApplyAppOptions(const AppOptions &options);
