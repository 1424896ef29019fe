#pragma once
// Typing through the paste mechanism (the extra key row inserts its keys so).

#include <string>

#include "platform/ui/responder.hpp"

namespace shell {

// Replaces the general pasteboard's contents with the text, then sends
// "paste:" to the receiver. The pasteboard keeps the text afterwards.
void pasteInsertText(platform::Responder& receiver, std::u16string text);

}  // namespace shell
