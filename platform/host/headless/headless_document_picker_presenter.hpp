#pragma once
// The file chooser of the headless host: it answers every picker it is shown
// with the file set beforehand (none: the user cancels), on the next turn,
// as a user who picks at once would.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/document_picker_view_controller.hpp"

namespace platform {

class PlatformContext;

class HeadlessDocumentPickerPresenter : public DocumentPickerPresenter {
public:
    // Makes one and installs it as the context's presenter.
    static HeadlessDocumentPickerPresenter& install(PlatformContext& context);

    // What the next pickers get; none cancels them.
    void setChosenPath(std::optional<std::string> path) { chosenPath_ = std::move(path); }

    // The content types of each picker shown, in order.
    const std::vector<std::vector<std::string>>& presentedTypes() const { return presentedTypes_; }

    void present(DocumentPickerViewController& picker) override;

private:
    std::optional<std::string> chosenPath_;
    std::vector<std::vector<std::string>> presentedTypes_;
};

}  // namespace platform
