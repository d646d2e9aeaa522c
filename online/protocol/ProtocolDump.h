#pragma once

// The text form of protocol records for the debug log.
//
// Each record is written as a head line naming its type and one line per
// field that is set, labelled with the field's name: integers and ids are
// left out when -1, texts when empty, flags when false, enumerations when 0
// (values are written by their enumerator names). Every field line begins
// with the indent.
//
//     AggregateType is UserData;
//     <indent>uid = 42
//     <indent>uname = anna
//     <indent>online = true

#include "online/protocol/PduKeywords.h"
#include "online/protocol/ProtocolRecords.h"

#include <string>
#include <string_view>

class CProtocolDump {
public:
    explicit CProtocolDump(std::string indent = {}) : m_indent(std::move(indent)) {}

    void SetIndent(std::string indent) { m_indent = std::move(indent); }
    const std::string &Output() const { return m_output; }
    void ClearOutput() { m_output.clear(); }

    // The head line and the field lines of one record.
    void DumpAggregate(const Aggregate &record);
    void DumpResults(const Results &results);
    void DumpTournamentResults(const TournamentResults &results);

    void WriteId(int value, const char *label = "ID");
    void WriteInt(int value, const char *label);
    void WriteText(const std::string &value, const char *label);
    void WriteFlag(bool value, const char *label);
    void WriteTimeControl(const TimeControl &value, const char *label = "TimeControl");
    void WriteRatingRange(const RatingRange &value, const char *label = "RatingRange");
    void WriteCriteriaMask(int value, const char *label = "CriteriaMask");
    void WriteErrorCode(int value, const char *label = "ErrorCode");
    void WriteUserStatus(int value, const char *label = "UserStatus");
    void WriteRatingType(int value, const char *label = "RatingType");
    void WriteVariant(int value, const char *label = "Variant");
    void WriteMyRoleInGame(int value, const char *label = "MyRoleInGame");
    void WriteAction(int value, const char *label = "Action");
    void WriteResponse(int value, const char *label = "Response");
    void WriteGameStatus(int value, const char *label = "GameStatus");
    void WriteTournamentFlags(int value, const char *label = "TournamentFlags");

private:
    void WriteEnum(int value, KeywordTable table, const char *label);
    void Line(std::string_view label, std::string_view value);
    void Raw(std::string_view text) { m_output += text; }

    std::string m_indent;
    std::string m_output;
};
