#include "platform/host/qt/drop_mapping.hpp"

#include "platform/foundation/text.hpp"
#include "platform/foundation/uti.hpp"

namespace platform {

std::vector<DropItem> dropItemsFromDesktop(const std::optional<std::u16string>& plainText,
                                           const std::vector<std::u16string>& uris) {
    std::vector<DropItem> items;
    std::u16string shown = plainText ? trimWhitespaceAndNewlines(*plainText) : std::u16string();
    if (plainText && !plainText->empty()) items.push_back({std::string(uti::kUtf8PlainText), *plainText});
    for (const std::u16string& uri : uris) {
        // A browser offers a link as both: the text is the link itself.
        if (uri.empty() || uri == shown) continue;
        items.push_back({std::string(uti::kUrl), uri});
    }
    return items;
}

}  // namespace platform
