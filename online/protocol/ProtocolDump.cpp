/*
 * Turns protocol records into indented "label = value" lines appended to one growing string.
 * DumpAggregate asks the record for its type, writes the head line, casts to the matching struct
 * and hands its fields to the Write functions. Those decide whether a value deserves a line, and
 * enumerations such as the rating type are first turned into names through the keyword tables.
 * Output collects across calls until ClearOutput, and the indent is read at the time of writing,
 * so SetIndent affects later lines only.
 */
#include "online/protocol/ProtocolDump.h"

#include <string>

namespace {

// Gives the rest of the head line for a record type, semicolon and line end included, or null for
// a value outside AggregateType.
const char *TypeLine(int type)
{
    switch (type) {
    case AT_GameState: return "GameState;\n";
    case AT_Advertisement: return "Advertisement;\n";
    case AT_Challenge: return "Challenge;\n";
    case AT_UserData: return "UserData;\n";
    case AT_UserExtendedData: return "UserExtendedData;\n";
    case AT_GameData: return "GameData;\n";
    case AT_UserCriteria: return "UserCriteria;\n";
    case AT_GameCriteria: return "GameCriteria;\n";
    case AT_ActionResponse: return "ActionResponse;\n";
    case AT_TournamentData: return "TournamentData;\n";
    case AT_StringMessage: return "StringMessage;\n";
    case AT_ChatMessage: return "ChatMessage;\n";
    case AT_PatchData: return "PatchData;\n";
    case AT_Results: return "Results;\n";
    case AT_TournamentResults: return "TournamentResults;\n";
    default: return nullptr;
    }
}

} // namespace

// Appends one whole field line once the caller has decided that the value is worth one. Values are
// copied as they are, so a text holding a line feed spreads over several log lines, the later ones
// without indent.
void CProtocolDump::Line(std::string_view label, std::string_view value)
{
    m_output += m_indent;
    m_output += label;
    m_output += " = ";
    m_output += value;
    m_output += '\n';
}

// Ids follow the integer rule: -1 drops the line, while an id of 0 is printed.
void CProtocolDump::WriteId(int value, const char *label) { WriteInt(value, label); }

void CProtocolDump::WriteInt(int value, const char *label)
{
    // -1 marks a number that was not set, so 0 is a real value here: won = 0 gets its line, won =
    // -1 gets none.
    if (value != -1)
        Line(label, std::to_string(value));
}

void CProtocolDump::WriteText(const std::string &value, const char *label)
{
    if (!value.empty())
        Line(label, value);
}

void CProtocolDump::WriteFlag(bool value, const char *label)
{
    // No "false" line is ever written; a flag missing from the log was false.
    if (value)
        Line(label, "true");
}

void CProtocolDump::WriteEnum(int value, KeywordTable table, const char *label)
{
    // In the enumerations sent here 0 means unspecified or none.
    if (value == 0)
        return;
    const char *name = KeywordName(value, table);
    // A code the table lacks, such as rating type 9, is still logged, so an unexpected value from
    // the server stays visible. The test also keeps a null name from being made into a
    // string_view, which is not allowed.
    Line(label, name ? name : "???");
}

// The eight wrappers from here to WriteGameStatus differ in the table they pass. The right one
// matters because codes overlap: 1 is RT_Bullet as a rating type but US_Playing as a user status,
// so a wrong table would print a believable but false name.
void CProtocolDump::WriteErrorCode(int value, const char *label) { WriteEnum(value, kErrorCodeWords, label); }
void CProtocolDump::WriteUserStatus(int value, const char *label) { WriteEnum(value, kUserStatusWords, label); }
void CProtocolDump::WriteRatingType(int value, const char *label) { WriteEnum(value, kRatingTypeWords, label); }
void CProtocolDump::WriteVariant(int value, const char *label) { WriteEnum(value, kVariantWords, label); }
void CProtocolDump::WriteMyRoleInGame(int value, const char *label) { WriteEnum(value, kRoleWords, label); }
void CProtocolDump::WriteAction(int value, const char *label) { WriteEnum(value, kActionWords, label); }
void CProtocolDump::WriteResponse(int value, const char *label) { WriteEnum(value, kResponseWords, label); }
void CProtocolDump::WriteGameStatus(int value, const char *label) { WriteEnum(value, kGameStatusWords, label); }

void CProtocolDump::WriteTournamentFlags(int value, const char *label)
{
    // Written even for 0, because 0 is a named value here; WriteEnum would drop it.
    Line(label, value == TF_SingleElimination ? "TF_SingleElimination" : "???");
}

void CProtocolDump::WriteTimeControl(const TimeControl &value, const char *label)
{
    // Both halves must be -1 for the line to be left out; {0,0} counts as set and is printed.
    if (value.base == -1 && value.increment == -1)
        return;
    // Minutes and seconds when there is a base time, the raw numbers otherwise.
    int a = value.base, b = value.increment;
    // Base 30000 and increment 300, in hundredths of a second, give {5,3}. The divisions cut off,
    // so a base of 9000 shows as 1 minute. With base 0 the increment stays in hundredths: 0 and
    // 300 give {0,300}.
    if (value.base > 0) {
        a = value.base / 6000;
        b = value.increment / 100;
    }
    Line(label, "{" + std::to_string(a) + "," + std::to_string(b) + "}");
}

