#include "browser/display_name.hpp"

#include "platform/foundation/container.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/text.hpp"
#include "shell/application_hub.hpp"

namespace browser {

std::string readOnlyInboxPath() {
    // The container's accessors make the folders they name, which would bring an
    // empty inbox back into every listing after an import removed it.
    return platform::path::append(platform::context().container().root(), "Documents/Inbox");
}

std::u16string editableNameForPath(const std::string& path, bool isDirectory) {
    std::string name = platform::path::lastComponent(path);
    if (!isDirectory && !shell::applicationHub().showFileExtensions()) name = platform::path::deletingExtension(name);
    return platform::u16(name);
}

}  // namespace browser
