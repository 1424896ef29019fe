/*
 * Delivers text through the pasteboard, which must be filled before the action is sent, as the
 * receiver reads it then.
 */
#include "shell/paste_insert_text.hpp"

#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/selector.hpp"

namespace shell {

void pasteInsertText(platform::Responder& receiver, std::u16string text) {
    static constexpr platform::Selector paste{"paste:"};
    platform::Pasteboard::general().setString(std::move(text));
    receiver.perform(paste, nullptr);
}

}  // namespace shell
