#pragma once

// Small value types shared by PDUs and the protocol records. Times are in
// hundredths of a second; -1 means "not set".

struct TimeControl {
    int base = -1;
    int increment = -1;
};

struct RatingRange {
    int low = -1;
    int high = -1;
};

// Game results of one rating type (an entry of a user's profile).
struct Results {
    int rtype = 0; // RatingType
    int played = 0;
    int won = 0;
    int lost = 0;
    int drawn = 0;
};

// Tournament results of one rating type.
struct TournamentResults {
    int rtype = 0; // RatingType
    int played = 0;
    int won = 0;
};
