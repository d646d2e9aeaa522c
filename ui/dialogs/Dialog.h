#pragma once

// A framed window of controls built from an INI layout.
//
// The layout section holds the frame (FramePane.h) and the controls, either
// as a "Controls" list of key names or as numbered keys "Control1",
// "Control2", ... (up to the first missing one). Each key holds the
// control's section, id (a number, IDOK or IDCANCEL) and its x and y inside
// the dialog; the section's "Type" picks what is built (ControlTypes.h,
// docs/UiLayouts.md):
//
//   [Options]
//   X=300  Y=200  W=420  H=260   ; the frame keys as for any frame
//   Controls=title,name,ok,cancel
//   title=OptionsTitle,0,20,40
//   name=OptionsName,10,20,80
//   ok=OkButton,IDOK,300,210
//   cancel=CancelButton,IDCANCEL,200,210
//
// A dialog built from a layout is modal and in the window stack; it moves
// the focus between edit fields (and spins, and with SetTabToButtons the
// buttons) with Tab and Shift+Tab, presses its default control on Enter,
// ends with IDCANCEL on Escape (an open drop-down list takes the Escape
// first and only closes), and ends with the id of a push button
// with an id from 1 to 9 that is clicked. It does not delete itself:
// EndDialog tells the parent (UM_COMMAND (id, result) when modal,
// UM_DIALOG_CLOSED (id, 0) otherwise), which removes and deletes it.
//
// Radio buttons: a press posts UM_COMMAND (id, 1); the derived dialog calls
// CheckRadioButton (id) to release the others of the group and reads the
// choice with GetCheckedRadioButton (group).
//
// A scrolling control (a static text, an edit field, a list or a table)
// can be linked to an up and a down button and a slider
// (LinkScrollControls): the buttons step it, the slider follows it and
// moves it, and all three hide while everything fits. The slider's track
// is the content's own length (CScrollLink): no dialog sets its range.

#include "ui/FramePane.h"
#include "ui/dialogs/ControlTypes.h"

#include <string>
#include <vector>

class CDialog : public CFramePane {
public:
    // What a control is to the dialog: a picture never gets the mouse;
    // edit fields and spins are Tab stops; an edit field takes the focus
    // when it is added.
    enum ControlKind : int {
        kKindPicture = 0,
        kKindButton = 1,
        kKindCombo = 2,
        kKindEdit = 3,
        kKindList = 4,
        kKindSeparator = 8,
        kKindSlider = 9,
        kKindSmoothScroll = 10,
        kKindSpin = 11,
        kKindStatic = 12,
    };
    struct ControlNode {
        int kind = 0;
        CPane *control = nullptr; // owned
        int group = -1;           // radio group, -1 for none
    };

    // An empty dialog (floating, able to take the focus).
    CDialog(CDisplay *display, CPane *parent);
    // Built from the layout section (null INI: the application INI).
    CDialog(CDisplay *display, CPane *parent, const char *section, int id, const char *text = nullptr,
            CIniFile *ini = nullptr);
    ~CDialog() override;

    // Controls go one layer above the dialog.
    void SetLayer(int layer) override;
    void Show(int flag) override;
    void OnActivate(int active) override;
    void SetModalFlag(int flag) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    void SetAlpha(int alpha) override;
    // The frame, or an open drop-down list that reaches past it.
    int HitTest(int x, int y) override;
    // The open drop-down list at a point: drawn over every other control of
    // the dialog, it takes the mouse first. Null when none is there.
    CPane *OpenListAt(int x, int y) const;

    // Builds the frame and the controls; 1.
    virtual int LoadControls(const char *section, int id, const char *text, CIniFile *ini);
    virtual void OnControlsLoaded() {}
    // Tells the parent; the dialog stays until the parent deletes it.
    virtual void EndDialog(int result);
    // The control becomes the default and takes the focus.
    virtual void SetDefaultControl(int id);
    // Posts (message, wParam, lParam) to target once, delayMs from now.
    virtual void SetTimer(CPane *target, int delayMs, int message, intptr_t wParam, intptr_t lParam);
    // Tab, Enter and Escape; nonzero when handled.
    virtual int OnChar(int character, intptr_t lParam);
    virtual int OnSetPosition(int id, int position);
    virtual int LinkScrollControls(int contentId, int upId, int downId, int sliderId, int notify);
    virtual int HandleScrollLink(const PaneEvent &event);
    // The linked slider shows where the content stands now (CScrollLink),
    // and the linked controls hide while everything fits. The link does
    // this on the content's UM_SCROLLED and UM_CHANGED; a dialog that has
    // just filled or moved its content may call it to show that at once.
    void ShowScrollPosition();
    virtual void SetScrollAutoHide(int flag);
    virtual void ShowScrollControls(int flag);
    virtual void SetTabToButtons(int flag) { m_tabToButtons = flag; }
    // A left-button release that no control took.
    virtual void OnBackgroundClick() {}
    // Closes the drop-down of every other combo box.
    virtual void OnComboOpened(int id);
    // Closes the dialog's open drop-down list; false when none was open.
    // Escape does this before anything else the dialog (or one derived from
    // it) does with the key, so one Escape closes one thing.
    bool CloseOpenList();

    // ---- the controls
    ControlNode *FindControlNode(int id);
    CPane *GetControl(int id);
    template <class T> T *GetControlAs(int id) { return dynamic_cast<T *>(GetControl(id)); }
    // Sets the control's id and parent and puts it at the front of the list
    // (IDOK becomes the default when there is none; an edit field takes the
    // focus).
    void AddControl(CPane *control, int id, int kind, int group);
    // The same, in ascending layer order.
    void InsertControl(CPane *control, int id, int kind, int group);
    // 1 when a control had the id; it is deleted only with `destroy`.
    int RemoveControl(int id, int destroy);
    void MoveControlToLayerOrder(ControlNode *node);
    int GetControlCount() const { return int(m_controls.size()); }
    const std::vector<ControlNode> &Controls() const { return m_controls; }
    CPane *DefaultControl() const { return m_default; }
    CPane *FocusedControl() const { return m_focused; }

    void SetModal(int flag);
    // Releases every other enabled button of the id's radio group (quietly).
    void CheckRadioButton(int id);
    // The id of the first button of the group that is down, or -1.
    int GetCheckedRadioButton(int group);
    // The pane told of presses instead of the parent (a tabbed dialog).
    void SetPressOwner(CPane *owner) { m_pressOwner = owner; }
    int ScrollAutoHide() const { return m_scrollAutoHide; }
    // The layout section the dialog was built from.
    const std::string &SectionName() const { return m_sectionName; }

protected:
    int CycleFocus(int forward);
    bool IsPushButtonNode(const ControlNode *node) const;

private:
    void BuildControl(CIniFile *ini, const std::string &key, const char *text);
    void ResetControls();

    std::string m_sectionName;
    std::vector<ControlNode> m_controls; // front of the list first
    CPane *m_default = nullptr;
    CPane *m_focused = nullptr;
    int m_scrollContentId = 0, m_scrollUpId = 0, m_scrollDownId = 0, m_scrollSliderId = 0;
    int m_scrollAutoHide = 1;
    int m_tabToButtons = 0;
    CPane *m_pressOwner = nullptr;
    uint32_t m_timerDue = 0;
    bool m_timerArmed = false;
    CPane *m_timerTarget = nullptr;
    int m_timerMessage = 0;
    intptr_t m_timerWParam = 0, m_timerLParam = 0;
};
