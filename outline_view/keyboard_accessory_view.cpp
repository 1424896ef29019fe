/*
 * Builds and runs a row of extra keys that edits the text view it was given. The constructor makes
 * the keys once, from the stored characters, the device and the kind of window; layoutSubviews
 * then shares out the width by counting the subviews and walking them in the order they were
 * added, so that order is the order on screen. A press goes from the button's action to keyUp,
 * which tells the keys apart by tag and types into the target or moves its selection. The target
 * is held weakly and looked up at each use. Notifications and window changes drive the rest: a
 * rotation sizes the row again, and a hardware keyboard hides the whole window that holds it.
 */
#include "outline_view/keyboard_accessory_view.hpp"

#include <algorithm>
#include <cmath>

#include "outline_view/keyboard_button.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/text_view.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace outline_view {

namespace {

constexpr double kPadHeight = 50, kPortraitHeight = 40, kLandscapeHeight = 38;
// Keys start this far below the row's top and are shorter by as much: in a 50-point row they are
// 48 high.
constexpr double kKeyTop = 2;
// Used in two ways: the width cut off a caret key's picture, and the left and top caps kept when a
// key picture is stretched.
constexpr double kCropWidth = 10;
constexpr double kTabFontSize = 19, kCaretFontSize = 16, kCharacterFontSize = 22;
constexpr double kKeyTitleFontSize = 26, kCaretTitleFontSize = 14;
// Compared with the longer native side in pixels, so the match does not depend on how the device
// is held.
constexpr int kLargePadScreenSide = 2732;

bool isPad() { return platform::Application::shared().device().idiom == platform::Idiom::Pad; }

// The picture for the current look: the dark one has "B" before the extension.
std::optional<platform::Image> keyImage(std::string_view name) {
    // Empty when there is no such picture, which buttonWith meets by leaving that state without a
    // background. Pictures are fetched only while a row is being made, so a row keeps the look it
    // started with.
    return platform::Image::named(std::string(name) + (isKeyboardLookDark() ? "B" : "") + ".png");
}

// The part of the picture inside the rectangle (points), at the picture's own scale.
platform::Image imageByCropping(const platform::Image& image, platform::Rect rect) {
    // Cropping counts in pixels while the callers count in points: at scale 3 a cut of 10 points
    // starts at pixel 30.
    const double scale = image.scale();
    return image.cropped(platform::RectI{static_cast<int>(std::lround(rect.origin.x * scale)),
                                         static_cast<int>(std::lround(rect.origin.y * scale)),
                                         static_cast<int>(std::lround(rect.size.width * scale)),
                                         static_cast<int>(std::lround(rect.size.height * scale))});
}

// Stretched between a left cap of 10 and a top cap of 10.
platform::Image stretchable(const platform::Image& image) {
    // The far caps take what is left but one point, so a single point is stretched: a height of 40
    // gives 10 above, 29 below and 1 between. For a picture under 11 points the far cap stays at 0
    // instead of going negative.
    const platform::Size size = image.size();
    return image.resizable({kCropWidth, kCropWidth, std::max(0.0, size.height - kCropWidth - 1),
                            std::max(0.0, size.width - kCropWidth - 1)});
}

// Takes a float, so widths are narrowed before rounding; halves go away from zero, as 91.5 becomes
// 92.
float roundHalfAway(float value) { return std::round(value); }

}  // namespace

