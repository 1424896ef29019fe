#pragma once
// A file preview. The desktop shows files in their own programs, so the
// preview is a copy of the file under a stable name in the caches, handed
// to the desktop's opener; the preview then ends on the next turn, and the
// owner may delete its own file at once.

#include <memory>
#include <string>

#include "platform/foundation/url.hpp"

namespace platform {

class DocumentInteractionController;
class UIViewController;

struct DocumentInteractionControllerDelegate {
    virtual ~DocumentInteractionControllerDelegate() = default;
    // The controller the preview belongs to; nullptr: no preview.
    virtual UIViewController* viewControllerForPreview(DocumentInteractionController&) { return nullptr; }
    virtual void didEndPreview(DocumentInteractionController&) {}
};

class DocumentInteractionController final : public std::enable_shared_from_this<DocumentInteractionController> {
public:
    static std::shared_ptr<DocumentInteractionController> make(Url url);
    explicit DocumentInteractionController(Url url) : url_(std::move(url)) {}

    const Url& url() const { return url_; }
    DocumentInteractionControllerDelegate* delegate = nullptr;   // not owned

    // False when the delegate gives no controller, or the file is no file
    // or cannot be copied.
    bool presentPreview(bool animated);
    // Where the last preview's copy went.
    const std::string& previewPath() const { return previewPath_; }

private:
    Url url_;
    std::string previewPath_;
};

}  // namespace platform
