#pragma once

// The move-information window of a game view: a tabbed window whose pages
// are the annotation, the opening book, the engine's thinking and the
// advice, each where the application INI has its layout.
//
// The window docks wide and low, at one of the two places of its layout
// [MoveInfoTabbedDlg]: above the board (where the view finds the room for
// it) or above the bottom bar; its visibility and its tab are kept under
// the view's section of User.ini ("MoveInfo", "TabSelected"). The view owns
// this object and is the parent of the window and its pages (their commands
// reach it by their ids); it decides the board's room while the window is
// shown and the side-panel button that brings the window back.

#include "ui/PanePtr.h"

class CAnnotationDlg;
class CDialog;
class CDisplay;
class CNLTDisplayDlg;
class CPane;
class CTabbedDialog;
class CThinkingDlg;

class CMoveInfoWindow {
public:
    enum Ids : int {
        kThinkingPageId = 7202,
        kNltPageId = 7223,
        kOpeningBookPageId = 7234,
        kAnnotationPageId = 7235,
        kWindowId = 7240,
    };
    // The text of the book and annotation pages, and its scroll controls.
    static constexpr int kTextId = 5201;
    static constexpr int kScrollUpId = 5901, kScrollDownId = 5902, kScrollSliderId = 5904;

    explicit CMoveInfoWindow(CPane *owner);
    ~CMoveInfoWindow();
    CMoveInfoWindow(const CMoveInfoWindow &) = delete;
    CMoveInfoWindow &operator=(const CMoveInfoWindow &) = delete;

    // Makes the window and its pages, on the display, with the place,
    // visibility and tab kept under `section`; true when it is to be shown.
    // Nothing when the window stands.
    bool Create(const char *section, int largeTabs, int tabsRightAligned);
    // The window first (it lets go of its pages), then the pages.
    void Destroy();
    // Keeps the window's place and tab under `section`.
    void Save(const char *section);
    // Shows the window in front at a docked place: above the board when
    // `above`, else below it; false without a window.
    bool Dock(bool above);
    // Moves a shown window that stands at a docked place to the other one
    // when `above` says so; a window the player moved stays.
    void Redock(bool above);
    // The tops of the two docked places (their layout's), or 0 without the
    // layout.
    int DockTop() const;
    int DockTopAbove() const;
    // The window's height (its layout's before it is made).
    int Height() const;
    // The window is shown at the place above the board.
    bool IsDockedAbove() const;
    bool IsShown() const;
    // Selects the page of this id (shown or not).
    void SelectPage(int pageId);
    // The thinking page is the selected one (shown or not).
    bool IsThinkingTabSelected() const;
    // The player sees the thinking page: the window is shown on it.
    bool IsThinkingShown() const;
    void SetAnnotationText(const char *text);
    void SetOpeningBookText(const char *text);

    CTabbedDialog *Window() const { return m_window.get(); }
    CThinkingDlg *ThinkingPage() const { return m_thinkingPage.get(); }
    CAnnotationDlg *AnnotationPage() const { return m_annotationPage.get(); }
    CNLTDisplayDlg *NltPage() const { return m_nltPage.get(); }
    CDialog *OpeningBookPage() const { return m_openingBookPage.get(); }

private:
    CDisplay *Display() const;
    int DockX() const;

    CPane *m_owner;
    // The window is on the display; its pages are not (it shows them).
    PanePtr<CTabbedDialog> m_window;
    PanePtr<CThinkingDlg> m_thinkingPage;
    PanePtr<CDialog> m_openingBookPage;
    PanePtr<CAnnotationDlg> m_annotationPage;
    PanePtr<CNLTDisplayDlg> m_nltPage;
};
