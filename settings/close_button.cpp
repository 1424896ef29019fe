#include "settings/close_button.hpp"

#include "platform/foundation/localized.hpp"

namespace settings {

std::shared_ptr<platform::BarButtonItem> makeCloseButton(platform::UIViewController& screen) {
    std::weak_ptr<platform::UIViewController> weak = screen.weak_from_this();
    return platform::BarButtonItem::titled(platform::localized(u"Close"), platform::ItemStyle::Done,
                                           [weak](platform::BarButtonItem&) {
                                               // A screen pushed in the sheet dismisses the sheet.
                                               if (auto shown = weak.lock()) shown->dismiss(true);
                                           });
}

}  // namespace settings
