#pragma once
// What a tree asks of the controller of its document at the end of every
// change batch.

#include <string>
#include <string_view>

namespace model {

// The window mode of a single document opened from the system document
// browser, which is also saved through its platform document.
inline constexpr std::string_view NewCloudWindowMode = "NEWCLOUD";

class TreeDelegate {
public:
    virtual ~TreeDelegate() = default;
    virtual void saveToDisk() = 0;
    // Asked after saveToDisk when windowMode() is NewCloudWindowMode.
    virtual void saveToCloud() {}
    // The mode of the window that shows the document ("LOCALDOC",
    // "NEWCLOUD"); empty when its view is in no window.
    virtual std::string windowMode() const { return {}; }
};

}  // namespace model
