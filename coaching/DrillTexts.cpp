/*
 * Turns drill numbers and dates into short display strings, each built from its arguments alone
 * with no shared state.
 */
#include "coaching/DrillTexts.h"

#include <cstdio>

char const *GetDrillName(int kind)
{
    static char const *const names[] = {
        "Mate in Two",         "Mate in One",      "Unguarded Piece",       "Stop Mate in One",
        "Easy Mate in Two",    "Easy Mate in One", "Easy Unguarded Piece",  "Easy Stop Mate in One",
        "Tour Drill",          "KRR Mate in One",  "KQ Mate in One",        "KR Mate in One",
        "Another Mate in One", "KR Mate in Two",   "KQRR Stop Mate in One",
    };
    // Kinds count from 1, so kind 1 reads names[0] and kind 15 reads names[14]; the bound must
    // change with the table.
    return kind >= 1 && kind <= 15 ? names[kind - 1] : "Unknown Drill Type";
}

std::string FormatDrillClock(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string FormatDrillProgress(int total, int remaining)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d of %d", total - remaining, total);
    return text;
}

std::string FormatHighscoreDate(std::tm const &date)
{
    char text[48];
    // std::tm counts months from 0 and years from 1900: 11, 31 and 124 give 12/31/2024.
    std::snprintf(text, sizeof text, "%d/%d/%d", date.tm_mon + 1, date.tm_mday, date.tm_year + 1900);
    return text;
}
