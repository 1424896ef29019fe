/*
 * Reaches the installed context's pasteboard and answers type queries by testing whether UTF-8
 * plain text conforms to the requested type.
 */
#include "platform/foundation/pasteboard.hpp"

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/uti.hpp"

namespace platform {

Pasteboard& Pasteboard::general() { return context().pasteboard(); }

bool Pasteboard::containsType(std::string_view type) const {
    return storage_->string().has_value() && uti::conforms(uti::kUtf8PlainText, type);
}

}  // namespace platform
