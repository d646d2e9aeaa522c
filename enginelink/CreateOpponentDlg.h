#pragma once

// The editor of the player's own computer opponents.
//
// It shows one opponent at a time: its name, a second text (a short
// biography), an avatar, the six engine numbers and what each piece is
// worth to the engine for both sides. The player steps through their own
// opponents, makes new ones, saves and deletes them; they are kept in
// [Personalities] of User.ini with type 5 (CPersonalityList). A factory
// opponent's name can never be taken, an existing name is replaced only
// after a question, and nothing is written but by save, replace and delete.
// Every refusal is a message box and the dialog keeps what was typed.
//
// The game views open it on "CreateOpponentDlg" with id 7323 (modal); its
// closing button ends it and the view reloads its opponents.
//
// Controls (res/Interface/Opponents.ini): name 26001, second text 26003
// (neither takes a double quote, a comma or a semicolon, which would break
// the INI entry), the avatar 26004 with previous/next 26005/26006, the
// spins EL 26011, FD 26013, MP 26015, KS 26017, PW 26019, CD 26021, the
// computer's pawn..queen 26023-26031 and the opponent's 26033-26041 (odd
// ids), save 26044, delete 26045, previous/next opponent 26046/26047, new
// 26048. Strings: 79 caption, 80 no name (IDS_OPPONENT_NONAME), 81 a factory
// name (IDS_OPPONENT_FACTORYNAME), 82 replace? (IDS_OPPONENT_REPLACE), 83 the
// range message (IDS_OPPONENT_RANGE, filled with the field's name), 100
// saved (IDS_OPPONENT_SAVED), 389 delete? (IDS_OPPONENT_DELETE). The spins
// leave a refused number as it was typed; Save names its field.

#include "ui/dialogs/Dialog.h"

#include <memory>
#include <string>

class CPersonality;
class CPersonalityList;

class CCreateOpponentDlg : public CDialog {
public:
    enum ControlId : int {
        kNameId = 26001,
        kSecondTextId = 26003,
        kAvatarId = 26004,
        kPreviousAvatarId = 26005,
        kNextAvatarId = 26006,
        kStrengthId = 26011,
        kFixedDepthId = 26013,
        kPieceSquareId = 26015,
        kKingSafetyId = 26017,
        kPawnStructureId = 26019,
        kContemptId = 26021,
        // The computer's piece values (every second id, pawn first, queen
        // last), then the opponent's from kOpponentPawnId.
        kComputerPawnId = 26023,
        kComputerQueenId = 26031,
        kOpponentPawnId = 26033,
        kSaveId = 26044,
        kDeleteId = 26045,
        kPreviousId = 26046,
        kNextId = 26047,
        kNewId = 26048,
    };
    // The answers of its two questions.
    enum Answer : int { kDeleteAnswer = 26100, kReplaceAnswer = 26200 };
    static constexpr int kDialogId = 7323;
    // The spins of the computer's and the opponent's piece values, queen,
    // rook, bishop, knight, pawn (CPersonality::Piece order).
    static constexpr int kComputerValueIds[5] = {26031, 26029, 26027, 26025, 26023};
    static constexpr int kOpponentValueIds[5] = {26041, 26039, 26037, 26035, 26033};
    // What a typed name or text may not hold.
    static constexpr const char *kForbiddenChars = "\",;";
    static constexpr const char *kNewAvatar = "AvatarRed";

    CCreateOpponentDlg(CDisplay *display, CPane *parent);
    ~CCreateOpponentDlg() override;

    // Builds the dialog; 0 when the layout cannot be loaded.
    int Create(const char *section, int id, CIniFile *ini);
    int ReceiveEvent(const PaneEvent &event) override;

    // The steps behind the buttons.
    void ShowPersonality();
    void ReadControls();
    // 0 when a number is out of its range or not a number (its range in
    // *low, *high, its spin's id in *field) or, with the numbers right,
    // the name is empty (*low == *high == 0, *field the name's id).
    int Validate(double *low, double *high, int *field = nullptr);
    // The string-table entry that names a number's field in the range
    // message ("Strength", "%s to the computer"); 0 for other ids.
    static int FieldNameEntry(int id);
    // The field's name as the range message shows it.
    static std::string FieldName(int id);
    int Save();
    void SaveList();
    void Delete();
    void ShowNeighbour(int backwards);
    void NewOpponent();
    void CycleAvatar(int backwards);
    void UpdateAvatarButton();

    // A non-empty text of digits and minus signs only.
    static int IsNumberText(const char *text);

    CPersonality *Edited() const { return m_edited.get(); }
    CPersonalityList *UserList() const { return m_userList.get(); }
    const std::string &AvatarName() const { return m_avatarName; }
    int IsNew() const { return m_isNew; }
    int ListIndex() const { return m_listIndex; }

private:
    void Tell(const char *text);
    void EnableDelete(int flag);
    CIniFile *UserIni() const;

    std::unique_ptr<CPersonality> m_edited;
    std::unique_ptr<CPersonalityList> m_userList;
    int m_listIndex = 0;
    std::string m_avatarName = kNewAvatar;
    int m_isNew = 1;
};
