#pragma once

// The dialogs' delayed events (CDialog::SetTimer) and the root pane's frame
// tick: on every tick the root pane asks each dialog with this message
// (tick count, 0) whether its delayed event is due, so a dialog that the
// tick itself does not reach (behind a modal window, held by a view that
// passes it no ticks) still fires it. Nothing else answers the message.

inline constexpr int UM_DIALOG_TIMER = 1140;
