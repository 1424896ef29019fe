#include "platform/ui/navigation_item.hpp"

#include "platform/ui/view_controller.hpp"

namespace platform {

NavigationItem& UIViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
    return *navigationItem_;
}

}  // namespace platform
