/*
 * Holds one protocol message as typed fields and turns it into text and back. m_count tells how
 * many values a field has, zero meaning absent, while the field table behind FieldInfo gives each
 * field its form and capacity, which the setters, getters, Encode and Decode go by. To send, a
 * caller clears the object, sets pduClass, verb and fields, then calls Encode, which writes them
 * in a fixed order. Decode clears the object itself, reads class and verb, and stores the values
 * mostly through the same setters. GetFields, CopyFields and CopyLists then hand them out.
 */
#include "online/protocol/Pdu.h"

#include "online/protocol/CompactPosition.h"
#include "online/protocol/OnlineLog.h"
#include "online/protocol/PduText.h"

#include <algorithm>
#include <cstring>

namespace {

// The order in which Encode writes fields. MT is read but never written.
constexpr PduField kEncodeOrder[] = {
    PF_M,       PF_P,        PF_TC,     PF_AI,        PF_CI,       PF_C,        PF_CM, PF_GI,      PF_Rating,
    PF_T,       PF_UI,       PF_MRIG,   PF_RT,        PF_R,        PF_SOP,      PF_US, PF_Variant, PF_I,
    PF_Result,  PF_UN,       PF_V,      PF_VT,        PF_AN,       PF_UL,       PF_D,  PF_Details, PF_MI,
    PF_TD,      PF_Email,    PF_EC,     PF_A,         PF_RC,       PF_Response, PF_GS, PF_G,       PF_B,
    PF_Squelch, PF_Computer, PF_O,      PF_Adjourned, PF_Required, PF_TI,       PF_TF, PF_TP,      PF_S,
    PF_Index,   PF_EM,       PF_Avatar, PF_PP,        PF_RESULTS,  PF_TR,
};
// Catches a field added to the table but forgotten in the order above, which would otherwise never
// be sent. It compares counts alone, so a field listed twice in place of another would pass.
static_assert(std::size(kEncodeOrder) == kPduFieldCount - 1);

// Text returns a reference, so its answer for a refused request has to outlive the call.
const std::string kEmpty;

// A text can travel between double quotes only when it holds none, and no
// NUL (which would end the line early).
bool Quotable(std::string_view text) { return text.find_first_of(std::string_view("\"\0", 2)) == text.npos; }

} // namespace

// The output cursor of Encode: pieces are copied character by character
// while room remains; a piece that does not fit whole fails the encoding,
// leaving the characters that did fit.
class CPduWriter {
public:
    // Five bytes of the buffer are held back from the text, one of which takes the closing NUL: a
    // buffer of 512 carries at most 507 characters. With a size of five or less there is no room,
    // and the first non-empty piece fails.
    CPduWriter(char *buffer, int size) : m_buffer(buffer), m_room(size - 5)
    {
        if (size > 0)
            m_buffer[0] = 0;
    }

    bool Put(std::string_view piece)
    {
        for (char c : piece) {
            if (m_used >= m_room)
                return false;
            m_buffer[m_used++] = c;
            // Closing the text after every character keeps the buffer a proper string even when a
            // piece breaks off halfway.
            m_buffer[m_used] = 0;
        }
        return true;
    }

private:
    char *m_buffer;
    int m_room;
    int m_used = 0;
};

CPdu::CPdu() { Clear(); }

void CPdu::Clear()
{
    // Only the counts drop to zero. Old values stay in their slots until overwritten, and pduClass
    // and verb are left alone, so a caller who reuses the object sets those two itself.
    std::fill(std::begin(m_count), std::end(m_count), 0);
    m_positionIsText = false;
}

int *CPdu::IntSlots(PduField field)
{
    switch (field) {
    case PF_UI: return m_userIds;
    case PF_RT: return m_ratingTypes;
    case PF_Rating: return m_ratings;
    case PF_T: return m_times;
    case PF_RESULTS: return m_results;
    case PF_TR: return m_tournamentResults;
    // The other fields have a single slot in m_int. A field with more than one number needs an
    // array and a case above, or its second value would land in the next field's slot.
    default: return &m_int[field];
    }
}

// The cast lets both versions share one switch; the other version just works out an address and
// changes nothing.
const int *CPdu::IntSlots(PduField field) const { return const_cast<CPdu *>(this)->IntSlots(field); }

std::string *CPdu::TextSlots(PduField field) { return field == PF_UL ? m_userLabels : &m_text[field]; }

const std::string *CPdu::TextSlots(PduField field) const { return const_cast<CPdu *>(this)->TextSlots(field); }

