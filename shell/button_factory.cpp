/*
 * Keeps the program's button factory as an extension of the platform context, so each context has
 * its own; setButtonFactory has to run before buttonFactory is called.
 */
#include "shell/button_factory.hpp"

#include <cassert>

#include "platform/foundation/platform_context.hpp"

namespace shell {
namespace {

struct ButtonFactorySlot {
    std::shared_ptr<ButtonFactory> factory;
};

ButtonFactorySlot& slot() {
    auto& context = platform::context();
    // The slot is made on first use, with an empty factory.
    if (auto* installed = context.extension<ButtonFactorySlot>()) return *installed;
    return context.setExtension(std::make_unique<ButtonFactorySlot>());
}

}  // namespace

void setButtonFactory(std::shared_ptr<ButtonFactory> factory) { slot().factory = std::move(factory); }

ButtonFactory& buttonFactory() {
    ButtonFactorySlot& installed = slot();
    assert(installed.factory && "no button factory is installed");
    return *installed.factory;
}

}  // namespace shell
