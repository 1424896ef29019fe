#include "platform/services/reading_list/reading_list.hpp"

namespace platform {

ReadingList& ReadingList::defaultReadingList() {
    static ReadingList list;
    return list;
}

Result<void> ReadingList::addReadingListItem(const Url&, std::optional<std::u16string>, std::optional<std::u16string>) {
    return Error{"ReadingList", 1, u"Adding to a reading list is not supported on this system.", {}};
}

}  // namespace platform