int CPdu::Int(PduField field, int index) const
{
    const PduFieldInfo *info = FieldInfo(field);
    // The index is checked against the field's capacity, not against m_count, so a 0 does not tell
    // whether the field was present.
    if (!info || index < 0 || index >= info->capacity)
        return 0;
    return IntSlots(field)[index];
}

const std::string &CPdu::Text(PduField field, int index) const
{
    const PduFieldInfo *info = FieldInfo(field);
    // The reference points at the stored string, so a later set of the same field changes what the
    // caller sees.
    if (!info || info->form != FieldForm::Text || index < 0 || index >= info->capacity)
        return kEmpty;
    return TextSlots(field)[index];
}

void CPdu::SetInt(PduField field, int value)
{
    const PduFieldInfo *info = FieldInfo(field);
    // Moves and user labels are kept outside the integer slots; counting one here would announce a
    // value that was never stored.
    if (!info || field == PF_M || field == PF_UL)
        return;
    // A list set this way holds just this value.
    IntSlots(field)[0] = info->form == FieldForm::Flag ? (value != 0) : value;
    m_count[field] = 1;
}

void CPdu::AddInt(PduField field, int value)
{
    const PduFieldInfo *info = FieldInfo(field);
    // Fields with one value must go through SetInt. Labels and moves are shut out because IntSlots
    // has one slot for them, and a second value would overwrite a neighbour.
    if (!info || info->capacity == 1 || field == PF_M || field == PF_UL)
        return;
    // A value beyond the capacity is dropped without a sign to the caller.
    if (m_count[field] < info->capacity)
        IntSlots(field)[m_count[field]++] = value;
}

void CPdu::SetText(PduField field, std::string_view text)
{
    const PduFieldInfo *info = FieldInfo(field);
    if (!info || info->form != FieldForm::Text || info->capacity != 1)
        return;
    // The characters are copied, so the view may point into a buffer that is about to go away.
    m_text[field].assign(text);
    m_count[field] = 1;
}

void CPdu::AddText(PduField field, std::string_view text)
{
    // User labels are the one text list, with two places; a third label is dropped.
    if (field != PF_UL || m_count[PF_UL] >= 2)
        return;
    m_userLabels[m_count[PF_UL]++].assign(text);
}

void CPdu::AddMove(const CoordMove &move)
{
    // Moves past kMaxMoves are dropped. ReadValue relies on this to accept a longer list in a
    // message.
    if (m_count[PF_M] < kMaxMoves)
        m_moves[m_count[PF_M]++] = move;
}

void CPdu::SetPositionText(std::string_view text)
{
    // The text is not parsed: Encode sends it as it stands, and the flag tells it to prefer this
    // text to m_position.
    m_positionText.assign(text);
    m_positionIsText = true;
    m_count[PF_P] = 1;
}

void CPdu::SetPosition(const PositionRecord &record)
{
    m_position = record;
    // Without this reset, Encode would go on sending a text set earlier instead of the new record.
    m_positionIsText = false;
    m_count[PF_P] = 1;
}

void CPdu::SetTimeControl(int base, int increment)
{
    m_timeControl = {base, increment};
    // A -1 in either part means no time control, and the field then counts as absent.
    m_count[PF_TC] = base != -1 && increment != -1 ? 1 : 0;
}

int CPdu::SetFields(std::initializer_list<PduValue> values)
{
    int processed = 0;
    for (const PduValue &v : values) {
        if (processed == kMaxFieldCodes)
            break;
        // Counted before any check, so the result is the number of values looked at, including
        // those skipped for an unknown code or a kind that does not fit.
        ++processed;
        const PduFieldInfo *info = FieldInfo(v.code);
        // These four codes are passed over here though the table knows them.
        if (!info || v.code == PF_EM || v.code == PF_RESULTS || v.code == PF_TR || v.code == PF_Email)
            continue;
        switch (info->form) {
        case FieldForm::Integer:
        case FieldForm::Keyword:
        case FieldForm::Flag:
            if (v.kind != PduValue::kInt)
                break;
            // List fields are appended to and single ones replaced, so a second call without Clear
            // lengthens the lists.
            if (info->capacity > 1)
                AddInt(v.code, v.a);
            else
                SetInt(v.code, v.a);
            break;
        case FieldForm::Text:
            if (v.kind != PduValue::kText)
                break;
            if (v.code == PF_UL)
                AddText(v.code, v.text);
            else
                SetText(v.code, v.text);
            break;
        case FieldForm::TimeControl:
            if (v.kind == PduValue::kTimeControl)
                SetTimeControl(v.a, v.b);
            break;
        case FieldForm::Move:
            if (v.kind == PduValue::kMove)
                AddMove(v.move);
            break;
        case FieldForm::Position:
            if (v.kind == PduValue::kPosition && v.position)
                SetPosition(*v.position);
            break;
        }
    }
    return processed;
}

