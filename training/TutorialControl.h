#pragma once

// The tutorial panel beside the board: the lesson's text, and the answers
// the lesson offers.
//
// The text scrolls a line at a time with the buttons 5901 and 5902, which
// show only while it does not fit. Answers come in two forms:
//   answer buttons   short captions, stored one by one (QueueTutorialButton,
//                    at most ten) and then laid out in centred rows under
//                    the text area (AddTutorialButton);
//   question lines   a button with an answer text beside it, stacked under
//                    the text at once (AddQuestionButton).
// Every press of either reaches the parent view as UM_COMMAND (2001, the
// button's value). Values are the lesson's own numbers and never serve as
// control ids of the panel, so a value of 1 does not end the dialog nor
// 5901 scroll it.
//
// The view owns the panel, draws it and hands it the mouse events; the
// panel is not registered with the display. The buttons and question texts
// are the panel's own panes (parent the panel, not dialog controls).
//
// Layout (a section of the application INI, "TutorialDlg"): controls 5901
// and 5902 (scroll buttons), 5903 (the text) and 5904 (a heading). Button
// sections "TutorialButton" (answer buttons) and "QButton" (question
// buttons); the text style "TutDescFont" (question texts).

#include "ui/dialogs/Dialog.h"

#include <string>
#include <vector>

class CButton;
class CDlgTextPane;

class CTutorialControl : public CDialog {
public:
    enum : int {
        kScrollUpId = 5901,
        kScrollDownId = 5902,
        kTextId = 5903,
        kHeadingId = 5904,
        kQuestionTextId = 2000,
        kSenderId = 2001,
        // Ids of the panel's own buttons, kept apart from every layout id.
        kFirstAnswerButtonId = 5910,
        kFirstQuestionButtonId = 5920,
    };
    static constexpr int kMaxEntries = 10;
    static constexpr int kMaxCaption = 99;

    struct Entry {
        std::string caption;
        int value = 0;
        int x = 0, y = 0; // offset from the text area's left and bottom edges
    };

    CTutorialControl(CDisplay *display, CPane *parent);
    ~CTutorialControl() override;

    // Builds the layout (null INI: the application INI); 0 when the layout,
    // one of the four controls or the question-button section is missing.
    int Create(CIniFile *ini, const char *section, int id);

    void SetText(const char *text);
    // The heading over the text (the lesson's title).
    void SetHeading(const char *text);
    // Stores one answer button; the number stored afterwards.
    int QueueTutorialButton(const char *caption, int value);
    // Makes the buttons of every stored entry; the number made.
    int AddTutorialButton();
    // Adds a question line; the number of question lines.
    int AddQuestionButton(const char *answer, int value);
    // Deletes the answer buttons on show; the stored entries stay.
    void DeleteTutorialButtons();
    // Deletes every question line.
    void ClearButtons();
    int EntryCount() const { return m_entryCount; }
    void ResetEntryCount() { m_entryCount = 0; }

    void Show(int flag) override;
    int MoveTo(int x, int y) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    void SetAlpha(int alpha) override;

    // ---- what is on show (tests, the views)
    CDlgTextPane *TextPane() const { return m_text; }
    CButton *ScrollUpButton() const { return m_scrollUp; }
    CButton *ScrollDownButton() const { return m_scrollDown; }
    CButton *AnswerButton(int slot) const { return slot >= 0 && slot < kMaxEntries ? m_answerButtons[slot] : nullptr; }
    const Entry &StoredEntry(int slot) const { return m_entries[slot]; }
    const std::vector<CButton *> &QuestionButtons() const { return m_questionButtons; }
    const std::vector<CDlgTextPane *> &QuestionTexts() const { return m_questionTexts; }
    // The text area answer buttons are laid out against.
    DisplayRect TextArea() const { return m_textArea; }

private:
    void ComputeTextArea();
    bool TextFits() const;
    void UpdateScrollButtons();
    // The value of one of the panel's own buttons; false for other ids.
    bool ValueOf(int id, int *value) const;

    CButton *m_answerButtons[kMaxEntries] = {};
    CDlgTextPane *m_text = nullptr;
    CDlgTextPane *m_heading = nullptr;
    CButton *m_scrollUp = nullptr;
    CButton *m_scrollDown = nullptr;
    std::vector<CButton *> m_questionButtons;    // owned
    std::vector<int> m_questionValues;           // beside m_questionButtons
    std::vector<CDlgTextPane *> m_questionTexts; // owned
    int m_questionX = 0, m_questionY = 0, m_questionRight = 0, m_questionBottom = 0;
    CIniFile *m_ini = nullptr;
    DisplayRect m_textArea{};
    int m_entryCount = 0;
    Entry m_entries[kMaxEntries];
};
