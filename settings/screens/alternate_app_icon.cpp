#include "settings/screens/alternate_app_icon.hpp"

#include <array>
#include <memory>
#include <string_view>

#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/platform_context.hpp"

namespace settings {
namespace {

constexpr std::array<std::string_view, 8> kDeclaredIcons = {"Icon1", "Icon2", "Icon3", "Icon4",
                                                            "Icon5", "Icon6", "Icon7", "Icon8"};

struct ChosenIcon {
    std::optional<std::string> name;
};

ChosenIcon& chosen() {
    auto& context = platform::context();
    if (ChosenIcon* icon = context.extension<ChosenIcon>()) return *icon;
    return context.setExtension(std::make_unique<ChosenIcon>());
}

bool isDeclared(const std::optional<std::string>& name) {
    if (!name) return true;
    for (std::string_view icon : kDeclaredIcons)
        if (*name == icon) return true;
    return false;
}

}  // namespace

bool AlternateAppIcon::supportsAlternateIcons() { return true; }

std::optional<std::string> AlternateAppIcon::alternateIconName() { return chosen().name; }

void AlternateAppIcon::setAlternateIconName(std::optional<std::string> name,
                                            std::function<void(std::optional<platform::Error>)> completion) {
    std::optional<platform::Error> error;
    if (isDeclared(name))
        chosen().name = std::move(name);
    else
        error = platform::Error{"RellumoAlternateIcon", 1, u"The requested app icon does not exist.", {}};
    if (completion) platform::dispatchMain([completion = std::move(completion), error] { completion(error); });
}

}  // namespace settings
