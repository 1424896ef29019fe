#include "platform/services/ui/preview/document_interaction_controller.hpp"

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/services/desktop/system_services.hpp"

namespace platform {

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::make(Url url) {
    return std::make_shared<DocumentInteractionController>(std::move(url));
}

bool DocumentInteractionController::presentPreview(bool) {
    if (!delegate || !delegate->viewControllerForPreview(*this) || !url_.isFile()) return false;
    FileManager& files = FileManager::shared();
    const std::string source = url_.path();
    if (!files.stat(source, true).exists) return false;
    const std::string folder = path::append(files.caches(), "Previews");
    const std::string copy = path::append(folder, path::lastComponent(source));
    if (auto made = files.createDirectory(folder, true); !made) return false;
    if (files.stat(copy).exists) (void)files.remove(copy);
    if (auto copied = files.copy(source, copy); !copied) {
        systemLog(u"The preview could not be made: " + copied.error().localizedDescription);
        return false;
    }
    previewPath_ = copy;
    SystemServices::current().open(Url::file(copy), [](bool opened) {
        if (!opened) systemLog(u"No program could show the preview.");
    });
    std::weak_ptr<DocumentInteractionController> weak = weak_from_this();
    RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (self && self->delegate) self->delegate->didEndPreview(*self);
    });
    return true;
}

}  // namespace platform
