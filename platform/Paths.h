#pragma once

// Windows-style paths on a Linux file system.
//
// The game names its files the Windows way: "res\Interface\Cursors\X.txt",
// relative to the working directory, in whatever letter case the author
// typed. ResolvePath turns such a name into a path that exists here: every
// backslash becomes a slash, and every component that does not exist with
// that exact case is looked up case-insensitively in its folder. Every file
// the program opens goes through it.

#include <cstdint>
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

// The whole file (through ResolvePath), at most `limit` bytes of it; false
// when it cannot be opened or read. Files whose size the system does not
// know in advance (those under /proc) are read to their end.
bool ReadWholeFile(std::string_view windowsPath, std::string *out, size_t limit = SIZE_MAX);

// ---- Windows-style path texts (no disk access).

// "folder\name": one backslash between (none when the folder is empty),
// whatever separators the two parts bring.
std::string JoinPath(std::string_view folder, std::string_view name);
// The text without backslashes at either end.
std::string_view TrimBackslashes(std::string_view text);
// True for "\x", "/x" and "C:...".
bool IsAbsolutePath(std::string_view text);
// "." and ".." resolved by the text alone, as Windows does before it looks
// at the disk ("a\b\..\c" is "a/c" even where "a\b" does not exist); the
// result uses slashes. ".." that would climb above the start of a relative
// path is kept; above the root of an absolute one it is dropped.
std::string CollapseDots(std::string_view windowsPath);

} // namespace platform
