#include "settings/color_picker/hex_color_view.hpp"

#include <algorithm>

#include "platform/foundation/text.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/text_field.hpp"
#include "settings/color_picker/hex_color_delegate.hpp"
#include "settings/color_picker/wm_color_picker_wheel_gradient_view.hpp"
#include "shell/color_helpers.hpp"

namespace settings {

using platform::Color;
using platform::Point;
using platform::Rect;

namespace {

constexpr std::size_t kHexDigits = 6;
constexpr double kMargin = 10;
constexpr double kBarHeight = 40;
constexpr double kBubbleSize = 38;
constexpr platform::Size kIndicatorSize{16, 48};

Color thinBorderColor() { return Color::white(0, 0.1); }

void giveBorder(platform::View& view, double width) {
    view.layer().borderWidth = width;
    view.layer().borderColor = thinBorderColor();
}

std::shared_ptr<platform::ImageView> makeIndicator() {
    auto indicator = std::make_shared<platform::ImageView>(platform::Image::named("arrows.png"));
    indicator->setFrame(Rect({0, 0}, kIndicatorSize));
    indicator->layer().shadow = platform::Shadow{Color::white(0), {0, 0}, 1, 0};
    indicator->layer().rasterize = true;
    return indicator;
}

bool equalIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return platform::lower(a) == platform::lower(b);
}

}  // namespace

HexColorView::HexColorView(Rect frame) : View(frame) {
    setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);

    rgbTextField_ = std::make_shared<platform::TextField>();
    rgbTextField_->setTextColor(Color::white(0));
    rgbTextField_->setAlignment(platform::Alignment::Center);
    rgbTextField_->setBackgroundColor(Color::white(1));
    giveBorder(*rgbTextField_, 1);
    rgbTextField_->setLeftView(std::make_shared<platform::View>(), platform::ViewMode::Always);
    rgbTextField_->setFont(platform::Font::system(24));
    rgbTextField_->returnKeyType = platform::ReturnKey::Done;
    rgbTextField_->delegate = this;
    rgbTextField_->addTarget(platform::ControlEvent::EditingChanged, [this](platform::Control&) { textFieldChanged(); });
    addSubview(rgbTextField_);

    colorPreviewView_ = std::make_shared<platform::Label>();
    giveBorder(*colorPreviewView_, 2);
    addSubview(colorPreviewView_);

    hueImage_ = std::make_shared<platform::ImageView>(platform::Image::named("drcolorpicker-colormap.png"));
    giveBorder(*hueImage_, 1);
    addSubview(hueImage_);

    brightnessView_ = std::make_shared<WMColorPickerWheelGradientView>();
    giveBorder(*brightnessView_, 1);
    addSubview(brightnessView_);
    brightnessIndicator_ = makeIndicator();
    addSubview(brightnessIndicator_);

    saturationView_ = std::make_shared<WMColorPickerWheelGradientView>();
    giveBorder(*saturationView_, 1);
    addSubview(saturationView_);
    saturationIndicator_ = makeIndicator();
    addSubview(saturationIndicator_);

    colorBubble_ = std::make_shared<platform::View>(Rect(0, 0, kBubbleSize, kBubbleSize));
    colorBubble_->layer().cornerRadius = kBubbleSize / 2;
    colorBubble_->layer().borderWidth = 2;
    colorBubble_->layer().borderColor = Color::white(0.9, 0.8);
    colorBubble_->layer().shadow = platform::Shadow{Color::white(0), {0, 0}, 1, 0.5};
    colorBubble_->layer().rasterize = true;
    addSubview(colorBubble_);

    setColor(Color::rgba(1, 0, 0));
}

HexColorView::~HexColorView() {
    rgbTextField_->delegate = nullptr;
    rgbTextField_->removeTargets(platform::ControlEvent::EditingChanged);
}

void HexColorView::layoutSubviews() {
    double width = frame().size.width, height = frame().size.height;
    rgbTextField_->setFrame(Rect(kMargin, kMargin, 144, 50));
    colorPreviewView_->setFrame(Rect(164, kMargin, width - 174, 50));
    hueImage_->setFrame(Rect(kMargin, 70, width - 2 * kMargin, height - 220));
    saturationView_->setFrame(Rect(kMargin, hueImage_->frame().maxY() + kMargin, width - 2 * kMargin, kBarHeight));
    brightnessView_->setFrame(
        Rect(kMargin, saturationView_->frame().maxY() + kMargin, width - 2 * kMargin, kBarHeight));
    placeIndicators();
    placeBubble();
}

