#pragma once

// The updates offered before the lobby (layout "PatchControlDlg", pane id
// 9016, modal): two lines of text, one summary row for all the patches
// (their total size, then the percentage downloaded), and the buttons
// Download, Cancel and, once every download is done and verified, Apply.
// It reports to its parent as UM_COMMAND (own id, value): 27053 Download
// (the button is disabled at once), 27054 Apply, 2 Cancel. The parent
// shows Apply with the message 1024 (27054, 0).
//
// Controls: 27050, 27051 the two lines; 27052 the table "PatchTable"; 2
// Cancel, 27053 Download, 27054 Apply.

#include "ui/dialogs/Dialog.h"

#include <string>

class CTableControl;

class CPatchControlDlg : public CDialog {
public:
    enum Control : int { kLine1 = 27050, kLine2 = 27051, kTable = 27052, kDownload = 27053, kApply = 27054 };
    static constexpr int kPaneId = 9016;
    static constexpr int kShowApply = 1024;

    CPatchControlDlg(CDisplay *display, CPane *parent);

    bool Create(const char *section = "PatchControlDlg", int id = kPaneId, CIniFile *ini = nullptr);
    // Counts a patch in the total; its row (always 0: one summary row).
    int AddPatch(const std::string &name, long long size);
    // The summary row: "", the total, "Ready".
    void AddSummaryRow();
    // Bytes of the patch being downloaded; with `finished` they join the
    // finished bytes.
    void SetProgress(long long bytes, bool finished);

    int ReceiveEvent(const PaneEvent &event) override;

    long long Total() const { return m_total; }
    int Percent() const { return m_percent; }
    // The text of the summary row's cell (0-2).
    std::string SummaryCell(int column) const;
    // "%.2f KB" up to 1,000,000 bytes, "%.2f MB" above.
    static std::string SizeText(long long bytes);

private:
    void SetCell(int column, const std::string &text);

    CTableControl *m_table = nullptr; // a control
    long long m_total = 0, m_finished = 0, m_current = 0;
    int m_percent = 0;
};
