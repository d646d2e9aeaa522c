#pragma once

// The online debug log "mp.log".
//
// One log for the whole program, switched on by [OnlineGameView] LogToFile
// = 1 of the user INI. The online view opens it when it is created and
// closes it when it goes; in between every part of the online client
// writes its traffic and events through OnlineLog. Each call formats one
// entry of at most 1023 characters (longer ones are cut) and appends its
// bytes as they are: a writer ends its own lines with "\n".
//
// The log holds private chat and other players' profiles, so the file is
// made anew, readable and writable by its owner only. No password is ever
// written to it.

#include <string>

class CIniFile;

// Formats and appends one entry when the log is on; otherwise does nothing.
void OnlineLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Switches the log on when `logToFile` is 1 and "mp.log" can be made in
// `folder` (replacing an older file); any other value switches it off and
// touches no file. Returns whether the log is on.
bool OpenOnlineLog(int logToFile, const std::string &folder);
// The same with the switch read from the user INI.
bool OpenOnlineLog(CIniFile &userIni, const std::string &folder);
// Closes the file; the log is off afterwards.
void CloseOnlineLog();
bool OnlineLogIsOn();

// The longest entry written; longer ones are cut.
inline constexpr int kOnlineLogEntry = 1023;
