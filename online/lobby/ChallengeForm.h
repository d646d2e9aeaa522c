#pragma once

// What the challenge and seek forms share: the check of a typed time
// control, and filling their combo boxes.
//
// The forms always check what they send, also when the string table lacks
// the message: a built-in text stands in, so a time control that does not
// parse is never sent.

#include "online/protocol/PduKeywords.h"

#include <cstdint>
#include <string>

class CComboBox;
class CDisplay;
class CEditPane;

struct TimeControlCheck {
    bool valid = false;
    int minutes = 0;
    int increment = 0;
    std::string error; // the message for an invalid entry
};

// Minutes 0-300 (at least 1 with an increment), increment 0-99, both only
// digits. Empty fields count as "0" and are set so.
TimeControlCheck CheckTimeControl(CEditPane *minutes, CEditPane *increment);

// The one kind of rating the lobby plays for and shows: a rated challenge
// or seek asks for it, and the player's rating, record and seek rating
// are read from it (the player information shows the standard rating and
// its results, so rated games are standard games whatever their clock).
constexpr RatingType kLobbyRatingType = RT_Standard;

// The digits-only number fields and their greatest length.
constexpr const char *kDigits = "0123456789";
void MakeNumberField(CEditPane *field, int maxLength);

// Rows of a combo box: keys first, first + 1, ... showing the string-table
// entries; closed, with `selected` chosen.
void FillCombo(CDisplay *display, CComboBox *combo, int firstKey, const int *entries, int count, int selected);
