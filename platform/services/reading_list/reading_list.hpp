#pragma once
// The system's reading list. The desktop has none, so adding always fails
// with an error saying so.

#include <optional>
#include <string>

#include "platform/foundation/error.hpp"
#include "platform/foundation/url.hpp"

namespace platform {

class ReadingList {
public:
    static ReadingList& defaultReadingList();
    Result<void> addReadingListItem(const Url& url, std::optional<std::u16string> title,
                                    std::optional<std::u16string> previewText);
};

}  // namespace platform
