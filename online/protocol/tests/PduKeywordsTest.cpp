// Every word of the protocol, looked up both ways, and the prefix traps of
// the longest-word rule. The expected words are written out here by hand,
// not taken from the tables under test.

#include "online/protocol/PduKeywords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected pairing: `table` is a name that TableNamed knows, and `code` and `word` must lead
// to each other in that table.
struct Word {
    const char *table;
    int code;
    const char *word;
};

// Turns the short table names used in the rows below into the real tables. One-letter class names
// go through VerbTableFor, the others pick a constant table. "R" is the table of requests, while
// the verb R stands in the tables of several classes. A new table needs a branch here before rows
// can use it.
KeywordTable TableNamed(const std::string &name)
{
    if (name == "class")
        return kClassWords;
    if (name == "G")
        return VerbTableFor(PC_G);
    if (name == "M")
        return VerbTableFor(PC_M);
    if (name == "T")
        return VerbTableFor(PC_T);
    if (name == "B")
        return VerbTableFor(PC_B);
    if (name == "S")
        return VerbTableFor(PC_S);
    if (name == "P")
        return VerbTableFor(PC_P);
    if (name == "I")
        return VerbTableFor(PC_I);
    if (name == "field")
        return kFieldKeys;
    if (name == "MRIG")
        return kRoleWords;
    if (name == "RT")
        return kRatingTypeWords;
    if (name == "R")
        return kRequestWords;
    if (name == "SOP")
        return kStateOfPlayWords;
    if (name == "US")
        return kUserStatusWords;
    if (name == "Variant")
        return kVariantWords;
    if (name == "EC")
        return kErrorCodeWords;
    if (name == "A")
        return kActionWords;
    if (name == "RC")
        return kResultCodeWords;
    if (name == "Response")
        return kResponseWords;
    if (name == "GS")
        return kGameStatusWords;
    // ADD_FAILURE marks the test as failed without leaving the function, so an empty table is
    // returned and the caller's own checks fail as well.
    ADD_FAILURE() << "no table " << name;
    return {};
}

