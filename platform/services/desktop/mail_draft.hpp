#pragma once
// A mail message as the desktop's mail program takes it: a mailto: address
// carrying the text (short messages without attachments), or an .eml file
// marked unsent, which mail programs open as a draft. Line ends and other
// control characters never reach a header, so no text can add one.

#include <optional>
#include <string>

#include "platform/foundation/error.hpp"
#include "platform/foundation/value.hpp"
#include "platform/services/desktop/system_services.hpp"

namespace platform {

// Mail programs and their launchers cut longer addresses short.
inline constexpr std::size_t kMailtoLimit = 2000;

// The mailto: address; none when the message has attachments or is too long.
std::optional<std::string> mailtoURL(const MailMessage& message);

// The message as an RFC 5322 file with MIME parts, attachments read from
// their paths; `boundary` splits the parts (tests give a fixed one).
Result<std::string> emlText(const MailMessage& message, const std::string& boundary);

}  // namespace platform
