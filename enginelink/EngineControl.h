#pragma once

// The pane that holds a running engine (owned by a CEngineGame).
//
// CEngineControl holds the CWinboard link, starts the engine program when
// it is created, and hands the view the engine's lines one at a time
// (GetLine). It is also a small framed window that can show the engine's
// recent output as scrolling text with a slider and a close button; the
// game views keep it hidden, so in play it is never seen. Deleting the
// pane shuts the engine down (CWinboard writes "quit" and stops the
// process within a bounded time), so no line and no wake-up of the
// reading thread can reach a view after its engine control is gone.
//
//   auto *engine = new CEngineControl(display, "DlgTest");
//   engine->SetParent(view);                 // message 1135 names the view
//   if (!engine->Create("engine\\Ostrel", 8000)) delete engine;
//   engine->GetWinboard()->ProtocolVersion();
//   ...  on message 1135:
//   const char *line;
//   while (engine->GetLine(&line)) Handle(line);
//
// The text shown keeps only the engine's recent lines (CEngineText) and is
// handed to the text pane only while the window is visible, so a hidden
// control costs nothing per line however much the engine prints; a visible
// one appends each line and wraps only the new text.
//
// Layout: the frame section given to the constructor, the text style
// "EditText", the slider "EngineSlider" and the close button "BtnClose" of
// the application INI. The close button tells the parent
// UM_DIALOG_CLOSED (own id, 0); the pane stays until the parent deletes it.

#include "enginelink/EngineText.h"
#include "enginelink/Winboard.h"
#include "ui/FramePane.h"

#include <memory>
#include <string>

class CButton;
class CDlgTextPane;
class CSlider;

class CEngineControl : public CFramePane {
public:
    static constexpr int kCloseButtonId = 11200;
    // Lines this long or longer reach the view but are not shown.
    static constexpr size_t kMaxShownLine = CEngineText::kMaxShownLine;

    CEngineControl(CDisplay *display, const char *layoutName);
    ~CEngineControl() override;

    void Show(int flag) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    void SetAlpha(int alpha) override;
    int BeginDrag(int x, int y) override { return CFramePane::BeginDrag(x, y); }
    int DragTo(int x, int y) override { return CFramePane::DragTo(x, y); }
    int EndDrag(int x, int y) override { return CFramePane::EndDrag(x, y); }

    // Builds the window and starts the engine; message 1135 will carry the
    // pane's parent and `id`. 1 when the engine process runs.
    virtual int Create(const char *programPath, int id);
    // 1 and the next complete engine line (valid until the next call), or
    // 0 when none waits.
    virtual int GetLine(const char **line);
    virtual CWinboard *GetWinboard() { return &m_winboard; }

    // Keeps only what follows the n-th line of the shown text.
    void ShowFromLine(int n);

    CDlgTextPane *TextPane() const { return m_textPane.get(); }
    CSlider *Slider() const { return m_slider.get(); }
    CButton *CloseButton() const { return m_closeButton.get(); }
    const CEngineText &Text() const { return m_text; }
    const std::string &LayoutName() const { return m_layoutName; }

private:
    // Gives the text pane the collected text when it changed and the pane
    // is visible, and the slider its range.
    void SyncText();
    void SetChildrenShown(int flag);

    CWinboard m_winboard;
    std::string m_layoutName;
    std::unique_ptr<CDlgTextPane> m_textPane;
    std::unique_ptr<CSlider> m_slider;
    std::unique_ptr<CButton> m_closeButton;
    CEngineText m_text;
    bool m_textDirty = false;
    // Lines taken since the text pane was last brought up to date, and
    // whether it must be given the whole text again.
    std::string m_pending;
    bool m_resync = true;
};