void CProtocolDump::WriteRatingRange(const RatingRange &value, const char *label)
{
    // One bound of -1 does not hide the line: a low of 1200 without a high prints as {1200,-1}.
    if (value.low == -1 && value.high == -1)
        return;
    Line(label, "{" + std::to_string(value.low) + "," + std::to_string(value.high) + "}");
}

void CProtocolDump::WriteCriteriaMask(int value, const char *label)
{
    if (value == 0)
        return;
    m_output += m_indent;
    m_output += label;
    // No blank after the equals sign, since the first name brings its own.
    m_output += " =";
    bool first = true;
    for (const Keyword &bit : kCriteriaBits) {
        // Bits without a table entry leave no trace, so a mask of just 0x8000 ends right after the
        // equals sign.
        if (!(value & bit.code))
            continue;
        // A mask of 0x101 holds bits 0x1 and 0x100 and prints their two names joined by "+", in
        // table order.
        m_output += first ? " " : "+";
        m_output += bit.name;
        first = false;
    }
    m_output += '\n';
}

// Writes fields without a head line, so the caller has to announce the block, as DumpAggregate
// does with "results[] =;".
void CProtocolDump::DumpResults(const Results &r)
{
    WriteRatingType(r.rtype, "rtype");
    WriteInt(r.played, "played");
    WriteInt(r.won, "won");
    WriteInt(r.lost, "lost");
    WriteInt(r.drawn, "drawn");
}

void CProtocolDump::DumpTournamentResults(const TournamentResults &r)
{
    WriteRatingType(r.rtype, "rtype");
    WriteInt(r.played, "played");
    WriteInt(r.won, "won");
}