// clang-format off
const Word kWords[] = {
    {"class", 0, "G"}, {"class", 1, "M"}, {"class", 2, "T"}, {"class", 3, "B"}, {"class", 4, "P"},
    {"class", 5, "I"}, {"class", 6, "S"}, {"class", 7, "D"},

    {"G", 0, "V"}, {"G", 1, "S"}, {"G", 2, "H"}, {"G", 3, "G"}, {"G", 4, "M"}, {"G", 5, "W"}, {"G", 6, "RESULT"},
    {"G", 7, "R"}, {"G", 8, "GOTO"}, {"G", 9, "A"}, {"G", 10, "P"}, {"G", 11, "K"}, {"G", 12, "ACTION"},
    {"M", 13, "US"}, {"M", 14, "UD"}, {"M", 15, "UGED"}, {"M", 16, "ED"}, {"M", 17, "GS"}, {"M", 18, "GD"},
    {"M", 19, "AS"}, {"M", 20, "AP"}, {"M", 21, "APA"}, {"M", 22, "A"}, {"M", 23, "C"}, {"M", 24, "CA"},
    {"M", 25, "ACTION"}, {"M", 26, "RESPONSE"},
    {"I", 27, "N"}, {"I", 28, "R"}, {"I", 29, "GR"},
    {"B", 30, "D"}, {"B", 31, "DU"}, {"B", 32, "AA"}, {"B", 33, "RA"}, {"B", 34, "A"}, {"B", 35, "R"}, {"B", 36, "G"},
    {"S", 30, "D"}, {"S", 31, "DU"}, {"S", 32, "AA"}, {"S", 33, "RA"}, {"S", 34, "A"}, {"S", 35, "R"}, {"S", 36, "G"},
    {"T", 37, "S"}, {"T", 38, "C"}, {"T", 39, "A"}, {"T", 40, "D"}, {"T", 41, "RESPONSE"},
    {"P", 42, "G"}, {"P", 43, "D"},

    {"field", 1, "GI"}, {"field", 2, "AI"}, {"field", 3, "CI"}, {"field", 4, "Variant"}, {"field", 5, "MRIG"},
    {"field", 6, "SOP"}, {"field", 7, "UL"}, {"field", 8, "UN"}, {"field", 9, "UI"}, {"field", 10, "US"},
    {"field", 11, "R"}, {"field", 12, "RT"}, {"field", 13, "Rating"}, {"field", 14, "Result"}, {"field", 15, "I"},
    {"field", 16, "T"}, {"field", 17, "M"}, {"field", 18, "C"}, {"field", 19, "P"}, {"field", 20, "TC"},
    {"field", 21, "CM"}, {"field", 22, "V"}, {"field", 23, "MT"}, {"field", 24, "O"}, {"field", 25, "Adjourned"},
    {"field", 26, "Required"}, {"field", 27, "S"}, {"field", 28, "D"}, {"field", 29, "Details"}, {"field", 30, "MI"},
    {"field", 31, "EC"}, {"field", 32, "EM"}, {"field", 33, "Index"}, {"field", 34, "A"}, {"field", 35, "RC"},
    {"field", 36, "Response"}, {"field", 37, "GS"}, {"field", 38, "G"}, {"field", 39, "B"}, {"field", 40, "Squelch"},
    {"field", 41, "Computer"}, {"field", 42, "TI"}, {"field", 43, "TF"}, {"field", 44, "TD"}, {"field", 45, "TP"},
    {"field", 46, "VT"}, {"field", 47, "AN"}, {"field", 48, "RESULTS"}, {"field", 49, "TR"}, {"field", 50, "PP"},
    {"field", 51, "Avatar"}, {"field", 52, "Email"},

    {"MRIG", 0, "U"}, {"MRIG", 1, "NP"}, {"MRIG", 2, "PUC"}, {"MRIG", 3, "PW"}, {"MRIG", 4, "PB"},
    {"MRIG", 5, "WBW"}, {"MRIG", 6, "WBB"}, {"MRIG", 7, "WBRC"}, {"MRIG", 8, "O"}, {"MRIG", 9, "R"},
    {"RT", 0, "U"}, {"RT", 1, "Bullet"}, {"RT", 2, "B"}, {"RT", 3, "S"}, {"RT", 4, "Unrated"}, {"RT", 5, "AR"},
    {"R", 1, "D"}, {"R", 2, "Abort"}, {"R", 3, "A"}, {"R", 4, "Resign"}, {"R", 5, "F"}, {"R", 6, "R"},
    {"R", 7, "LF"}, {"R", 8, "T"}, {"R", 9, "DT"},
    {"SOP", 0, "NGY"}, {"SOP", 1, "Result"}, {"SOP", 2, "G"}, {"SOP", 3, "MS"}, {"SOP", 4, "W"},
    {"SOP", 5, "SCP"}, {"SOP", 6, "S"},
    {"US", 0, "U"}, {"US", 1, "P"}, {"US", 2, "I"}, {"US", 3, "V"}, {"US", 4, "A"},
    {"Variant", 0, "U"}, {"Variant", 1, "S"}, {"Variant", 2, "FR"}, {"Variant", 3, "L"}, {"Variant", 4, "B"},
    {"Variant", 5, "OD"}, {"Variant", 6, "OPAM"}, {"Variant", 7, "OPAT"}, {"Variant", 8, "OK"},
    {"Variant", 9, "OR"}, {"Variant", 10, "OQ"},
    {"EC", 0, "N"}, {"EC", 1, "S"}, {"EC", 2, "MTL"}, {"EC", 3, "PM"}, {"EC", 4, "PV"}, {"EC", 5, "PIV"},
    {"EC", 6, "PEV"}, {"EC", 7, "PSV"}, {"EC", 8, "EOS"}, {"EC", 9, "LF"}, {"EC", 10, "T"}, {"EC", 11, "NLI"},
    {"EC", 12, "C"}, {"EC", 13, "VI"}, {"EC", 14, "UGI"}, {"EC", 15, "UUI"}, {"EC", 16, "UCI"}, {"EC", 17, "UAI"},
    {"EC", 18, "RF"}, {"EC", 19, "JF"}, {"EC", 20, "CreateFailed"}, {"EC", 21, "UnknownError"}, {"EC", 22, "UE"},
    {"EC", 23, "SF"}, {"EC", 24, "CF"}, {"EC", 25, "CNF"},
    {"A", 0, "U"}, {"A", 1, "JT"}, {"A", 2, "LT"}, {"A", 3, "CC"}, {"A", 4, "CA"}, {"A", 5, "AC"}, {"A", 6, "AA"},
    {"A", 7, "DC"}, {"A", 8, "OS"}, {"A", 9, "OE"}, {"A", 10, "SG"}, {"A", 11, "RG"}, {"A", 12, "T"}, {"A", 13, "DT"},
    {"RC", 0, "U"}, {"RC", 1, "D50M"}, {"RC", 2, "DI"}, {"RC", 3, "DR"}, {"RC", 4, "DM"}, {"RC", 5, "DS"},
    {"RC", 6, "WWR"}, {"RC", 7, "WWM"}, {"RC", 8, "WWF"}, {"RC", 9, "BWR"}, {"RC", 10, "BWM"}, {"RC", 11, "BWF"},
    {"RC", 12, "UNKNOWN"}, {"RC", 13, "A"},
    {"Response", 0, "U"}, {"Response", 1, "E"}, {"Response", 2, "LI"}, {"Response", 3, "LO"},
    {"Response", 4, "NSR"}, {"Response", 5, "CT"}, {"Response", 6, "JT"}, {"Response", 7, "LT"},
    {"Response", 8, "CC"}, {"Response", 9, "CA"}, {"Response", 10, "AC"}, {"Response", 11, "AA"},
    {"Response", 12, "DC"}, {"Response", 13, "OS"}, {"Response", 14, "OE"}, {"Response", 15, "SG"},
    {"Response", 16, "RG"},
    {"GS", 0, "U"}, {"GS", 1, "P"}, {"GS", 2, "A"}, {"GS", 3, "F"}, {"GS", 4, "S"},
};
// clang-format on

} // namespace

