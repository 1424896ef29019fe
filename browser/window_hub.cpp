#include "browser/window_hub.hpp"

#include "shell/application_hub.hpp"

namespace browser {

shell::ApplicationViewController& windowHub(const platform::View* view) {
    if (view)
        if (shell::ApplicationViewController* hub = shell::hubContaining(*view)) return *hub;
    return shell::applicationHub();
}

}  // namespace browser