bool CPdu::CopyOne(const PduTarget &target, int *next) const
{
    const PduFieldInfo *info = FieldInfo(target.code);
    if (!info || !target.dest)
        return false;
    const PduField field = target.code;
    const int count = m_count[field];
    const bool list = info->capacity > 1;
    // `next` remembers how far each list has been handed out. Two targets naming the same list get
    // its first and second value, while a single field gives the same value every time.
    const int index = list ? next[field] : 0;

    if (target.kind == PduTarget::kResults || target.kind == PduTarget::kTournamentResults) {
        const int group = target.kind == PduTarget::kResults ? 4 : 2;
        const PduField wanted = target.kind == PduTarget::kResults ? PF_RESULTS : PF_TR;
        // Results are stored flat, four numbers to a group, or two for tournaments, and only a
        // full group is handed out. With eight numbers held, the second target takes numbers 4 to
        // 7 and a third is refused, as 8 + 4 exceeds 8.
        if (field != wanted || index + group > count)
            return false;
        const int *v = IntSlots(field) + index;
        if (target.kind == PduTarget::kResults) {
            auto *r = static_cast<Results *>(target.dest);
            r->played = v[0];
            r->won = v[1];
            r->lost = v[2];
            r->drawn = v[3];
        } else {
            auto *r = static_cast<TournamentResults *>(target.dest);
            r->played = v[0];
            r->won = v[1];
        }
        next[field] += group;
        return true;
    }
    if (index >= count)
        return false;

    // The target's kind tells what `dest` points at, so each branch compares it with the field's
    // form before the cast; a wrong pairing would write the wrong type into the caller's variable.
    switch (info->form) {
    case FieldForm::Integer:
    case FieldForm::Keyword:
        if (target.kind != PduTarget::kInt)
            return false;
        *static_cast<int *>(target.dest) = IntSlots(field)[index];
        break;
    case FieldForm::Flag:
        if (target.kind == PduTarget::kFlag)
            *static_cast<bool *>(target.dest) = m_int[field] != 0;
        else if (target.kind == PduTarget::kInt)
            *static_cast<int *>(target.dest) = m_int[field] != 0;
        else
            return false;
        break;
    case FieldForm::Text:
        if (target.kind != PduTarget::kText)
            return false;
        *static_cast<std::string *>(target.dest) = TextSlots(field)[index];
        break;
    case FieldForm::TimeControl:
        if (target.kind != PduTarget::kTimeControl)
            return false;
        *static_cast<TimeControl *>(target.dest) = m_timeControl;
        break;
    case FieldForm::Move:
        if (target.kind != PduTarget::kMove)
            return false;
        *static_cast<CoordMove *>(target.dest) = m_moves[index];
        break;
    case FieldForm::Position:
        if (target.kind != PduTarget::kPosition)
            return false;
        *static_cast<PositionRecord *>(target.dest) = m_position;
        break;
    }
    // Moved on only after a successful copy, so a refused target does not use up a value.
    if (list)
        ++next[field];
    return true;
}

bool CPdu::GetFields(std::initializer_list<PduTarget> targets) const
{
    int next[kSlots] = {};
    int n = 0;
    for (const PduTarget &t : targets) {
        if (n++ == kMaxFieldCodes)
            break;
        // Stops at the first target that cannot be filled. Those before it are already written, so
        // on false the destinations may be a mix of new and old values.
        if (!CopyOne(t, next))
            return false;
    }
    return true;
}

void CPdu::CopyFields(std::initializer_list<PduTarget> targets) const
{
    int next[kSlots] = {};
    int n = 0;
    for (const PduTarget &t : targets) {
        if (n++ == kMaxFieldCodes)
            break;
        // A missing field is ignored and its destination keeps its value, so callers can put
        // defaults there beforehand.
        CopyOne(t, next);
    }
}

int CPdu::CopyLists(PduField field, int *destination) const
{
    if (field != PF_RT && field != PF_Rating)
        return 0;
    // At most six values are written, so `destination` needs room for six. The entries past the
    // returned count are not touched.
    int n = std::min(m_count[field], 6);
    std::copy_n(IntSlots(field), n, destination);
    return n;
}

