#include "settings/color_picker/hex_color_view_controller.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"
#include "settings/color_picker/hex_color_view.hpp"
#include "settings/color_picker/hex_color_wheel_delegate.hpp"
#include "shell/color_helpers.hpp"
#include "shell/theme.hpp"

namespace settings {

using platform::Color;
using platform::Orientation;
using platform::Rect;

HexColorViewController::HexColorViewController() = default;

HexColorViewController::~HexColorViewController() {
    if (wheelView_) wheelView_->setHexcolorDelegate(nullptr);
}

void HexColorViewController::viewDidLoad() { view()->setBackgroundColor(Color::groupedBackground()); }

std::optional<Rect> HexColorViewController::pickerFrame() const {
    platform::Application& application = platform::Application::shared();
    Orientation orientation = application.statusBarOrientation();
    Rect bounds = viewIfLoaded()->bounds();
    double width = bounds.size.width, height = bounds.size.height;
    if (application.device().idiom == platform::Idiom::Pad) return platform::inset(bounds, 10, 100);
    if (platform::isPortrait(orientation)) return Rect(10, 100, width - 10, height / 1.5);
    if (platform::isLandscape(orientation)) return platform::inset(bounds, 10, 30).offsetBy(0, 20);
    return std::nullopt;
}

void HexColorViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (built_) return;
    built_ = true;
    std::shared_ptr<platform::View> root = view();
    std::optional<Rect> frame = pickerFrame();
    if (!frame) return;
    wheelView_ = std::make_shared<HexColorView>(*frame);
    // The starting colour is set before the delegate, so it is not reported.
    if (hexColor_) wheelView_->setColor(*hexColor_);
    wheelView_->setHexcolorDelegate(this);
    stylePreview();
    root->addSubview(wheelView_);
}

void HexColorViewController::stylePreview() {
    bool textRow = colorTag_ == kSettingsColorRow &&
                   (userTag_ == 0 || userTag_ == 1 || userTag_ == 4 || userTag_ == 6);
    bool swatch = colorTag_ == kTagColorList || (colorTag_ == kSettingsColorRow && !textRow);
    platform::Label& preview = wheelView_->colorPreviewView();
    if (swatch) {
        preview.setText(u"");
        wheelView_->setBackgroundTag(HexColorView::kPreviewFollowsColorTag);
    } else {
        preview.setText(platform::localized(u"Text Color"));
        preview.setFont(platform::Font::system(26));
        preview.setAlignment(platform::Alignment::Center);
    }

    const Color& current = wheelView_->color();
    if (textRow && userTag_ != 1) {
        preview.setTextColor(current);
        preview.setBackgroundColor(shell::theme().paperColor());
    } else if (textRow) {
        preview.setTextColor(shell::theme().inkColor());
        preview.setBackgroundColor(current);
    } else {
        preview.setTextColor(current);
        preview.setBackgroundColor(current);
    }
}

void HexColorViewController::callSelectedColorWithTag(const std::u16string& hex) {
    std::optional<Color> color = shell::colorWithHexString(hex);
    if (color && delegate_) delegate_->colorPicker(*this, *color, userTag_);
}

}  // namespace settings
