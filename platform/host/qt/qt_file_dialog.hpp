#pragma once
// The host's file dialog as the save and open questions share it: deleted
// when closed, over the window it asks for, and never reading files to
// draw their icons.

class QFileDialog;
class QString;
class QWindow;

namespace platform {

// A new dialog showing `folder`; `over` (may be nullptr) becomes its parent window.
QFileDialog* makeFileDialog(const QString& title, const QString& folder, QWindow* over);

}  // namespace platform
