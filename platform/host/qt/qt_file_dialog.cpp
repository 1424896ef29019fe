#include "platform/host/qt/qt_file_dialog.hpp"

#include <QFileDialog>
#include <QWindow>

#include "platform/host/qt/qt_file_icons_by_name.hpp"

namespace platform {

QFileDialog* makeFileDialog(const QString& title, const QString& folder, QWindow* over) {
    auto* dialog = new QFileDialog(nullptr, title, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setIconProvider(&fileIconsByName());
    if (over) {
        dialog->winId();   // makes the dialog's own window, which then gets its parent
        if (QWindow* own = dialog->windowHandle()) own->setTransientParent(over);
    }
    return dialog;
}

}  // namespace platform