KeyboardAccessoryView::KeyboardAccessoryView(platform::TextView* target) {
    // Comes first because the height below and the choice of caret keys both ask isFullScreen,
    // which looks at the target's window.
    setTarget(target);
    platform::UserDefaults::standard().registerDefaults({{std::string(ChangeSecondaryKeyboardFont), platform::Value(false)}});
    if (auto background = keyImage("keyboardbackground")) setImage(background->resizable({0.5, 0.5, 0, 0}));
    setUserInteractionEnabled(true);
    const platform::Orientation orientation = platform::Application::shared().statusBarOrientation();
    // The row starts as wide as the screen, not the target's window; layoutSubviews divides this
    // width.
    setFrame(platform::Rect(frame().origin,
                            sizeThatFits({platform::Screen::main().bounds().size.width, 0}, orientation)));

    std::shared_ptr<KeyboardButton> tab = buttonWith(u"tab", false, false);
    // The tag is what layoutSubviews and keyUp go by. Character keys are given none here and fall
    // to the last branch of both.
    tab->setTag(TabKey);
    tab->titleLabel().setFont(platform::Font::system(kTabFontSize));
    tab->sizeToFit();
    tab->setFrame(platform::Rect(0, 0, std::round(tab->frame().size.width * 1.5), tab->frame().size.height));
    addSubview(tab);

    // One key per character as the user sees it: a character beyond the
    // basic plane (or with combining marks) is never split into halves.
    const std::u16string characters =
        platform::UserDefaults::standard().string(shell::ExtendedKeyboardKeysDefaultsKey).value_or(u"");
    for (std::size_t at = 0; at < characters.size();) {
        // The next position is at least one unit on, so the loop ends whatever nextGrapheme
        // returns.
        const std::size_t next = std::max(platform::nextGrapheme(characters, at), at + 1);
        addSubview(buttonWith(characters.substr(at, next - at), false, false));
        at = next;
    }

    // Decided once, when the row is made. These keys add three subviews, left caret, divider and
    // right caret, which the layout's n - 4 counts on together with the tab key.
    if (isPad() || !isFullScreen()) {
        for (KeyboardButtonKind kind : {LeftCaretKey, RightCaretKey}) {
            if (kind == RightCaretKey) {
                auto divider = std::make_shared<platform::ImageView>(keyImage("keydivider"));
                if (divider->image()) divider->setImage(divider->image()->resizable({0.5, 0.5, 0, 0}));
                divider->sizeToFit();
                addSubview(divider);
            }
            // Each caret key loses the edge that faces the divider: the left one is cut on its
            // right, the right one on its left, so the two look like one key split in the middle.
            std::shared_ptr<KeyboardButton> caret = buttonWith(u"", kind == RightCaretKey, kind == LeftCaretKey);
            caret->setTag(kind);
            const std::optional<platform::Image> arrow = keyImage(kind == LeftCaretKey ? "LeftArrow" : "RightArrow");
            caret->setImage(arrow, platform::control_state::Normal);
            caret->setImage(arrow, platform::control_state::Highlighted);
            caret->imageView().setContentMode(platform::ContentMode::Center);
            caret->titleLabel().setFont(platform::Font::system(kCaretTitleFontSize));
            caret->setTitleColor(platform::Color::white(0.2), platform::control_state::Normal);
            addSubview(caret);
        }
    }

    auto& center = platform::NotificationCenter::defaultCenter();
    // Both handlers capture this, so the tokens are members and live no longer than the row.
    keyboardObserver_ = center.observe(std::string(shell::KeyboardWillShowNotification), nullptr,
                                       [this](const platform::Notification&) { keyboardWillShow(); });
    rotationObserver_ = center.observe(
        std::string(shell::ApplicationViewWillRotateNotification), nullptr, [this](const platform::Notification& note) {
            auto to = note.userInfo.find(std::string(shell::ToOrientation));
            // A notification without a whole-number orientation is ignored and the row keeps its
            // size.
            if (to == note.userInfo.end() || !to->second.asInteger()) return;
            willRotate(static_cast<platform::Orientation>(*to->second.asInteger()));
        });
    // Needs the frame and the full set of subviews, since each width depends on how many there
    // are.
    layoutSubviews();
}

KeyboardAccessoryView::~KeyboardAccessoryView() = default;

platform::TextView* KeyboardAccessoryView::target() const {
    // The pointer does not keep the view alive. It is null once the view is gone, so callers ask
    // again each time and check it.
    return dynamic_cast<platform::TextView*>(target_.lock().get());
}

void KeyboardAccessoryView::setTarget(platform::TextView* target) {
    // The target must be owned by a shared_ptr: for a view that is not, weak_from_this is empty
    // and target() gives null.
    target_ = target ? target->weak_from_this() : std::weak_ptr<platform::View>();
}

