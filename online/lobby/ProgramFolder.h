#pragma once

// Where the running program lies, and starting another program in its
// place (the patcher).

#include <string>
#include <vector>

// The program's folder with a trailing '/' and its file name; false (and
// the working folder) when the path cannot be read.
bool ProgramPath(std::string *folder, std::string *file);

// Replaces the running program by `program` with the arguments as they are
// (no quoting: each is one argument). Returns only when the start failed,
// with the reason.
bool ReplaceProgram(const std::string &program, const std::vector<std::string> &arguments, std::string *why);
