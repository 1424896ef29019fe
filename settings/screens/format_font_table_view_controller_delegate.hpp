#pragma once
// The opener of the format list: told of each format the user picks.

#include <string>

namespace settings {

class FormatFontTableViewController;

struct FormatFontTableViewControllerDelegate {
    virtual ~FormatFontTableViewControllerDelegate() = default;
    virtual void formatFontTableViewController(FormatFontTableViewController& list, const std::u16string& format) = 0;
};

}  // namespace settings