// At most one of the two crops may be asked for, because the picture's size is measured before
// either cut. Cutting comes before stretching, so the caps are taken from the cut picture.
std::shared_ptr<KeyboardButton> KeyboardAccessoryView::buttonWith(std::u16string title, bool cropLeft, bool cropRight) {
    auto key = std::make_shared<KeyboardButton>();
    for (auto [name, state] : {std::pair{"keybackground", platform::control_state::Normal},
                               std::pair{"keypressedbackground", platform::control_state::Highlighted}}) {
        std::optional<platform::Image> picture = keyImage(name);
        if (!picture) continue;
        const platform::Size size = picture->size();
        if (cropLeft) picture = imageByCropping(*picture, platform::Rect(kCropWidth, 0, size.width - kCropWidth, size.height));
        if (cropRight) picture = imageByCropping(*picture, platform::Rect(0, 0, size.width - kCropWidth, size.height));
        key->setBackgroundImage(stretchable(*picture), state);
    }
    key->setTitle(std::move(title), platform::control_state::Normal);
    key->setTitleColor(platform::Color::white(0), platform::control_state::Normal);
    key->setTitleShadowColor(platform::Color::white(1), platform::control_state::Normal);
    key->titleLabel().setFont(platform::Font::system(kKeyTitleFontSize));
    key->titleLabel().setAlignment(platform::Alignment::Center);
    key->sizeToFit();
    // The action holds a plain pointer: a shared_ptr to the key stored inside the key itself would
    // keep it alive for good.
    KeyboardButton* raw = key.get();
    key->addTarget(platform::ControlEvent::TouchUpInside, [this, raw](platform::Control&) { keyUp(*raw); });
    return key;
}

bool KeyboardAccessoryView::isFullScreen() const {
    // Falls back to the key window while there is no target or it is in no window yet, and to full
    // screen when there is no key window either.
    if (platform::TextView* view = target(); view && view->window()) return view->window()->isFullScreen();
    if (platform::Window* key = platform::Application::shared().keyWindow()) return key->isFullScreen();
    return true;
}

platform::Size KeyboardAccessoryView::sizeThatFits(platform::Size size, platform::Orientation orientation) const {
    if (isPad() && isFullScreen()) return {size.width, kPadHeight};
    return {size.width, platform::isPortrait(orientation) ? kPortraitHeight : kLandscapeHeight};
}

platform::Size KeyboardAccessoryView::sizeThatFits(platform::Size size) const {
    return sizeThatFits(size, platform::Application::shared().statusBarOrientation());
}

void KeyboardAccessoryView::layoutSubviews() {
    const double width = bounds().size.width, height = bounds().size.height;
    // Counts the divider too: with seven characters a pad has tab, 7 characters, two carets and
    // the divider, 11 in all.
    const auto n = static_cast<double>(subviews().size());
    const bool fullScreen = isFullScreen();
    const bool portrait = platform::isPortrait(platform::Application::shared().statusBarOrientation());
    const platform::DeviceProfile& device = platform::Application::shared().device();
    const bool phone = device.idiom == platform::Idiom::Phone;
    double w = 0;
    if (!fullScreen) {
        w = width / n;
    } else if (phone) {
        // The extra half key makes room for the wider tab key. With 8 keys on 844 points, w is
        // 99.29 and the tab key 127, which together with seven characters takes about 822.
        w = portrait ? width / n : width / (n + 0.5);
    } else if (std::max(device.nativePx.width, device.nativePx.height) == kLargePadScreenSide) {
        // Fixed widths, narrower from n = 12 on, which on a pad means eight or more characters.
        // The caret keys take up what remains.
        w = portrait ? (n < 12 ? 88 : 78) : (n < 12 ? 118 : 105);
    } else {
        w = portrait ? (n < 12 ? 69 : 61) : (n < 12 ? 93 : 80);
    }
    const auto wf = static_cast<float>(w);
    const double tab = phone || !fullScreen ? roundHalfAway(portrait ? wf : wf * 1.28f) : roundHalfAway(wf * 1.5f);
    // Half of what is left after the characters, the tab key and one point for the divider. On
    // 1366 points with n = 11, w = 118 and tab = 177: (1366 - 826 - 178) / 2 = 181.
    const double caret = roundHalfAway(static_cast<float>((width - w * (n - 4) - (tab + 1)) / 2));
    const bool ownFont = platform::UserDefaults::standard().boolean(ChangeSecondaryKeyboardFont);

    double x = 0;
    for (const std::shared_ptr<platform::View>& subview : subviews()) {
        auto* key = dynamic_cast<KeyboardButton*>(subview.get());
        if (!key) {
            // The divider keeps its own width and moves x on by its whole-number frame.
            subview->setFrame(platform::integral(platform::Rect(x, kKeyTop, subview->frame().size.width, height - kKeyTop)));
            x += subview->frame().size.width;
            continue;
        }
        double keyWidth = w;
        if (key->tag() == TabKey) {
            keyWidth = tab;
            key->titleLabel().setFont(platform::Font::system(kTabFontSize));
        } else if (key->tag() == LeftCaretKey || key->tag() == RightCaretKey) {
            keyWidth = caret;
            key->titleLabel().setFont(platform::Font::system(kCaretFontSize));
        } else {
            key->titleLabel().setFont(ownFont ? shell::theme().font() : platform::Font::system(kCharacterFontSize));
        }
        key->setFrame(platform::integral(platform::Rect(x, kKeyTop, keyWidth, height - kKeyTop)));
        // Adds the unrounded width so that fractions do not pile up along the row. Frames are
        // widened to whole points, so neighbours may overlap by one: with w = 48.75 after a
        // 49-point tab key, one key spans 49 to 98 and the next starts at 97.
        x += keyWidth;
    }
}

