/*
 * Keeps the installed factory as an extension of the current platform context, sharing its
 * ownership while callers borrow a plain pointer.
 */
#include "browser/document_view_controller_factory.hpp"

#include "platform/foundation/platform_context.hpp"

namespace browser {
namespace {

struct FactorySlot {
    std::shared_ptr<DocumentViewControllerFactory> factory;
};

// Creates the slot on first use, so asking before installation yields null.
FactorySlot& slot() {
    auto& context = platform::context();
    if (auto* found = context.extension<FactorySlot>()) return *found;
    return context.setExtension(std::make_unique<FactorySlot>());
}

}  // namespace

void setDocumentViewControllerFactory(std::shared_ptr<DocumentViewControllerFactory> factory) {
    slot().factory = std::move(factory);
}

DocumentViewControllerFactory* documentViewControllerFactory() { return slot().factory.get(); }

}  // namespace browser
