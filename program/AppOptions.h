#pragma once

// Test hooks of the game program, all off unless asked for.
//
//   --frames N          end cleanly after N presented frames
//                       (VORNAL_EXIT_AFTER_FRAMES)
//   --dump-frame FILE   write the last frame as PNG before ending
//                       (VORNAL_DUMP_FRAME)
//   --answer-boxes A    answer every message box with A (yes, no, ok)
//                       instead of showing it (VORNAL_MSGBOX_ANSWER)
//   --device-fault F    make the device fail: "lost@N" (lost from frame N
//                       for three frame checks, then it can be reset), "oom@N"
//                       (out of memory at frame N), "invalidcall@N",
//                       "resetfail@N" (lost as "lost@N", and the first
//                       reset fails) (VORNAL_DEVICE_FAULT)
//   --keep-active       stay active when another window takes the focus, so
//                       frames go on on a shared headless X server
//                       (VORNAL_KEEP_ACTIVE=1)
//   --no-pacing         present frames as fast as they are made instead of
//                       once per display refresh (VORNAL_NO_PACING=1)
//   --no-shadow-watchdog  never drop stencil shadows after slow frames
//                       (tests and benchmarks on a loaded machine)
//                       (VORNAL_NO_SHADOW_WATCHDOG=1)
//   --launch ID         start with the main screen's launch of that id in
//                       place of the main menu (5603: a game against the
//                       computer, 9001 the tutorials, 9002 the drills)
//                       (VORNAL_LAUNCH)
//   --menu N            after --launch, the game view is sent the command
//                       of its menu's item N (6006 load, 6010 set up a
//                       position, ...); repeat it for several, in order
//                       (VORNAL_MENU: a comma list)
//   --adventure-challenge SCRIPT NICKNAME   one challenge of a chapter
//                       without the map; the exit code is its result
//                       (adventure/ChallengeRunner.h has its companions)
//
// Command-line values win over the environment.

#include <string>
#include <vector>

struct AppOptions {
    int exitAfterFrames = 0;
    std::string dumpFrame;
    std::string answerBoxes;
    std::string deviceFault;
    bool keepActive = false;
    bool noPacing = false;
    int launchId = 0;
    bool noShadowWatchdog = false;
    // Draws and presents every frame, also one that would show the picture
    // already on the screen (to measure what keeping such frames saves).
    bool drawEveryFrame = false;
    std::vector<int> menuCommands;
};

// Unknown arguments are ignored (the game takes none of its own).
AppOptions ParseAppOptions(int argc, char **argv);

// Installs the hooks the options ask for. False when a device-fault text
// cannot be read.
bool ApplyAppOptions(const AppOptions &options);
