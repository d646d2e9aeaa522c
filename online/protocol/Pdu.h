#pragma once

// One PDU: a request to, or a reply or notice from, a service of the game
// server, in memory.
//
// A PDU travels as one line of text: the class letter, the verb, then
// fields "KEY=value" separated by blanks, for example
//
//     G M M=e2e4 C=1 GI=17 T=29500 T=30000 MI="m1"
//
// CPdu is a flat record with a slot for each of the 52 fields: a presence
// mark for a single value, a count for a list. Encode writes the present
// fields in one fixed order; Decode reads any order, skips fields it does
// not know when they have a simple form, and answers a numbered error for
// anything it cannot read (see PduError). Capacities are fixed, so filling
// and decoding allocate nothing but texts, and the sender and the receiver
// each reuse one record for every PDU.
//
// A text value is written between double quotes and cannot hold one, nor a
// NUL: Encode refuses such a text, so a name received from the server can
// never add fields to a PDU we send.

#include "online/protocol/PduKeywords.h"
#include "online/protocol/PositionRecord.h"
#include "online/protocol/ProtocolTypes.h"

#include <initializer_list>
#include <string>
#include <string_view>

enum PduError : int {
    kPduDecoded = 0,
    kPduFieldSyntax = 1, // a key without '=', an unlisted field that cannot be skipped, a value for a full list
    kPduBadVerb = 2,     // no verb of the class, or '=' after a verb other than V, M or R
    kPduBadValue = 4,    // a malformed move, position or time control
    kPduBadInteger = 5,  // a malformed integer, or one beyond 32 bits
    kPduBadKeyword = 6,  // a value word missing from its table
    kPduBadText = 7,     // a text without its opening or closing double quote
};

// One value for CPdu::SetFields: the field code and a value of the field's
// form (an int for integer, keyword and flag fields; a text; base and
// increment for TC; a move; a position record).
struct PduValue {
    enum Kind { kInt, kText, kTimeControl, kMove, kPosition };

    PduValue(PduField c, int v) : code(c), kind(kInt), a(v) {}
    PduValue(PduField c, std::string_view t) : code(c), kind(kText), text(t) {}
    PduValue(PduField c, const char *t) : code(c), kind(kText), text(t ? t : "") {}
    PduValue(PduField c, const std::string &t) : code(c), kind(kText), text(t) {}
    PduValue(PduField c, int base, int increment) : code(c), kind(kTimeControl), a(base), b(increment) {}
    PduValue(PduField c, const CoordMove &m) : code(c), kind(kMove), move(m) {}
    PduValue(PduField c, const PositionRecord &p) : code(c), kind(kPosition), position(&p) {}

    PduField code;
    Kind kind;
    int a = 0;
    int b = 0;
    std::string_view text;
    CoordMove move;
    const PositionRecord *position = nullptr;
};

// One destination for CPdu::GetFields and CPdu::CopyFields. A list code
// given again reads the list's next entry; RESULTS reads the next four
// numbers into a Results, TR the next two into a TournamentResults.
struct PduTarget {
    enum Kind { kInt, kFlag, kText, kTimeControl, kMove, kPosition, kResults, kTournamentResults };

    PduTarget(PduField c, int *d) : code(c), kind(kInt), dest(d) {}
    PduTarget(PduField c, bool *d) : code(c), kind(kFlag), dest(d) {}
    PduTarget(PduField c, std::string *d) : code(c), kind(kText), dest(d) {}
    PduTarget(PduField c, TimeControl *d) : code(c), kind(kTimeControl), dest(d) {}
    PduTarget(PduField c, CoordMove *d) : code(c), kind(kMove), dest(d) {}
    PduTarget(PduField c, PositionRecord *d) : code(c), kind(kPosition), dest(d) {}
    PduTarget(PduField c, Results *d) : code(c), kind(kResults), dest(d) {}
    PduTarget(PduField c, TournamentResults *d) : code(c), kind(kTournamentResults), dest(d) {}

    PduField code;
    Kind kind;
    void *dest;
};

class CPdu {
public:
    // SetFields, GetFields and CopyFields read at most this many codes.
    static constexpr int kMaxFieldCodes = 50;
    static constexpr int kMaxMoves = 10;

    CPdu();

    int pduClass = PC_G; // PduClass
    int verb = GV_V;     // PduVerb of the class; 0 for class D

