/*
 * Previews a file by copying it into the caches and asking the desktop to open the copy. The end
 * of the preview is posted to the main loop without waiting for the opener's answer. If the opener
 * reports failure, the user is asked where to save the copy, and a notice tells how that went.
 */
#include "platform/services/ui/preview/document_interaction_controller.hpp"

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/desktop/system_services.hpp"
#include "platform/services/ui/system_notice.hpp"

namespace platform {
namespace {

// No program shows the file: the user may keep it where they choose instead.
void offerToSave(const std::string& copy) {
    systemLog(u"No program could show the preview.");
    const std::u16string name = u16(path::lastComponent(copy));
    // The callback holds its own strings, so it does not need the controller to be alive when the
    // user answers.
    SystemServices::current().chooseSaveLocation(name, [copy, name](std::optional<std::string> target) {
        if (!target) return;
        FileManager& files = FileManager::shared();
        Result<Bytes> bytes = files.read(copy);
        // A failed read is carried on as a failed write, so one branch below reports both.
        Result<void> written = bytes ? files.writeAtomically(*target, *bytes) : Result<void>(bytes.error());
        if (!written)
            return presentSystemNotice(format(localized(u"“%@” Was Not Saved"), {name}),
                                       written.error().localizedDescription);
        presentSystemNotice(localized(u"No Program Shows It"),
                            format(localized(u"No program could show “%@”; it was saved as “%@”."), {name, u16(*target)}));
    });
}

}  // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::make(Url url) {
    return std::make_shared<DocumentInteractionController>(std::move(url));
}

bool DocumentInteractionController::presentPreview(bool) {
    if (!delegate || !delegate->viewControllerForPreview(*this) || !url_.isFile()) return false;
    FileManager& files = FileManager::shared();
    const std::string source = url_.path();
    if (!files.stat(source, true).exists) return false;
    const std::string folder = path::append(files.caches(), "Previews");
    // Files of the same name share one copy: tmp/Groceries.pdf goes to Previews/Groceries.pdf,
    // replacing the last one.
    const std::string copy = path::append(folder, path::lastComponent(source));
    if (auto made = files.createDirectory(folder, true); !made) return false;
    if (files.stat(copy).exists) (void)files.remove(copy);
    if (auto copied = files.copy(source, copy); !copied) {
        systemLog(u"The preview could not be made: " + copied.error().localizedDescription);
        return false;
    }
    // Set once the copy exists, so a failed attempt leaves the earlier path in place.
    previewPath_ = copy;
    SystemServices::current().open(Url::file(copy), [copy](bool opened) {
        if (!opened) offerToSave(copy);
    });
    // Needs a controller owned by a shared_ptr, as make() gives; otherwise the weak pointer is
    // empty and didEndPreview is not called.
    std::weak_ptr<DocumentInteractionController> weak = weak_from_this();
    RunLoop::main().post([weak] {
        auto self = weak.lock();
        // The delegate may have been cleared since the post, so it is looked at again.
        if (self && self->delegate) self->delegate->didEndPreview(*self);
    });
    return true;
}

}  // namespace platform
