#pragma once

// The chapter high-score table "ChapterScores.ini", beside the application
// INI:
//
//   [Scores]
//   Lines=2
//   Line1="Ada",03/14/26,1,412
//   Line2="Bo%2C the Bold",03/15/26,2,388
//
// Each line is the player's name in double quotes, the date (month, day,
// two-digit year), the chapter and the score. The name is written escaped
// (a comma, a double quote, a semicolon, a percent sign and line breaks as
// %XX), so no name can split or end the line; a line is read from the
// right (score, chapter, date), so even a name written by hand with a
// comma in it stays whole.

#include <ctime>
#include <string>
#include <vector>

class CIniFile;

struct ChapterScore {
    std::string name;
    std::string date;
    int chapter = 0;
    int score = 0;
};

namespace chapter_scores {

inline constexpr const char *kFileName = "ChapterScores.ini";
inline constexpr const char *kSection = "Scores";

// "MM/DD/YY" of a local time.
std::string FormatDate(const std::tm &when);
std::string FormatLine(const ChapterScore &entry);
// False for an empty value.
bool ParseLine(const std::string &value, ChapterScore *out);
// The lines 1 .. [Scores] Lines, up to the first missing or empty one.
std::vector<ChapterScore> Read(CIniFile *ini);
// Appends one line and raises Lines (the caller saves the file).
void Append(CIniFile *ini, const ChapterScore &entry);

// Orders by one column (0 name, byte by byte; 1 date: year, month, day;
// 2 chapter; 3 score), ascending or descending; equal entries keep their
// order.
void Sort(std::vector<ChapterScore> &entries, int column, bool ascending);

} // namespace chapter_scores
