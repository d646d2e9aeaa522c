#pragma once

// How the player last set up a game against the computer: which side the
// engine plays, the names and avatars of the person and of the engine
// opponent for each colour, the kind of clock, and for every kind of clock
// the values each colour had. One section of User.ini:
//
//   [SinglePlayerGameView]
//   GameType=0
//   TCType=2
//   WhitePlayer="Anna",Avatar9,Grandmaster,0      ; name, avatar, engine, engine plays
//   BlackPlayer="Player",Avatar9,Hazel,1
//   TCMinsPerGame=5,0,5,0                         ; white's two values, black's two
//
// Saving writes the key of the current kind of clock only; the others keep
// what the file had. Texts are written so that no name can break the file:
// a double quote, a semicolon (which would start a comment), a comma in an
// unquoted field, a line break or a percent sign is written as "%" and two
// hexadecimal digits, and read back as it was typed.

#include <string>

class CIniFile;

class CGameSetup {
public:
    struct TimeControl {
        int kind = 0;
        int value1 = 0;
        int value2 = 0;
    };
    static constexpr int kKinds = 6;

    CGameSetup();

    // 0 when the INI or the section is missing, else 1; a missing key
    // leaves its fields as they were.
    int LoadSetup(CIniFile *ini, const char *section);
    // Sets the values in the INI object (the caller saves the file).
    int SaveSetup(CIniFile *ini, const char *section) const;
    static const char *GetTimeControlName(int kind);

    // The escaped form of a text, and back.
    static std::string Escape(const std::string &text, bool quoted);
    static std::string Unescape(const std::string &text);

    int gameType = 0;
    int timeControlType = 5;
    int blackIsComputer = 1;
    std::string blackComputerName = "Grandmaster";
    std::string blackName = "Player";
    std::string blackAvatar = "Avatar9";
    TimeControl blackTimeControls[kKinds];
    int whiteIsComputer = 0;
    std::string whiteComputerName = "Grandmaster";
    std::string whiteName = "Player";
    std::string whiteAvatar = "Avatar9";
    TimeControl whiteTimeControls[kKinds];

    // The built-in entry of a kind (the same for both colours).
    static TimeControl DefaultTimeControl(int kind);
};
