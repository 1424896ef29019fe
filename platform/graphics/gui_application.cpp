#include "platform/graphics/gui_application.hpp"

#include <QGuiApplication>

#include <memory>

namespace platform {

void ensureGuiApplication() {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rellumo";
    static char* argv[] = {name, nullptr};
    // Lives until the process exits, when it releases the font database with it.
    static std::unique_ptr<QGuiApplication> application = std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace platform
