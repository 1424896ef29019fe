#include "platform/graphics/qt/gui_application.hpp"

#include <QGuiApplication>

namespace platform {

void ensureGuiApplication() {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rellumo";
    static char* argv[] = {name, nullptr};
    // Lives as long as the process and is never destroyed: at exit Qt's registry
    // of input devices is gone before a static application would be, and the
    // devices Qt made for it (synthetic events make some) cannot unregister.
    static QGuiApplication* const application = new QGuiApplication(argc, argv);
    (void)application;
}

}  // namespace platform