    // Every presence mark and list count to zero; stored values stay.
    void Clear();

    bool Has(PduField field) const { return m_count[field] > 0; }
    // The number of values of a list field (0 or 1 for a single value).
    int Count(PduField field) const { return m_count[field]; }
    // An integer, keyword or flag field, or entry `index` of an integer or
    // keyword list. Only meaningful when present.
    int Int(PduField field, int index = 0) const;
    bool Flag(PduField field) const { return Int(field) != 0; }
    // A text field, or entry `index` of UL.
    const std::string &Text(PduField field, int index = 0) const;
    const CoordMove &Move(int index) const { return m_moves[index]; }
    const PositionRecord &Position() const { return m_position; }
    TimeControl GetTimeControl() const { return m_timeControl; }

    // Setters store a value and mark the field present; adders append to a
    // list while it has room and drop the value otherwise.
    void SetInt(PduField field, int value); // integer, keyword and flag fields; a list of one value
    void AddInt(PduField field, int value); // UI, RT, Rating, T, RESULTS, TR
    void SetText(PduField field, std::string_view text);
    void AddText(PduField field, std::string_view text); // UL
    void AddMove(const CoordMove &move);
    void SetPositionText(std::string_view text);
    void SetPosition(const PositionRecord &record);
    // TC is present only when neither number is -1.
    void SetTimeControl(int base, int increment);

    void SetGameId(int id) { SetInt(PF_GI, id); }
    void SetCount(int count) { SetInt(PF_C, count); }
    void SetRequest(int request) { SetInt(PF_R, request); }
    void SetUserName(std::string_view name) { SetText(PF_UN, name); }
    void SetMessageId(std::string_view tag) { SetText(PF_MI, tag); }
    void SetTournamentDescription(std::string_view text) { SetText(PF_TD, text); }
    void SetVersion(std::string_view text) { SetText(PF_V, text); }
    void SetVersionTag(std::string_view text) { SetText(PF_VT, text); }
    void SetAppName(std::string_view text) { SetText(PF_AN, text); }
    void AddTime(int time) { AddInt(PF_T, time); }

    // Sets each listed field from its value (EM, RESULTS, TR and Email are
    // not set this way; a value of the wrong kind is passed over). Returns
    // the number of codes read.
    int SetFields(std::initializer_list<PduValue> values);
    // Copies each listed field to its destination; false at the first one
    // that is absent (or a list with no further entry).
    bool GetFields(std::initializer_list<PduTarget> targets) const;
    // The same, but an absent field leaves its destination alone and the
    // copy goes on.
    void CopyFields(std::initializer_list<PduTarget> targets) const;
    // The first entries of a list, at most six: RT or Rating into ints,
    // RESULTS in groups of four, TR in pairs. Returns how many were copied.
    int CopyLists(PduField field, int *destination) const;
    int CopyLists(PduField field, Results *destination) const;
    int CopyLists(PduField field, TournamentResults *destination) const;

    // Writes the PDU text, NUL-terminated, using at most size - 5
    // characters. On failure (a code without a word, a text that cannot be
    // quoted, no room) logs "<!>Pdu encode error" and returns false with
    // the text written so far in the buffer.
    bool Encode(char *buffer, int size) const;
    // Clears the record and reads the text into it. Returns 0 or a PduError
    // (logging "<!>Pdu decode error"); after an error the record holds what
    // was read before it.
    int Decode(const char *text);

private:
    int DecodeFields(const char *c);
    int ReadValue(const char **cursor, PduField field);
    bool EncodeFields(class CPduWriter &writer) const;
    int *IntSlots(PduField field);
    const int *IntSlots(PduField field) const;
    std::string *TextSlots(PduField field);
    const std::string *TextSlots(PduField field) const;
    bool CopyOne(const PduTarget &target, int *next) const;

    static constexpr int kSlots = kPduFieldCount + 1;

    int m_count[kSlots] = {};
    int m_int[kSlots] = {};
    std::string m_text[kSlots];
    std::string m_userLabels[2];
    int m_userIds[3] = {};
    int m_ratingTypes[10] = {};
    int m_ratings[10] = {};
    int m_times[10] = {};
    int m_results[40] = {};
    int m_tournamentResults[20] = {};
    CoordMove m_moves[kMaxMoves];
    PositionRecord m_position = {};
    std::string m_positionText;
    bool m_positionIsText = false;
    TimeControl m_timeControl;
};
