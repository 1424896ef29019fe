/*
 * Opens the desktop's file dialog for a document picker and brings back its answer. The dialog
 * runs on its own after it opens; its signals post either a choice or a cancel to the main run
 * loop. The picker is held weakly all the while, so an open dialog does not keep it alive.
 */
#include "platform/host/qt/qt_document_picker_presenter.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include <memory>

#include "platform/foundation/localized.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/host/qt/qt_file_dialog.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

using WeakPicker = std::weak_ptr<UIViewController>;

// The dialog answers outside the platform's turns; the answer waits for the next one.
void answer(const WeakPicker& shown, std::function<void(DocumentPickerViewController&)> reply) {
    // The picker is looked up when the task runs, not when it is posted; one that is gone by then
    // gets no reply.
    RunLoop::main().post([shown, reply = std::move(reply)] {
        if (auto picker = std::static_pointer_cast<DocumentPickerViewController>(shown.lock())) reply(*picker);
    });
}

}  // namespace

QtDocumentPickerPresenter::QtDocumentPickerPresenter(std::function<QWindow*(const Window&)> desktopWindow)
    : desktopWindow_(std::move(desktopWindow)) {}

std::string QtDocumentPickerPresenter::nameFilter(const std::vector<std::string>& extensions) {
    std::string patterns;
    // The first pattern goes without a leading space: "txt" and "ft" give "*.txt *.ft".
    for (const std::string& ext : extensions) patterns += (patterns.empty() ? "*." : " *.") + ext;
    return utf8(localized(u"Documents")) + " (" + patterns + ")";
}

void QtDocumentPickerPresenter::present(DocumentPickerViewController& picker) {
    WeakPicker shown = picker.shared_from_this();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        systemLog(u"The file dialog needs the widget application; the document picker is cancelled.");
        // Even this cancel is posted, so the picker is not answered while it is still being
        // presented.
        answer(shown, [](DocumentPickerViewController& p) { p.cancel(); });
        return;
    }
    // A picker with no loaded view or no window still gets its dialog, only without a parent.
    std::shared_ptr<View> face = picker.viewIfLoaded();
    Window* window = face ? face->window() : nullptr;
    QFileDialog* dialog = makeFileDialog(QString::fromStdU16String(localized(u"Choose a Document")), QDir::homePath(),
                                         window && desktopWindow_ ? desktopWindow_(*window) : nullptr);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(QString::fromStdString(nameFilter(picker.acceptedExtensions())));
    QObject::connect(dialog, &QFileDialog::fileSelected, [shown](const QString& file) {
        std::string path = file.toStdString();
        answer(shown, [path](DocumentPickerViewController& p) { p.choose(path); });
    });
    QObject::connect(dialog, &QDialog::rejected,
                     [shown] { answer(shown, [](DocumentPickerViewController& p) { p.cancel(); }); });
    // Returns at once, so the answers come through the signals connected above. The dialog deletes
    // itself when closed.
    dialog->open();
}

}  // namespace platform
