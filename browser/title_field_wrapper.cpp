#include "browser/title_field_wrapper.hpp"

#include <cmath>

#include "browser/button.hpp"
#include "platform/foundation/localized.hpp"

namespace browser {

TitleFieldWrapper::TitleFieldWrapper()
    : pathView_(std::make_shared<PathView>()),
      popupMenuButton_(Button::buttonWithTitle(u"", {}, {})) {
    popupMenuButton_->accessibilityLabel = platform::localized(u"Popup Menu");
    addSubview(pathView_);
    addSubview(popupMenuButton_);
    pathView_->onEditingChanged = [this](bool editing) { popupMenuButton_->setUserInteractionEnabled(!editing); };
    setNeedsLayout();
}

void TitleFieldWrapper::layoutSubviews() {
    const platform::Rect b = bounds();
    const double height = pathView_->frame().height();
    pathView_->setFrame(platform::integral(
        platform::Rect(b.minX(), b.minY() + std::round((b.height() - height) / 2), b.width(), height)));
    popupMenuButton_->setFrame(b);
}

}  // namespace browser