// For each row the code must give the word and the word must give the code. Since the expected
// words are typed by hand, a changed word or a shifted code in the tables shows up as a failing
// row.
TEST(PduKeywords, EveryWordBothWays)
{
    for (const Word &w : kWords) {
        KeywordTable table = TableNamed(w.table);
        // Names the row in every failure below, as the assertions themselves do not say which
        // table and word they were checking.
        SCOPED_TRACE(std::string(w.table) + " " + w.word);
        // Asserted non-null before the comparison, so a code without a word is reported as just
        // that and ends the test.
        const char *text = KeywordText(w.code, table);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, w.word);

        // Followed by separators and more text, as it stands in a PDU.
        std::string line = std::string(w.word) + " ,\tnext";
        // `line` has to stay alive and unchanged while the cursor points into it. For the verb V
        // it holds "V ,\tnext", and the lookup must pass the blank, the comma and the tab and stop
        // at "next".
        const char *cursor = line.c_str();
        // No table uses -99, whereas 0 is a real code in many of them, so a lookup that succeeds
        // without storing a code is noticed.
        int code = -99;
        ASSERT_TRUE(LookupKeyword(&cursor, &code, table));
        EXPECT_EQ(code, w.code);
        EXPECT_STREQ(cursor, "next");
    }
}

// The sizes equal the number of rows per table in kWords. As the test above finds each row under
// its own code, equal sizes mean that the tables hold no further words. A word added to a table
// therefore needs a row above and a new size here.
TEST(PduKeywords, TablesHoldExactlyTheirWords)
{
    struct Size {
        const char *table;
        size_t entries;
    };
    // The request table "R" has nine entries because its codes run from 1 to 9; there is no word
    // for 0. The field keys likewise start at 1 and end at 52.
    const Size sizes[] = {{"class", 8}, {"G", 13}, {"M", 14},  {"I", 3},         {"B", 7},
                          {"S", 7},     {"T", 5},  {"P", 2},   {"field", 52},    {"MRIG", 10},
                          {"RT", 6},    {"R", 9},  {"SOP", 7}, {"US", 5},        {"Variant", 11},
                          {"EC", 26},   {"A", 14}, {"RC", 14}, {"Response", 17}, {"GS", 5}};
    for (const Size &s : sizes)
        EXPECT_EQ(TableNamed(s.table).size(), s.entries) << s.table;
    // Class D is the one class without verbs. It has no name in TableNamed, so it is asked for
    // directly.
    EXPECT_TRUE(VerbTableFor(PC_D).empty());
}