void CProtocolDump::DumpAggregate(const Aggregate &record)
{
    // The type comes from the AggregateOf base of the record, and the static_casts below rest on
    // it alone. Each case label must therefore stay paired with the struct it casts to; nothing
    // checks the cast at run time.
    const int type = record.GetType();
    const char *head = TypeLine(type);
    Raw("AggregateType is ");
    if (!head) {
        Raw("???\n");
        return;
    }
    Raw(head);

    switch (type) {
    // Within a case, the order of the calls is the order of the log lines.
    case AT_Advertisement: {
        auto &r = static_cast<const Advertisement &>(record);
        WriteId(r.aid, "aid");
        WriteId(r.uid, "uid");
        WriteText(r.uname, "uname");
        WriteInt(r.rating_advertiser, "rating_advertiser");
        WriteVariant(r.variant, "variant");
        WriteTimeControl(r.tcontrol, "tcontrol");
        WriteMyRoleInGame(r.mrig, "mrig");
        WriteRatingType(r.rtype, "rtype");
        WriteRatingRange(r.rrange, "rrange");
        WriteCriteriaMask(r.cmask, "cmask");
        break;
    }
    case AT_Challenge: {
        auto &r = static_cast<const Challenge &>(record);
        WriteId(r.cid, "cid");
        WriteText(r.uname, "uname");
        WriteId(r.uid, "uid");
        WriteInt(r.rating_challenger, "rating_challenger");
        WriteText(r.uname_opponent, "uname_opponent");
        WriteId(r.uid_opponent, "uid_opponent");
        WriteVariant(r.variant, "variant");
        WriteTimeControl(r.tcontrol, "tcontrol");
        WriteMyRoleInGame(r.mrig, "mrig");
        WriteRatingType(r.rtype, "rtype");
        WriteCriteriaMask(r.cmask, "cmask");
        break;
    }
    case AT_UserData: {
        auto &r = static_cast<const UserData &>(record);
        WriteId(r.uid, "uid");
        WriteText(r.uname, "uname");
        WriteUserStatus(r.ustatus, "ustatus");
        WriteText(r.ulabel, "ulabel");
        WriteRatingType(r.rtype, "rtype");
        WriteInt(r.rating, "rating");
        WriteText(r.avatar, "avatar");
        WriteFlag(r.online, "online");
        WriteFlag(r.adjourned, "adjourned");
        WriteFlag(r.guest, "guest");
        WriteFlag(r.buddy, "buddy");
        WriteFlag(r.squelch, "squelch");
        WriteFlag(r.computer, "computer");
        break;
    }
    case AT_UserExtendedData: {
        auto &r = static_cast<const UserExtendedData &>(record);
        WriteText(r.pprofile, "pprofile");
        WriteText(r.avatar, "avatar");
        Raw(m_indent + "{\n");
        // Counting stops at the first rtype of 0, so rtypes of 1, 0, 3 log one entry.
        const int used = r.EntriesInUse();
        for (int i = 0; i < used; ++i) {
            // The comma line stands between entries: three entries have two of them, and a profile
            // without entries prints just the braces.
            if (i > 0)
                Raw(m_indent + ",\n");
            WriteRatingType(r.rtypes[i], "rtypes[]");
            // Ratings start at 0 in this record, not -1, so an entry whose rating was never filled
            // in still prints 0.
            WriteInt(r.ratings[i], "ratings[]");
            Raw(m_indent + "results[] =;\n");
            DumpResults(r.results[i]);
            Raw(m_indent + "tournament_results[] =;\n");
            DumpTournamentResults(r.tresults[i]);
        }
        Raw(m_indent + "}\n");
        break;
    }
    case AT_GameData: {
        auto &r = static_cast<const GameData &>(record);
        WriteId(r.gid, "gid");
        WriteVariant(r.variant, "variant");
        WriteTimeControl(r.tcontrol, "tcontrol");
        WriteMyRoleInGame(r.mrig, "mrig");
        WriteRatingType(r.rtype, "rtype");
        WriteId(r.uid_white, "uid_white");
        WriteId(r.uid_black, "uid_black");
        WriteText(r.ulabel_white, "ulabel_white");
        WriteText(r.ulabel_black, "ulabel_black");
        WriteGameStatus(r.gstatus, "gstatus");
        WriteText(r.result, "result");
        WriteCriteriaMask(r.cmask, "cmask");
        break;
    }
    case AT_UserCriteria: {
        auto &r = static_cast<const UserCriteria &>(record);
        WriteId(r.uid, "uid");
        WriteText(r.uname, "uname");
        WriteUserStatus(r.ustatus, "ustatus");
        WriteRatingType(r.rtype, "rtype");
        WriteRatingRange(r.rrange, "rrange");
        WriteId(r.gid_observing, "gid_observing");
        WriteCriteriaMask(r.cmask, "cmask");
        break;
    }
    case AT_GameCriteria: {
        auto &r = static_cast<const GameCriteria &>(record);
        WriteId(r.gid, "gid");
        WriteGameStatus(r.gs, "gs");
        WriteVariant(r.variant, "variant");
        WriteTimeControl(r.tcontrol, "tcontrol");
        WriteMyRoleInGame(r.mrig, "mrig");
        WriteRatingType(r.rtype, "rtype");
        WriteRatingRange(r.rrange, "rrange");
        WriteText(r.uname, "uname");
        WriteId(r.uid, "uid");
        WriteCriteriaMask(r.cmask, "cmask");
        break;
    }
    case AT_ActionResponse: {
        auto &r = static_cast<const ActionResponse &>(record);
        // Both codes start at 0 and the ids at -1, so the log shows just the parts this answer has
        // filled in.
        WriteAction(r.action, "action");
        WriteResponse(r.response, "response");
        WriteText(r.uname, "uname");
        WriteId(r.uid, "uid");
        WriteId(r.gid, "gid");
        WriteId(r.cid, "cid");
        WriteId(r.aid, "aid");
        WriteId(r.tid, "tid");
        WriteText(r.information, "information");
        break;
    }
    case AT_TournamentData: {
        auto &r = static_cast<const TournamentData &>(record);
        WriteId(r.tid, "tid");
        // This line appears even for a freshly reset tournament, whose tid of -1 is left out.
        WriteTournamentFlags(r.tflags, "tflags");
        WriteText(r.tdescription, "tdescription");
        WriteRatingType(r.rtype, "rtype");
        WriteRatingRange(r.rrange, "rrange");
        WriteCriteriaMask(r.cmask, "cmask");
        WriteTimeControl(r.tcontrol, "tcontrol");
        WriteVariant(r.variant, "variant");
        WriteInt(r.tplayers, "tplayers");
        break;
    }
    case AT_StringMessage: WriteText(static_cast<const StringMessage &>(record).s, "s"); break;
    case AT_ChatMessage: {
        auto &r = static_cast<const ChatMessage &>(record);
        // Chat takes one line holding all three parts, empty ones too, so its layout stays fixed.
        Raw(m_indent + "from=" + r.from + " to=" + r.to + " msg=" + r.msg + "\n");
        break;
    }
    case AT_PatchData: {
        auto &r = static_cast<const PatchData &>(record);
        // index, count and size start at 0 in this record, so they are printed even when nothing
        // has set them.
        WriteInt(r.index, "index");
        WriteInt(r.count, "count");
        WriteText(r.version, "version");
        WriteText(r.vtag, "vtag");
        WriteText(r.aname, "aname");
        WriteText(r.information, "information");
        WriteFlag(r.required, "required");
        WriteInt(r.size, "size");
        WriteText(r.download, "download");
        WriteText(r.details, "details");
        break;
    }
    // AT_Results and AT_TournamentResults would also end here with their head line alone; their
    // fields are written by DumpResults and DumpTournamentResults.
    default: break; // GameState: the head line says enough
    }
}
