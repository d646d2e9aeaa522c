#pragma once

// A number field with up and down buttons (dialog Type "Spin").
//
// The buttons step the value by `step` within [min, max] (no range when min
// equals max) and tell the parent UM_COMMAND (id, value). Typing is free
// while the field has the focus (a half-typed "-" or "1" of "15" is left
// alone); the number is checked on Enter and when the field loses the
// focus: a valid number in range becomes the value and is told to the
// parent, anything else brings a message box and the minimum (or, for an
// owner that checks the fields itself, stays as typed). An empty field
// has no value (IsEmpty).
//
// Section keys: W, H (both needed), Vertical (1: the buttons stacked at the
// right; 0: down at the left, up at the right), BtnUp (AccScrollUp), BtnDn
// (AccScrollDn), EditText (the field's section, default "EditTest").

#include "display/StringIds.h"
#include "ui/Pane.h"

#include <string>

class CButton;
class CEditPane;

class CSpin : public CPane {
public:
    static constexpr int kUpId = 16001;
    static constexpr int kDownId = 16000;
    // String-table entries of the two complaints.
    static constexpr int kNotANumberText = IDS_SPIN_NOTANUMBER;
    static constexpr int kOutOfRangeText = IDS_SPIN_OUTOFRANGE;

    explicit CSpin(CDisplay *display);
    ~CSpin() override;

    void SetLayer(int layer) override;
    int SetFocused(int flag) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    void SetAlpha(int alpha) override;

    // 1, or 0 (after an error block, except for a missing size).
    int Create(CIniFile *ini, int id, const char *section);
    void SetRange(float min, float max);
    // Shows the value (nothing when it lies outside a range); posts nothing.
    void SetValue(float value);
    // The field read as a number; -1 for an empty field (see IsEmpty).
    float GetValue() const;
    bool IsEmpty() const;
    void SetStep(float step) { m_step = step; }
    void SetIntegerMode(int flag) { m_integer = flag; }
    void SetFormat(const char *format) { m_format = format && *format ? format : "%f"; }
    // Checks the typed text (Enter, focus lost): 1 when it was taken.
    int Validate();
    // With the flag the owner judges what was typed (and names the field
    // when it refuses it): a number in range is still taken, anything else
    // stays in the field as typed, without a message.
    void SetOwnerChecks(int flag) { m_ownerChecks = flag; }

    float Value() const { return m_value; }
    float Min() const { return m_min; }
    float Max() const { return m_max; }
    CEditPane *Field() const { return m_edit; }
    CButton *UpButton() const { return m_up; }
    CButton *DownButton() const { return m_down; }

    // "%g"/"%f" (with an optional precision) in a text from the string
    // table, filled with the two numbers; any other '%' stays as it is.
    static std::string FormatRange(const char *pattern, double first, double second);

private:
    bool InRange(float value) const { return m_min == m_max || (value >= m_min && value <= m_max); }
    void Step(int up);

    CEditPane *m_edit = nullptr; // owned
    CButton *m_up = nullptr;     // owned
    CButton *m_down = nullptr;   // owned
    float m_value = 0, m_min = 0, m_max = 0, m_step = 1.0f;
    int m_integer = 1;
    int m_ownerChecks = 0;
    std::string m_format = "%f";
    std::string m_shownText; // the text last shown by SetValue
};
