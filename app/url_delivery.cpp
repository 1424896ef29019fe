#include "app/url_delivery.hpp"

#include <filesystem>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_controller.hpp"
#include "shell/next_available_file_name.hpp"

namespace app {
namespace {

namespace path = platform::path;

void deliver(const platform::Url& url) {
    platform::Application& application = platform::Application::shared();
    if (application.device().systemAtLeast(13, 0)) {
        platform::WindowScene* chosen = nullptr;
        for (platform::WindowScene* scene : application.connectedScenes()) {
            if (!scene->delegate()) continue;
            if (!chosen) chosen = scene;
            for (platform::Window* window : scene->windows())
                if (window == application.keyWindow()) chosen = scene;
        }
        if (chosen) chosen->delegate()->openURLContexts(*chosen, {url});
        return;
    }
    if (platform::ApplicationDelegate* delegate = application.delegate()) delegate->openURL(url, {});
}

}  // namespace

platform::Url urlForApplication(const platform::Url& url) {
    if (!url.isFile()) return url;
    platform::FileManager& files = platform::FileManager::shared();
    const std::string source = url.path();
    const std::optional<std::string> real = files.realpath(source);
    const std::optional<std::string> documents = files.realpath(files.documents());
    if (real && documents && path::isWithin(*documents, *real)) return url;
    // A link in Documents, or the very file a document of its name links to, is that document: a
    // copy of it would be put over it, making the link a copy.
    const std::optional<std::string> folder = files.realpath(path::deletingLastComponent(source));
    if (folder && documents && path::isWithin(*documents, *folder)) return url;
    const std::string name = path::lastComponent(source);
    const std::string document = path::append(files.documents(), name);
    if (std::error_code unknown; std::filesystem::equivalent(source, document, unknown)) return platform::Url::file(document);

    const std::string inbox = path::append(files.documents(), "Inbox");
    // Where no copy can be made, the file is handed over as it is, and the import says what is wrong.
    if (auto made = files.createDirectory(inbox, true); !made) {
        platform::systemLog(u"rellumo: " + made.error().localizedDescription);
        return url;
    }
    const std::string copy =
        shell::getNextAvailableFileName(path::append(inbox, path::deletingExtension(name)), path::extension(name));
    if (auto copied = files.copy(source, copy); !copied) {
        platform::systemLog(u"rellumo: " + copied.error().localizedDescription);
        return url;
    }
    return platform::Url::file(copy);
}

void deliverURL(const std::string& text) {
    std::optional<platform::Url> url = text.starts_with("/") ? platform::Url::file(text) : platform::Url::parse(text);
    if (!url) {
        platform::systemLog(u"rellumo: not a URL: " + platform::u16(text));
        return;
    }
    // Copied into the inbox now, while the file is surely there; acted on once no lock is shown.
    platform::Url handed = urlForApplication(*url);
    if (auto* controller = dynamic_cast<shell::ApplicationController*>(platform::Application::shared().delegate())) {
        controller->runWhenUnlocked([handed] { deliver(handed); });
        return;
    }
    deliver(handed);
}

}  // namespace app
