#pragma once
// What a desktop drop carries, as the platform's drop items: the dragged
// text (text/plain) first, then each URL of text/uri-list that is not that
// same text. Pure, over what Qt's mime data gave (so that this header needs
// no Qt).

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/drop_interaction.hpp"

namespace platform {

std::vector<DropItem> dropItemsFromDesktop(const std::optional<std::u16string>& plainText,
                                           const std::vector<std::u16string>& uris);

}  // namespace platform
