#include "platform/host/qt/qt_save_location_dialog.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

#include "platform/foundation/localized.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/host/qt/qt_file_dialog.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"

namespace platform {

SaveLocationDialog qtSaveLocationDialog(std::function<QWindow*(const Window&)> desktopWindow) {
    return [desktopWindow = std::move(desktopWindow)](const std::string& suggestedPath, SaveLocationAnswer answer) {
        // The dialog answers outside the platform's turns; the answer waits for the next one.
        auto reply = std::make_shared<SaveLocationAnswer>(std::move(answer));
        auto later = [reply](std::optional<std::string> chosen) {
            RunLoop::main().post([reply, chosen = std::move(chosen)] {
                if (*reply) std::exchange(*reply, nullptr)(chosen);
            });
        };
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            systemLog(u"The file dialog needs the widget application; nothing is saved.");
            return later(std::nullopt);
        }
        const QString suggested = QString::fromStdString(suggestedPath);
        Window* key = Application::shared().keyWindow();
        QFileDialog* dialog = makeFileDialog(QString::fromStdU16String(localized(u"Save As")),
                                             QFileInfo(suggested).absolutePath(),
                                             key && desktopWindow ? desktopWindow(*key) : nullptr);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->selectFile(QFileInfo(suggested).fileName());
        QObject::connect(dialog, &QFileDialog::fileSelected,
                         [later](const QString& file) { later(file.toStdString()); });
        QObject::connect(dialog, &QDialog::rejected, [later] { later(std::nullopt); });
        dialog->open();
    };
}

}  // namespace platform
