#include "platform/foundation/selector.hpp"

#include <mutex>
#include <set>
#include <string>

namespace platform {

Selector Selector::named(std::string_view name) {
    // Interned names live as long as the program, so selectors made from them stay valid.
    static std::mutex mutex;
    static std::set<std::string, std::less<>> names;
    std::lock_guard lock(mutex);
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    Selector selector;
    selector.name_ = *it;
    return selector;
}

}  // namespace platform
