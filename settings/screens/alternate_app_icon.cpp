/*
 * Keeps the chosen icon name in the user defaults and derives the window image from it. A declared
 * name is stored, no name removes the entry, and showChosenIcon then reads the choice back through
 * alternateIconName, so the defaults are the only state. The outcome reaches the caller later,
 * through the main queue.
 */
#include "settings/screens/alternate_app_icon.hpp"

#include <array>
#include <string_view>

#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"

namespace settings {
namespace {

constexpr std::array<std::string_view, 8> kDeclaredIcons = {"Icon1", "Icon2", "Icon3", "Icon4",
                                                            "Icon5", "Icon6", "Icon7", "Icon8"};

// No name counts as declared, for it stands for the primary icon. The match is exact: "Icon1"
// passes, "icon1" and "Icon10" do not.
bool isDeclared(const std::optional<std::string>& name) {
    if (!name) return true;
    for (std::string_view icon : kDeclaredIcons)
        if (*name == icon) return true;
    return false;
}

}  // namespace

bool AlternateAppIcon::supportsAlternateIcons() { return true; }

std::optional<std::string> AlternateAppIcon::alternateIconName() {
    std::optional<std::u16string> stored = platform::UserDefaults::standard().string(AlternateIconNameDefaultsKey);
    if (!stored) return std::nullopt;
    std::optional<std::string> name = platform::utf8(*stored);
    return isDeclared(name) ? name : std::nullopt;
}

void AlternateAppIcon::setAlternateIconName(std::optional<std::string> name,
                                            std::function<void(std::optional<platform::Error>)> completion) {
    std::optional<platform::Error> error;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (!isDeclared(name))
        error = platform::Error{"RellumoAlternateIcon", 1, u"The requested app icon does not exist.", {}};
    else if (name)
        defaults.set(AlternateIconNameDefaultsKey, platform::Value(platform::u16(*name)));
    else
        defaults.remove(AlternateIconNameDefaultsKey);
    // Must follow the write above, because showChosenIcon takes the name from the defaults and not
    // from this call.
    if (!error) showChosenIcon();
    if (completion) platform::dispatchMain([completion = std::move(completion), error] { completion(error); });
}

void AlternateAppIcon::showChosenIcon() {
    std::optional<std::string> name = alternateIconName();
    // "Icon4" loads "Icon4@29" and no name loads "Icon@29"; if the image cannot be loaded, the
    // windows keep the icon they have.
    if (std::optional<platform::Image> icon = platform::Image::named(name ? *name + "@29" : std::string("Icon@29")))
        platform::Application::shared().setIconImage(std::move(*icon));
}

}  // namespace settings
