#pragma once

// The text-entry field (dialog Type "Edit"; the field of spins, chat,
// login, file names and searches).
//
// It keeps a blinking caret, filters typed characters (a maximum length, a
// set of allowed and a set of forbidden characters; a refused character
// beeps), can hide its text behind asterisks, can be read-only (typed
// characters then go to the parent, through the queue; Enter, Tab and
// Escape go on to the dialog as from any field), and selects text with a
// mouse drag (typing replaces the selection; Ctrl+A selects the whole
// text). A prompt or a suggested text is selected whole until the first
// key replaces it (SetPrompt, SetSuggestion). The Format of its style
// picks the layout:
//   (none)                    one line
//   DT_HSCROLL                one line scrolled sideways to the caret
//   DT_WORDBREAK DT_VSCROLL   wrapped lines scrolled up and down
//   DT_WORDBREAK              wrapped lines, limited to what fits
// Line breaks made by wrapping live only in the line starts: GetText gives
// back exactly what was typed.
//
// The parent hears UM_CHANGED (id, 0) after each edit, UM_FOCUS (id, 1 or 0)
// and UM_SCROLLED (id, first line). Enter, Tab and Escape are left to the
// dialog unless SetEnterHandled / SetTabEscHandled say otherwise; the keys
// the field has no use for (Up and Down in a one-line field, Page Up and
// Page Down) are taken and ignored unless SetPagingKeysHandled (0) leaves
// them to the dialog too. A key that moves the caret ends a selection.
//
// Layout section: Text (initial text), Style (default EditText), MaxLength,
// BorderColor; the style: Color, Font, Format, BgColor, ShowBackground,
// HLBgColor (selection box), HLFgColor, CursorColor.

#include "ui/TextPane.h"

#include <string>
#include <vector>

class CEditPane : public CTextPane {
public:
    enum LayoutMode : int { kSingleLine = 0, kScrolledLine = 1, kScrolledLines = 2, kLimitedLines = 3 };
    // Ctrl+V as a typed character: the field leaves it to its owner, which may paste.
    static constexpr int kPasteCharacter = 22;

    CEditPane(CDisplay *display, int left, int top, int right, int bottom, int layer, int id);
    ~CEditPane() override;

    int SetFocused(int flag) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    int OnLButtonUp(PanePoint point) override;
    int OnLButtonDown(PanePoint point) override;
    int OnMouseMove(PanePoint point) override;

    virtual int OnKeyDown(int virtualKey);
    virtual void OnTimer();
    // What is shown (asterisks in password mode); empty while a prompt is shown.
    virtual const std::string &GetText() const { return m_offer == kPrompt ? kNoText : m_text; }
    // Replaces the text (cut to the maximum length), caret at 0; posts
    // nothing. In password mode the text becomes the hidden text.
    virtual void SetText(const char *text);
    virtual void InsertChar(char ch);
    // Removes n characters at pos (nothing when the range is outside).
    virtual void DeleteChars(int pos, int n);
    virtual void SetReadOnly(int flag);
    virtual int IsReadOnly() const { return m_readOnly; }
    virtual void SetMaxLength(int n) { m_maxLength = n; }
    virtual void SetAllowedChars(const char *chars) { m_allowed = chars ? chars : ""; }
    virtual void SetForbiddenChars(const char *chars) { m_forbidden = chars ? chars : ""; }
    virtual void SetModified(int flag) { m_modified = flag; }
    virtual int IsModified() const { return m_modified; }
    // What was typed, in password mode.
    virtual const std::string &GetHiddenText() const { return m_hidden; }
    virtual void SetPasswordMode(int flag);

    // A text offered in place of what the player types ("Enter name"): it
    // is not the field's content, it is selected whenever the field takes
    // the focus or is clicked, and the first key replaces it.
    void SetPrompt(const char *text);
    // A text offered as the content ("Chapter 2"): selected the same way,
    // so typing replaces it, while GetText gives it as it is.
    void SetSuggestion(const char *text);
    bool ShowsPrompt() const { return m_offer == kPrompt; }
    // The whole text becomes the selection (Ctrl+A).
    void SelectAll();
    // The characters from `start` to `end` become the selection, the caret
    // after them: typing replaces them.
    void Select(int start, int end);