void HexColorView::setColor(const Color& color) {
    if (color == color_) return;
    platform::Hsba hsba = color.hsba();
    hue_ = hsba.hue;
    saturation_ = hsba.saturation;
    brightness_ = hsba.brightness;
    color_ = color.space() == Color::Space::Monochrome ? Color::hsb(0, 0, hsba.brightness, 1) : color;
    if (backgroundTag_ == kPreviewFollowsColorTag) colorPreviewView_->setBackgroundColor(color);

    std::u16string hex = shell::hexStringFromColorNoAlpha(color);
    if (!equalIgnoringCase(rgbTextField_->text(), hex)) rgbTextField_->setText(hex);

    recolorMarks();
    placeIndicators();
    placeBubble();
    if (hexcolorDelegate_) hexcolorDelegate_->callSelectedColorWithTag(hex);
}

void HexColorView::recolorMarks() {
    colorBubble_->setBackgroundColor(Color::hsb(hue_, saturation_, 1));
    brightnessView_->setColor1(Color::hsb(hue_, saturation_, 1));
    brightnessView_->setColor2(Color::hsb(hue_, saturation_, 0));
    saturationView_->setColor1(Color::hsb(hue_, 1, 1));
    saturationView_->setColor2(Color::hsb(hue_, 0, 1));
}

void HexColorView::placeIndicators() {
    platform::Hsba current = color_.hsba();
    Rect brightnessBar = brightnessView_->frame(), saturationBar = saturationView_->frame();
    brightnessIndicator_->setCenter(
        {(1 - current.brightness) * brightnessBar.width() + brightnessBar.minX(), brightnessBar.midY()});
    saturationIndicator_->setCenter(
        {(1 - current.saturation) * saturationBar.width() + saturationBar.minX(), saturationBar.midY()});
}

void HexColorView::placeBubble() {
    double saturation = color_.hsba().saturation;
    Rect map = hueImage_->frame();
    colorBubble_->setCenter({hue_ * map.width() + map.minX(), (1 - saturation) * map.height() + map.minY()});
}

void HexColorView::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
    for (const platform::Touch* touch : touches) handleTouchAt(touch->location(this));
}

void HexColorView::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
    for (const platform::Touch* touch : touches) handleTouchAt(touch->location(this));
}

void HexColorView::touchesEnded(const platform::TouchSet&, const platform::Event&) { focusView_ = nullptr; }

void HexColorView::touchesCancelled(const platform::TouchSet&, const platform::Event&) { focusView_ = nullptr; }

void HexColorView::handleTouchAt(Point point) {
    // A drag keeps steering the area it started in, wherever the finger goes.
    auto steers = [&](platform::View& area) {
        if (focusView_) return focusView_ == &area;
        return platform::contains(area.frame(), point);
    };
    platform::View* area = nullptr;
    if (steers(*hueImage_))
        area = hueImage_.get();
    else if (steers(*brightnessView_))
        area = brightnessView_.get();
    else if (steers(*saturationView_))
        area = saturationView_.get();
    if (!area) return;
    Rect frame = area->frame();
    // An area laid out empty has no colours to offer.
    if (frame.width() <= 0 || frame.height() <= 0) return;
    point.x = std::min(std::max(point.x, frame.minX()), frame.maxX() - 1);
    point.y = std::min(std::max(point.y, frame.minY()), frame.maxY() - 1);
    focusView_ = area;

    if (area == hueImage_.get()) {
        colorBubble_->setCenter(point);
        hue_ = (point.x - frame.minX()) / frame.width();
        saturation_ = 1 - (point.y - frame.minY()) / frame.height();
        recolorMarks();
    } else if (area == brightnessView_.get()) {
        brightnessIndicator_->setCenter({point.x, frame.midY()});
        brightness_ = 1 - (point.x - frame.minX()) / frame.width();
    } else {
        saturationIndicator_->setCenter({point.x, frame.midY()});
        saturation_ = 1 - (point.x - frame.minX()) / frame.width();
    }
    setColor(Color::hsb(hue_, saturation_, brightness_));
}

bool HexColorView::shouldChange(platform::TextInput& input, platform::Range range, std::u16string_view text) {
    std::size_t length = input.text().size() - static_cast<std::size_t>(range.length) + text.size();
    return length <= kHexDigits;
}

bool HexColorView::shouldReturn(platform::TextInput& input) {
    input.resignFirstResponder();
    return false;
}

void HexColorView::textFieldChanged() {
    std::u16string text = platform::trimWhitespaceAndNewlines(rgbTextField_->text());
    if (text.size() != kHexDigits) return;
    if (std::optional<Color> color = shell::colorWithHexString(text)) setColor(*color);
}

}  // namespace settings