int CPdu::CopyLists(PduField field, Results *destination) const
{
    if (field != PF_RESULTS)
        return 0;
    // Whole groups of four are counted and a remainder is ignored: ten numbers give two records.
    int n = std::min(m_count[field] / 4, 6);
    for (int i = 0; i < n; ++i) {
        const int *v = m_results + i * 4;
        destination[i].played = v[0];
        destination[i].won = v[1];
        destination[i].lost = v[2];
        destination[i].drawn = v[3];
    }
    return n;
}

int CPdu::CopyLists(PduField field, TournamentResults *destination) const
{
    if (field != PF_TR)
        return 0;
    // The same with pairs: five numbers give two records.
    int n = std::min(m_count[field] / 2, 6);
    for (int i = 0; i < n; ++i) {
        destination[i].played = m_tournamentResults[i * 2];
        destination[i].won = m_tournamentResults[i * 2 + 1];
    }
    return n;
}

// ---- Encode ---------------------------------------------------------------

bool CPdu::Encode(char *buffer, int size) const
{
    if (!buffer || size <= 0)
        return false;
    CPduWriter writer(buffer, size);
    // On failure the buffer may hold the beginning of a message, properly closed but incomplete,
    // so the result must be checked before the text is used.
    if (EncodeFields(writer))
        return true;
    OnlineLog("<!>Pdu encode error\n");
    return false;
}

bool CPdu::EncodeFields(CPduWriter &writer) const
{
    const char *classWord = KeywordText(pduClass, kClassWords);
    if (!classWord || !writer.Put(classWord))
        return false;
    // Class PC_D has no verb; DecodeFields makes the same exception.
    if (pduClass != PC_D) {
        const char *verbWord = KeywordText(verb, VerbTableFor(pduClass));
        if (!verbWord || !writer.Put(" ") || !writer.Put(verbWord))
            return false;
    }

    std::string piece;
    for (PduField field : kEncodeOrder) {
        const PduFieldInfo &info = *FieldInfo(field);
        const int count = m_count[field];
        // Each value of a list goes out under its own key, so two labels become two key=value
        // pairs, which ReadValue appends again in the same order.
        for (int i = 0; i < count && i < info.capacity; ++i) {
            std::string value;
            switch (info.form) {
            case FieldForm::Integer: value = std::to_string(IntSlots(field)[i]); break;
            case FieldForm::Flag: value = m_int[field] ? "1" : "0"; break;
            case FieldForm::Keyword: {
                const char *word = KeywordText(IntSlots(field)[i], info.values);
                // A number without a word in the field's table fails the whole message, since it
                // has no text form.
                if (!word)
                    return false;
                value = word;
                break;
            }
            case FieldForm::Text: {
                const std::string &text = TextSlots(field)[i];
                if (!Quotable(text))
                    return false;
                value = '"' + text + '"';
                break;
            }
            case FieldForm::Move: {
                // Only a well-formed move goes out as it is, without quotes.
                CoordMove checked;
                // Reading stops after five characters, enough for "e7e8q", so the stored move
                // needs no NUL behind the fifth. The parsed copy is what gets sent.
                if (!ParseCoordMove(std::string_view(m_moves[i].text, strnlen(m_moves[i].text, 5)), &checked))
                    return false;
                value = checked.text;
                break;
            }
            case FieldForm::Position: {
                std::string text = m_positionText;
                if (!m_positionIsText) {
                    // A record is turned into FEN through CCompactPosition, while a position given
                    // as text skips that step.
                    CCompactPosition position;
                    position.FromRecord(m_position);
                    text = position.ToFen();
                }
                if (!Quotable(text))
                    return false;
                value = '"' + text + '"';
                break;
            }
            case FieldForm::TimeControl:
                // SetTimeControl never counts a control with base -1, but ReadValue counts
                // whatever it stores, so a decoded one without a base is left out here.
                if (m_timeControl.base == -1)
                    continue;
                // The text carries the base in units of 6000 and the increment in units of 100:
                // 18000 and 200 become "3 2". The division is whole, so a base of 9000 goes out as
                // 1.
                value = '"' + std::to_string(m_timeControl.base / 6000) + ' ' +
                        std::to_string(m_timeControl.increment / 100) + '"';
                break;
            }
            piece = ' ';
            piece += info.key;
            piece += '=';
            piece += value;
            if (!writer.Put(piece))
                return false;
        }
    }
    return true;
}

// ---- Decode ---------------------------------------------------------------