    // Builds the field from its section; 0 when the text could not be made.
    int LoadFromIni(const char *section, CIniFile *ini);
    // Handles a typed character; nonzero when handled.
    int OnChar(int character);
    void ClearText();
    void MoveCaretToEnd();
    // Shows the lines from `firstLine`, kept within 0 .. LastFirstLine ().
    void SetScrollPos(int firstLine);
    void SetEnterHandled(int flag) { m_enterHandled = flag; }
    void SetTabEscHandled(int flag) { m_tabEscHandled = flag; }
    void SetPagingKeysHandled(int flag) { m_pagingKeysHandled = flag; }

    int Caret() const { return m_caret; }
    int SelectionStart() const { return m_selStart; }
    int SelectionEnd() const { return m_selEnd; }
    int Mode() const { return m_mode; }
    int FirstShown() const { return m_firstShown; }
    int FirstLine() const { return m_firstLine; }
    int LineHeight() const { return m_lineHeight; }
    int VisibleLines() const { return m_visibleLines; }
    int LineCount() const { return m_lineStarts.empty() ? 0 : int(m_lineStarts.size()) - 1; }
    // The highest first line: the last line then stands at the bottom (0
    // while every line fits); a scroll bar's track ends there.
    int LastFirstLine() const { return LineCount() > m_visibleLines ? LineCount() - m_visibleLines : 0; }
    const std::vector<int> &LineStarts() const { return m_lineStarts; }
    bool IsCaretShown() const { return m_caretEnabled && m_caretShown && !m_readOnly; }
    CTextDX8 *CaretElement() const { return m_caretElement.get(); }
    // The caret's place in the pane (relative to its corner).
    PanePoint CaretPoint() const;

private:
    int TextWidth(const std::string &text) const;
    int PlaceAt(PanePoint point) const;
    int LineOf(int index) const;
    void WrapLines();
    void UpdateDisplay();
    void PlaceCaret();
    void ShowShown(const std::string &shown);
    void ClearSelection() { m_selStart = m_selEnd = -1; }
    bool HasSelection() const { return m_selStart >= 0 && m_selEnd > m_selStart; }
    void DeleteSelection();
    bool Accepts(int character) const;
    // Enter, Tab or Escape that the field leaves to its dialog.
    bool LeftToDialog(int character) const;
    void Changed();
    void UpdateSelectionBoxes();

    enum Offer : int { kNoOffer, kPrompt, kSuggestion };
    static const std::string kNoText;

    Offer m_offer = kNoOffer; // until the first edit
    int m_readOnly = 0;
    int m_caretEnabled = 0;
    int m_caretShown = 0;
    int m_modified = 0;
    int m_blinkCounter = 0;
    unsigned m_blinkFrame = 0; // the frame whose draw last counted
    int m_maxLength = -1;
    std::string m_allowed, m_forbidden;
    ElementPtr<CTextDX8> m_caretElement;
    int m_caret = -1;
    int m_anchor = -1;
    int m_selStart = -1, m_selEnd = -1;
    int m_mode = kSingleLine;
    std::string m_text;
    int m_firstShown = 0;
    int m_dragScroll = 0;
    std::vector<int> m_lineStarts;
    int m_firstLine = 0;
    int m_lineHeight = 1;
    int m_visibleLines = 0;
    int m_dragging = 0;
    int m_dragX = 0, m_dragY = 0;
    std::vector<CRectDX8 *> m_selectionBoxes; // owned
    uint32_t m_selectionColor = 0x0000FF;
    uint32_t m_selectionTextColor = 0x00FF00;
    uint32_t m_format = 0;
    std::string m_hidden;
    int m_passwordMode = 0;
    int m_enterHandled = 0;
    int m_tabEscHandled = 0;
    int m_pagingKeysHandled = 1;
    uint32_t m_lastTimer = 0;
    static constexpr int kCaretWidth = 5;
};