// The longest word that fits is taken, and what follows it is left for the caller to judge.
// "RESUL" is not RESULT, so it falls back to R and leaves "ESUL"; "CreateFail" falls back to C and
// leaves "reateFail". The lookup does not ask for a separator after the word, which is how
// "GM00000017" gives class G.
TEST(PduKeywords, LongestWordWinsWithoutLookingPastIt)
{
    // `rest` is where the cursor must stand afterwards. For a row without a match it repeats the
    // whole text.
    struct Trap {
        const char *table;
        const char *text;
        int code; // -1: no match
        const char *rest;
    };
    // An equals sign is not skipped like a separator: "R=D" leaves "=D" for the field parser. Case
    // counts, so "bullet" finds nothing, and "Results=1" is taken as the text field Result
    // followed by "s=1", not as the number list RESULTS.
    const Trap traps[] = {
        {"G", "RESULT GI=1", GV_RESULT, "GI=1"},
        {"G", "R=D", GV_R, "=D"},
        {"G", "RESUL", GV_R, "ESUL"},
        {"G", "ACTION A=T", GV_ACTION, "A=T"},
        {"G", "A", GV_A, ""},
        {"M", "AS", MV_AS, ""},
        {"M", "AP AI=1", MV_AP, "AI=1"},
        {"M", "APA AI=1", MV_APA, "AI=1"},
        {"M", "A AI=1", MV_A, "AI=1"},
        {"M", "ACTION", MV_ACTION, ""},
        {"RT", "Unrated", RT_Unrated, ""},
        {"RT", "U", RT_Unspecified, ""},
        {"RT", "Bullet", RT_Bullet, ""},
        {"RT", "B", RT_Blitz, ""},
        {"RT", "bullet", -1, "bullet"},
        {"EC", "C", ErrorContext, ""},
        {"EC", "CF", ErrorClientFailed, ""},
        {"EC", "CNF", ErrorCriteriaNotFilled, ""},
        {"EC", "CreateFailed", ErrorCreateFailed, ""},
        {"EC", "CreateFail", ErrorContext, "reateFail"},
        {"field", "RESULTS=3", PF_RESULTS, "=3"},
        {"field", "Result=\"x\"", PF_Result, "=\"x\""},
        {"field", "Rating=1", PF_Rating, "=1"},
        {"field", "Results=1", PF_Result, "s=1"},
        {"field", "R=D", PF_R, "=D"},
        {"field", "Speed=5", PF_S, "peed=5"},
        {"field", "Zone=5", -1, "Zone=5"},
        {"class", "GM00000017", PC_G, "M00000017"},
        {"class", "XYZ", -1, "XYZ"},
    };
    for (const Trap &t : traps) {
        SCOPED_TRACE(std::string(t.table) + " " + t.text);
        const char *cursor = t.text;
        int code = -1;
        bool found = LookupKeyword(&cursor, &code, TableNamed(t.table));
        EXPECT_EQ(found, t.code != -1);
        // The code is compared only after a match; the return value and the untouched cursor are
        // what count for a failed lookup.
        if (found) {
            EXPECT_EQ(code, t.code);
        }
        // This holds for failures too: "Zone=5" must still be there in full, so that a caller can
        // try to read it in another way.
        EXPECT_STREQ(cursor, t.rest);
    }
}

// A sample of the field descriptions, at least one for each form. The capacity is the number of
// values a field can hold: UL holds 2 texts and RESULTS 40 numbers, while a capacity of 1 marks a
// field with a single value.
TEST(PduKeywords, FieldDescriptionsMatchTheirCodes)
{
    struct Form {
        PduField field;
        FieldForm form;
        int capacity;
    };
    const Form forms[] = {
        {PF_UL, FieldForm::Text, 2},          {PF_UI, FieldForm::Integer, 3},  {PF_RT, FieldForm::Keyword, 10},
        {PF_Rating, FieldForm::Integer, 10},  {PF_T, FieldForm::Integer, 10},  {PF_M, FieldForm::Move, 10},
        {PF_RESULTS, FieldForm::Integer, 40}, {PF_TR, FieldForm::Integer, 20}, {PF_P, FieldForm::Position, 1},
        {PF_TC, FieldForm::TimeControl, 1},   {PF_G, FieldForm::Flag, 1},      {PF_MT, FieldForm::Keyword, 1},
        {PF_EM, FieldForm::Text, 1},          {PF_CM, FieldForm::Integer, 1},  {PF_TF, FieldForm::Integer, 1},
    };
    for (const Form &f : forms) {
        const PduFieldInfo *info = FieldInfo(f.field);
        // Asserted first because the lines below read through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->code, f.field);
        EXPECT_EQ(info->form, f.form) << info->key;
        EXPECT_EQ(info->capacity, f.capacity) << info->key;
    }
    // 0 and 53 lie just outside the valid codes 1 to 52. Both must give null instead of a
    // neighbouring entry.
    EXPECT_EQ(FieldInfo(0), nullptr);
    EXPECT_EQ(FieldInfo(53), nullptr);
    // MT takes the game verbs as its values.
    EXPECT_STREQ(KeywordText(GV_RESULT, FieldInfo(PF_MT)->values), "RESULT");
}