void KeyboardAccessoryView::keyUp(const platform::UIButton& key) {
    platform::TextView* view = target();
    if (!view) return;
    // Stays off after the press; nothing in this class turns it on again.
    view->smartInsertDelete = false;
    const std::u16string& text = view->text();
    const platform::Range selection = view->selectedRange();
    const auto start = static_cast<std::size_t>(selection.location);
    const auto end = static_cast<std::size_t>(selection.location + selection.length);
    switch (key.tag()) {
        case RightCaretKey:
            // Moves on from the end of a selection, and the left key moves back from its start, so
            // a selection is dropped either way. With units 1 to 3 of "abcd" selected, right gives
            // 4 and left gives 0.
            view->setSelectedRange({static_cast<std::int64_t>(end < text.size() ? platform::nextGrapheme(text, end) : end), 0});
            break;
        case LeftCaretKey:
            view->setSelectedRange({static_cast<std::int64_t>(start > 0 ? platform::previousGrapheme(text, start) : 0), 0});
            break;
        case TabKey:
            // A space at the start of the row, which the typing rules turn into an indent.
            view->setSelectedRange({0, 0});
            view->insertTextAsTyped(u" ");
            break;
        default:
            // Typed, not pasted: the pasteboard keeps what the user copied.
            view->insertTextAsTyped(key.title(platform::control_state::Normal));
            break;
    }
}

void KeyboardAccessoryView::showForKeyboardKind() {
    platform::Window* host = window();
    // In no window there is nothing to hide; didMoveToWindow calls this again once the row is in
    // one.
    if (!host) return;
    // The hub of the editor's own window tells, where each window is a scene with its own.
    platform::TextView* editor = target();
    shell::ApplicationViewController* hub = editor ? shell::hubContaining(*editor) : nullptr;
    const bool hardware = (hub ? *hub : shell::applicationHub()).isHardwareKeyboard();
    // Acts on the window around the row, not on the row, so whatever else that window shows is
    // hidden with it.
    host->setAlpha(hardware ? 0 : 1);
    host->setUserInteractionEnabled(!hardware);
}

void KeyboardAccessoryView::keyboardWillShow() { showForKeyboardKind(); }

void KeyboardAccessoryView::didMoveToWindow() { showForKeyboardKind(); }

void KeyboardAccessoryView::willMoveToWindow(platform::Window*) {
    // Here window() is still the one being left. It gets its visibility and touches back, or it
    // would stay hidden without a row to restore it; didMoveToWindow then decides for the new one.
    if (platform::Window* host = window()) {
        host->setAlpha(1);
        host->setUserInteractionEnabled(true);
    }
}

void KeyboardAccessoryView::willRotate(platform::Orientation orientation) {
    // Keeps the width and takes the height from the orientation passed in. The keys are laid out
    // again because their height follows the row's.
    setFrame(platform::Rect(frame().origin, sizeThatFits(frame().size, orientation)));
    layoutSubviews();
}

}  // namespace outline_view
