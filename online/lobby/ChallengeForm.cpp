/*
 * Reads and checks time-control fields and sets up the number fields and combo boxes of the forms.
 * CheckTimeControl returns both parsed numbers together with either valid set or an error text.
 */
#include "online/lobby/ChallengeForm.h"

#include "display/StringIds.h"
#include "online/lobby/LobbyText.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"

namespace {

// An empty field is rewritten, so the user sees the value that is checked; a missing field counts
// as "0".
std::string FieldOrZero(CEditPane *field)
{
    if (!field)
        return "0";
    if (field->GetText().empty())
        field->SetText("0");
    return field->GetText();
}

} // namespace

TimeControlCheck CheckTimeControl(CEditPane *minutesField, CEditPane *incrementField)
{
    TimeControlCheck check;
    const std::string minutes = FieldOrZero(minutesField);
    const std::string increment = FieldOrZero(incrementField);
    check.minutes = FieldNumber(minutes);
    check.increment = FieldNumber(increment);
    // Zero minutes with increment 5 fails, as the least is then 1, while 0 and 0 passes. Minutes
    // are checked first, so their message wins when both are wrong.
    const int least = check.increment != 0 ? 1 : 0;
    if (!AllDigits(minutes) || check.minutes > 300 || check.minutes < least) {
        check.error = FormatEntry(IDS_ONLINE_MINUTESRANGE, "The minutes must be a number from %d to %d.", least, 300);
        return check;
    }
    if (!AllDigits(increment) || check.increment > 99) {
        check.error =
            FormatEntry(IDS_ONLINE_INCREMENTRANGE, "The seconds added per move must be a number from %d to %d.", 0, 99);
        return check;
    }
    check.valid = true;
    return check;
}

void MakeNumberField(CEditPane *field, int maxLength)
{
    if (!field)
        return;
    field->SetAllowedChars(kDigits);
    field->SetMaxLength(maxLength);
}

void FillCombo(CDisplay *display, CComboBox *combo, int firstKey, const int *entries, int count, int selected)
{
    if (!combo)
        return;
    combo->Clear();
    for (int i = 0; i < count; ++i) {
        CListRow *row = combo->GetRow(i, 1);
        // A skipped row does not shift the others: entries[2] keeps key firstKey + 2.
        if (!row)
            continue;
        row->SetKey(firstKey + i);
        SetRowText(display, row, 0, StringEntry(entries[i]), 0xFFFFFF, "ButtonFont", combo->ColumnWidth(0),
                   combo->RowHeight());
    }
    combo->SetSelectedKey(selected);
    combo->Open(0);
    combo->LayoutRows();
}
