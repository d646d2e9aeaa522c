#pragma once

// Message boxes and the desktop's opener.
//
// ShowMessageBox shows a modal system dialog (before or without a game
// window). The environment variable VORNAL_MSGBOX_ANSWER answers it
// without showing anything ("yes", "no", "ok", "cancel"), so tests and
// headless runs never block; when no dialog can be shown the answer is the
// negative one (No, or Cancel). A quit signal (SIGTERM, SIGINT) ends a box
// that is up, also with the negative answer, as it ends the program
// elsewhere; the box also goes when the program does.
//
// OpenWithDesktop hands a file to the desktop's opener (xdg-open) and
// returns without waiting for it. VORNAL_OPEN_COMMAND names another program
// to run in its place (it gets the path as its only argument).

#include <string>

namespace platform {

enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxIcon { None, Error, Warning, Information };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No };

MessageBoxAnswer ShowMessageBox(const std::string &title, const std::string &text, MessageBoxButtons buttons,
                                MessageBoxIcon icon);

// Returns false when the opener could not be started.
bool OpenWithDesktop(const std::string &path);

} // namespace platform