int CPdu::Decode(const char *text)
{
    Clear();
    // A null text is read as an empty one. After an error, the fields read before it remain
    // stored.
    int error = DecodeFields(text ? text : "");
    if (error != kPduDecoded)
        OnlineLog("<!>Pdu decode error\n");
    return error;
}

int CPdu::DecodeFields(const char *c)
{
    int code = 0;
    // Without a class word the message is taken as PC_G and the same word is tried as the verb.
    // This needs LookupKeyword to leave the cursor in place when it finds nothing.
    pduClass = LookupKeyword(&c, &code, kClassWords) ? code : PC_G;
    verb = 0;
    if (pduClass != PC_D) {
        if (!LookupKeyword(&c, &code, VerbTableFor(pduClass)))
            return kPduBadVerb;
        verb = code;
    }

    // The short form, with '=' right behind the verb, is accepted for the first field only; the
    // flag falls as soon as any field is met, known or not.
    bool first = true;
    while (*c) {
        PduField field;
        if (first && *c == '=') {
            // "G M=e2e4": the verb names the first field.
            if (pduClass == PC_D)
                return kPduBadVerb;
            if (verb == GV_V)
                field = PF_V;
            else if (verb == GV_M)
                field = PF_M;
            else if (verb == GV_R)
                field = PF_R;
            else
                return kPduBadVerb;
        } else if (LookupKeyword(&c, &code, kFieldKeys)) {
            field = PduField(code);
            if (*c != '=')
                return kPduFieldSyntax;
        } else {
            // A field we do not know is passed over when its form is simple.
            if (!ParseIdentifier(&c) || *c != '=')
                return kPduFieldSyntax;
            ++c;
            SkipSeparators(&c);
            if (!ParseIdentifier(&c) && !ParseIntToken(&c) && !ParseQuotedToken(&c))
                return kPduFieldSyntax;
            first = false;
            continue;
        }
        first = false;
        ++c; // '='
        SkipSeparators(&c);
        // The first bad value ends the decoding; nothing behind it is read.
        int error = ReadValue(&c, field);
        if (error != kPduDecoded)
            return error;
    }
    return kPduDecoded;
}

int CPdu::ReadValue(const char **cursor, PduField field)
{
    const PduFieldInfo &info = *FieldInfo(field);
    const bool list = info.capacity > 1;
    // A full list takes no more values, except that moves beyond the tenth
    // are read and dropped.
    if (list && field != PF_M && m_count[field] >= info.capacity)
        return kPduFieldSyntax;

    // The span points into the text being decoded, so whatever is kept from it has to be copied,
    // as the text setters do.
    std::string_view span;
    switch (info.form) {
    case FieldForm::Integer:
    case FieldForm::Flag: {
        int value = 0;
        if (!ParseInt(cursor, &value))
            return kPduBadInteger;
        if (list)
            AddInt(field, value);
        else
            SetInt(field, value);
        return kPduDecoded;
    }
    case FieldForm::Keyword: {
        int value = 0;
        if (!LookupKeyword(cursor, &value, info.values))
            return kPduBadKeyword;
        if (list)
            AddInt(field, value);
        else
            SetInt(field, value);
        return kPduDecoded;
    }
    case FieldForm::Text:
        if (!ParseQuotedSpan(cursor, &span))
            return kPduBadText;
        if (list)
            AddText(field, span);
        else
            SetText(field, span);
        return kPduDecoded;
    case FieldForm::Move: {
        CoordMove move;
        // The two steps fail alike: a missing word and a word that is no move both give
        // kPduBadValue, and nothing is added to the list.
        if (!ParseIdentifierSpan(cursor, &span) || !ParseCoordMove(span, &move))
            return kPduBadValue;
        AddMove(move);
        return kPduDecoded;
    }
    case FieldForm::Position: {
        PositionRecord record;
        if (!ParseQuotedSpan(cursor, &span) || !ParsePosition(span, &record))
            return kPduBadValue;
        SetPosition(record);
        return kPduDecoded;
    }
    case FieldForm::TimeControl: {
        int base = 0, increment = 0;
        if (!ParseQuotedSpan(cursor, &span) || !ParseTimeControl(span, &base, &increment))
            return kPduBadValue;
        // Stored directly because SetTimeControl would count a control with -1 as absent, and a
        // reader could not tell it from a field that was never sent.
        m_timeControl = {base, increment};
        m_count[PF_TC] = 1; // present even when empty ("no time control")
        return kPduDecoded;
    }
    }
    return kPduFieldSyntax;
}
