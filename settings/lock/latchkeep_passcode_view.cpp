/*
 * Lays out a title label and four marks as one centred block, and plays the shake for a refused
 * code. The shorter constructors delegate to the four-argument one, which builds the subviews; the
 * setters store a value and pass it on to the subviews that show it. Positions are worked out in
 * layoutSubviews from the current bounds, so a view made shorter for the keyboard gets its block
 * centred in the space left.
 */
#include "settings/lock/latchkeep_passcode_view.hpp"

#include <utility>

#include "platform/graphics/font.hpp"
#include "platform/services/system_sound/system_sound.hpp"
#include "platform/ui/layer.hpp"

namespace settings {
namespace {

constexpr double kTitleHeight = 30, kCharacterSize = 20, kCharacterGap = 20, kTitleToCharacters = 24;

}  // namespace

// The title and colours are moved into the members, so the body must read title_ and its
// neighbours, not the emptied parameters.
LatchkeepPasscodeView::LatchkeepPasscodeView(std::u16string title, platform::Rect frame, platform::Color titleColor,
                                             platform::Color characterColor)
    : platform::View(frame),
      title_(std::move(title)),
      titleColor_(std::move(titleColor)),
      characterColor_(std::move(characterColor)),
      titleLabel_(std::make_shared<platform::Label>()) {
    namespace mask = platform::autoresizing;
    setAutoresizingMask(mask::FlexibleWidth | mask::FlexibleHeight | mask::FlexibleTopMargin |
                        mask::FlexibleBottomMargin);
    titleLabel_->setAlignment(platform::Alignment::Center);
    titleLabel_->setFont(platform::Font::system(17));
    titleLabel_->setText(title_);
    titleLabel_->setTextColor(titleColor_);
    addSubview(titleLabel_);
    for (auto& character : characters_) {
        character = std::make_shared<LatchkeepPasscodeCharacterView>(
            platform::Rect{0, 0, kCharacterSize, kCharacterSize});
        character->setFillColor(characterColor_);
        addSubview(character);
    }
    // Called by hand so that the label and marks have their places before a first layout pass. In
    // a constructor the call reaches this class's version, even when a subclass is being built.
    layoutSubviews();
}

LatchkeepPasscodeView::LatchkeepPasscodeView(std::u16string title, platform::Rect frame)
    : LatchkeepPasscodeView(std::move(title), frame, platform::Color::white(0), platform::Color::white(0)) {}

LatchkeepPasscodeView::LatchkeepPasscodeView(platform::Rect frame) : LatchkeepPasscodeView(std::u16string(), frame) {}

void LatchkeepPasscodeView::setTitle(std::u16string title) {
    title_ = std::move(title);
    titleLabel_->setText(title_);
}

void LatchkeepPasscodeView::setTitleColor(platform::Color color) {
    titleColor_ = std::move(color);
    titleLabel_->setTextColor(titleColor_);
}

void LatchkeepPasscodeView::setCharacterColor(platform::Color color) {
    characterColor_ = std::move(color);
    for (const auto& character : characters_) character->setFillColor(characterColor_);
}

// The title and the marks sit together in the middle of the view.
void LatchkeepPasscodeView::layoutSubviews() {
    platform::View::layoutSubviews();
    platform::Size size = bounds().size;
    // The block is 30 + 24 + 20 = 74 high: in a view 480 high the title starts at 203 and the
    // marks at 257.
    double blockHeight = kTitleHeight + kTitleToCharacters + kCharacterSize;
    double top = (size.height - blockHeight) / 2;
    titleLabel_->setFrame({0, top, size.width, kTitleHeight});
    // Four marks and three gaps take 140, so at a width of 320 the marks start at 90, 130, 170 and
    // 210. In a narrower view than the row, left goes negative and the row overhangs both sides
    // equally.
    double rowWidth = 4 * kCharacterSize + 3 * kCharacterGap;
    double left = (size.width - rowWidth) / 2;
    for (std::size_t i = 0; i < characters_.size(); ++i)
        characters_[i]->setFrame({left + i * (kCharacterSize + kCharacterGap), top + kTitleHeight + kTitleToCharacters,
                                  kCharacterSize, kCharacterSize});
}

void LatchkeepPasscodeView::shakeAndVibrateCompletion(std::function<void()> completion) {
    platform::SystemSound::play(platform::kSystemSoundIDVibrate);
    // The swing is taken around the present centre: with x at 160 it runs between 150 and 170, and
    // y stays the same.
    platform::Point centre = center();
    platform::BasicAnimation shake;
    shake.keyPath = "position";
    shake.from = platform::Value(platform::Array{platform::Value(centre.x - kShakeOffset), platform::Value(centre.y)});
    shake.to = platform::Value(platform::Array{platform::Value(centre.x + kShakeOffset), platform::Value(centre.y)});
    shake.duration = kShakePassDuration;
    shake.repeatCount = kShakeRepeats;
    shake.autoreverses = true;
    // Calling an empty std::function throws, so an empty one is not wrapped. The flag passed by
    // the animation is ignored: the callback runs whichever way it is set.
    if (completion) shake.completion = [completion = std::move(completion)](bool) { completion(); };
    // The key is fixed, so repeated shakes leave one animation on the layer instead of piling up.
    layer().addAnimation(std::move(shake), "shake");
}

}  // namespace settings
