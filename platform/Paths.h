#pragma once

// Windows-style paths on a Linux file system.
//
// The game names its files the Windows way: "res\Interface\Cursors\X.txt",
// relative to the working directory, in whatever letter case the author
// typed. ResolvePath turns such a name into a path that exists here: every
// backslash becomes a slash, and every component that does not exist with
// that exact case is looked up case-insensitively in its folder. Every file
// the program opens goes through it.

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// The real path for a Windows-style name. Components that match nothing are
// kept as written (so a file about to be created gets the name asked for).
// "." and ".." are kept as they are; an empty name stays empty.
std::string ResolvePath(std::string_view windowsPath);

// fopen through ResolvePath.
std::FILE *OpenFile(std::string_view windowsPath, const char *mode);

// True when the resolved path names an existing regular file.
bool FileExists(std::string_view windowsPath);

} // namespace platform
