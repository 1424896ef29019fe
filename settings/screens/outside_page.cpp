/*
 * Hands an address to the desktop's browser and falls back to the clipboard and an alert. An
 * address that does not parse and a browser that reports failure end in the same helper, which
 * copies the address before it tries to show the message. The copy therefore happens even when the
 * alert is dropped because the sheet already presents something.
 */
#include "settings/screens/outside_page.hpp"

#include <memory>
#include <optional>

#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/url.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"

namespace settings {
namespace {

void pageNotOpened(const std::u16string& address, platform::UIViewController& screen) {
    platform::Pasteboard::general().setString(address);
    presentSheetMessage(platform::format(platform::localized(u"No browser could open %@. Its address is now on the "
                                                             u"clipboard: paste it into a browser on this computer."),
                                         {address}),
                        screen);
}

}  // namespace

void presentSheetMessage(std::u16string message, platform::UIViewController& screen) {
    // Over the whole sheet, where the user looks, not inside the screen's list.
    platform::UIViewController& presenter =
        screen.navigationController() ? *screen.navigationController() : screen;
    // One message at a time: a second click while one shows adds nothing.
    if (presenter.presentedViewController()) return;
    auto alert = platform::AlertController::make(std::nullopt, std::move(message), platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    presenter.present(alert, true);
}

// The result arrives through a callback that may run after the screen has gone, so the callback
// holds the screen weakly and owns a copy of the address. If the screen no longer exists by then,
// a failure changes nothing: neither clipboard nor alert.
void openOutsidePage(const std::u16string& address, platform::UIViewController& screen) {
    std::optional<platform::Url> page = platform::Url::parse(platform::utf8(address));
    if (!page) return pageNotOpened(address, screen);
    std::weak_ptr<platform::UIViewController> weak = screen.weak_from_this();
    platform::Application::shared().open(*page, [weak, address](bool opened) {
        if (opened) return;
        if (auto shown = weak.lock()) pageNotOpened(address, *shown);
    });
}

}  // namespace settings
