#pragma once

// Writing pictures as PNG files (frame dumps of the test hooks).

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes width x height pixels of 4 bytes (R, G, B, A), top row first, as an
// 8-bit PNG at the given path (resolved like every path): RGBA, or with
// `opaque` RGB, the fourth byte left out. False, with nothing left behind
// and the reason in `error` when given, when the file cannot be written.
bool WritePng(const std::string &path, const std::vector<uint8_t> &rgba, int width, int height, bool opaque = false,
              std::string *error = nullptr);

// Reads an 8-bit PNG into RGBA pixels (used by tests to look at dumps).
bool ReadPng(const std::string &path, std::vector<uint8_t> &rgba, int *width, int *height);

} // namespace platform
