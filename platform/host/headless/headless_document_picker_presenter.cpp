#include "platform/host/headless/headless_document_picker_presenter.hpp"

#include <memory>

#include "platform/foundation/run_loop.hpp"

namespace platform {

HeadlessDocumentPickerPresenter& HeadlessDocumentPickerPresenter::install(PlatformContext& context) {
    auto presenter = std::make_shared<HeadlessDocumentPickerPresenter>();
    HeadlessDocumentPickerPresenter& installed = *presenter;
    DocumentPickerPresenter::install(context, std::move(presenter));
    return installed;
}

void HeadlessDocumentPickerPresenter::present(DocumentPickerViewController& picker) {
    presentedTypes_.push_back(picker.documentTypes());
    std::weak_ptr<UIViewController> shown = picker.shared_from_this();
    RunLoop::main().post([shown, chosen = chosenPath_] {
        auto alive = std::static_pointer_cast<DocumentPickerViewController>(shown.lock());
        if (!alive) return;
        if (chosen)
            alive->choose(*chosen);
        else
            alive->cancel();
    });
}

}  // namespace platform
