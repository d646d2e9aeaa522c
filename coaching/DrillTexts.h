#pragma once

// The texts the drill screens show: drill names, the clock, the progress
// through a set and the date of a high score.

#include <ctime>
#include <string>

// The display name of a drill kind ("Unknown Drill Type" for others).
char const *GetDrillName(int kind);
// Minutes and seconds, "%02d:%02d"; below 0 counts as 0, and the minutes
// are not cut to two digits (3725 -> "62:05").
std::string FormatDrillClock(int seconds);
// "1 of 6": the drills taken of the set's total.
std::string FormatDrillProgress(int total, int remaining);
// A high score's date: month, day and four-digit year, "12/31/2024".
std::string FormatHighscoreDate(std::tm const &date);
