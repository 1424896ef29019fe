/*
 * Keeps one keyboard's frame and shown state in step with the text input being served, and
 * announces each change through the notification center. An input becoming first shows the
 * keyboard at once, while a resigning one only sets a flag that endOfTurn turns into a hide if no
 * other input took over. show and hide work alike: they update the state, post the will pair, and
 * schedule the did pair on the run loop for when the animation time has passed. endOfTurn also
 * calls show again when the orientation or the window's area no longer matches what the last show
 * recorded.
 */
#include "platform/ui/keyboard.hpp"

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// After the ui's layout (100), display (200) and animation commit (300).
constexpr int kKeyboardTurnOrder = 400;

Value rectValue(Rect r) { return Value(Array{Value(r.origin.x), Value(r.origin.y), Value(r.size.width), Value(r.size.height)}); }

// All or nothing: null, a value that is no array, a length other than 4 or one entry that is no
// number gives nullopt, so a missing key and a malformed one look the same to the caller.
std::optional<Rect> rectOf(const Value* value) {
    const Array* a = value ? value->asArray() : nullptr;
    if (!a || a->size() != 4) return std::nullopt;
    double v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        auto number = (*a)[i].asReal();
        if (!number) return std::nullopt;
        v[i] = *number;
    }
    return Rect(v[0], v[1], v[2], v[3]);
}

}  // namespace

std::optional<KeyboardNotificationInfo> KeyboardNotificationInfo::of(const Notification& notification) {
    // The pointer form of any_cast gives null on another payload type instead of throwing, so this
    // may be called with any notification.
    if (const auto* info = std::any_cast<KeyboardNotificationInfo>(&notification.payload)) return *info;
    return std::nullopt;
}

std::optional<KeyboardNotificationInfo> KeyboardNotificationInfo::fromUserInfo(const Dict& userInfo) {
    auto find = [&](std::string_view key) -> const Value* {
        auto it = userInfo.find(std::string(key));
        return it == userInfo.end() ? nullptr : &it->second;
    };
    auto begin = rectOf(find(UIKeyboardFrameBeginUserInfoKey));
    auto end = rectOf(find(UIKeyboardFrameEndUserInfoKey));
    // Both frames are required. The duration and curve are optional and keep the struct's 0.25 and
    // 7 when absent or of another type.
    if (!begin || !end) return std::nullopt;
    KeyboardNotificationInfo info{*begin, *end};
    if (const Value* d = find(UIKeyboardAnimationDurationUserInfoKey); d && d->asReal()) info.duration = *d->asReal();
    if (const Value* c = find(UIKeyboardAnimationCurveUserInfoKey); c && c->asInteger())
        info.curve = static_cast<int>(*c->asInteger());
    return info;
}

Keyboard& Keyboard::shared() {
    if (Keyboard* keyboard = ifMade()) return *keyboard;
    // The context takes ownership, so the keyboard lives no longer than its context lets it.
    return context().setExtension(std::make_unique<Keyboard>());
}

Keyboard* Keyboard::ifMade() { return hasContext() ? context().extension<Keyboard>() : nullptr; }

Keyboard::Keyboard() {
    // Before the first show the frame is a zero-height strip at the screen's foot.
    frame_ = Rect(0, screenBounds().size.height, screenBounds().size.width, 0);
    turnObserver_ = RunLoop::main().addTurnObserver(TurnPhase::BeforeWaiting, kKeyboardTurnOrder, [this] { endOfTurn(); });
}

Keyboard::~Keyboard() {
    // The turn callback and the delayed posts capture this, so both are withdrawn here. The run
    // loop is asked for only while a context is installed.
    turnObserver_.reset();
    if (hasContext()) RunLoop::main().cancelPerforms(this);
}

bool Keyboard::isHardware() const {
    if (hardware_) return *hardware_;
    UiContext* ui = UiContext::current();
    return ui && ui->device().hardwareKeyboard;
}

void Keyboard::setHardware(bool hardware) {
    // Read before the override is stored, because isHardware returns the override from then on.
    // Setting the value already in effect stores it but posts nothing.
    bool was = isHardware();
    hardware_ = hardware;
    if (was != hardware && shown_ && input_) show(*input_);
}

Rect Keyboard::screenBounds() const {
    UiContext* ui = UiContext::current();
    return ui ? ui->screen().bounds() : Rect();
}

double Keyboard::keyboardHeight() const {
    UiContext* ui = UiContext::current();
    if (!ui) return 0;
    return isLandscape(ui->screen().orientation()) ? ui->device().keyboardLandscape : ui->device().keyboardPortrait;
}

void Keyboard::inputDidBecomeFirst(TextInput& input) {
    input_ = &input;
    show(input);
}

void Keyboard::inputDidResign(TextInput& input) {
    // If the next input became first before this one resigned, input_ already points at the
    // newcomer and must be left alone.
    if (input_ != &input) return;
    input_ = nullptr;
    // Another input may take over within this change; the turn's end decides.
    checkPending_ = true;
}

Rect Keyboard::areaFor(const TextInput& input) const {
    const Window* window = input.window();
    return window ? window->frame() : screenBounds();
}

void Keyboard::show(TextInput& input) {
    const Rect area = areaFor(input);
    auto accessory = input.inputAccessoryView();
    const bool hardware = isHardware();
    double k = keyboardHeight(), a = accessory ? accessory->frame().size.height : 0;
    // Only a hardware keyboard needs the nominal height. A software one of height 0 shows just its
    // accessory.
    if (hardware && k <= 0) k = kNominalHardwareKeyboardHeight;
    const double x = area.origin.x, W = area.size.width, foot = area.origin.y + area.size.height;
    // Both cases have the same size and differ in how far they rise. With a foot at 667, k = 260
    // and a = 40, software starts at 367 and hardware at 627, leaving 260 points below the foot.
    Rect end = hardware ? Rect(x, foot - a, W, k + a) : Rect(x, foot - k - a, W, k + a);
    // A keyboard already up moves from where it is. A new one starts at the foot in its final
    // size.
    Rect begin = shown_ ? frame_ : Rect(x, foot, W, k + a);
    // Drops the did pair of a show or hide that this one overtakes. A pending hide would otherwise
    // also take away the accessory installed below.
    RunLoop::main().cancelPerforms(this);
    shown_ = true;
    frame_ = end;
    shownArea_ = area;
    if (UiContext* ui = UiContext::current()) shownOrientation_ = ui->screen().orientation();
    installAccessory(std::move(accessory), end);
    post(UIKeyboardWillChangeFrameNotification, begin, end);
    post(UIKeyboardWillShowNotification, begin, end);
    RunLoop::main().performAfter(kAnimationDuration, {this, "keyboardDidShow"}, [this, begin, end] {
        post(UIKeyboardDidChangeFrameNotification, begin, end);
        post(UIKeyboardDidShowNotification, begin, end);
    });
}

void Keyboard::hide() {
    Rect begin = frame_;
    // The area comes from the last show, since input_ is already null when endOfTurn hides.
    Rect end(frame_.origin.x, shownArea_.origin.y + shownArea_.size.height, frame_.size.width, frame_.size.height);
    RunLoop::main().cancelPerforms(this);
    shown_ = false;
    frame_ = end;
    post(UIKeyboardWillChangeFrameNotification, begin, end);
    post(UIKeyboardWillHideNotification, begin, end);
    RunLoop::main().performAfter(kAnimationDuration, {this, "keyboardDidHide"}, [this, begin, end] {
        // The accessory stays in the host window until the slide is over. A show before then
        // cancels this step.
        installAccessory(nullptr, end);
        post(UIKeyboardDidChangeFrameNotification, begin, end);
        post(UIKeyboardDidHideNotification, begin, end);
    });
}

void Keyboard::installAccessory(std::shared_ptr<View> accessory, Rect frame) {
    // An accessory that has since been moved to another window is not pulled out of it.
    if (accessory_ && accessory_ != accessory && accessory_->window() == hostWindow_.get())
        accessory_->removeFromSuperview();
    accessory_ = std::move(accessory);
    if (!accessory_) {
        if (hostWindow_) hostWindow_->setHidden(true);
        return;
    }
    if (!hostWindow_) hostWindow_ = std::make_shared<Window>(frame);
    hostWindow_->setFrame(frame);
    hostWindow_->setHidden(false);
    Rect accessoryFrame(0, 0, frame.size.width, accessory_->frame().size.height);
    // Only the width is stretched: a 10 by 40 accessory becomes 375 by 40 on a 375-point window.
    accessory_->setFrame(Rect(accessory_->frame().origin, accessoryFrame.size));
    accessory_->setAutoresizingMask(autoresizing::FlexibleWidth);
    if (accessory_->superview() != hostWindow_.get()) hostWindow_->addSubview(accessory_);
}

void Keyboard::post(std::string_view name, Rect begin, Rect end) {
    Dict userInfo;
    userInfo[std::string(UIKeyboardFrameBeginUserInfoKey)] = rectValue(begin);
    userInfo[std::string(UIKeyboardFrameEndUserInfoKey)] = rectValue(end);
    userInfo[std::string(UIKeyboardAnimationDurationUserInfoKey)] = Value(kAnimationDuration);
    userInfo[std::string(UIKeyboardAnimationCurveUserInfoKey)] = Value(kAnimationCurve);
    // The same values go out twice: as the dictionary for fromUserInfo and as the typed payload
    // for of.
    NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo),
                                             KeyboardNotificationInfo{begin, end, kAnimationDuration, kAnimationCurve});
}

void Keyboard::endOfTurn() {
    // The exchange clears the flag even when no hide follows, so a resign is judged once, at the
    // end of its own turn.
    if (std::exchange(checkPending_, false) && !input_ && shown_) {
        hide();
        return;
    }
    // A rotation or a resized window moves the keyboard to the new foot.
    UiContext* ui = UiContext::current();
    if (!shown_ || !input_) return;
    // show records the new area and orientation, so the next turn compares equal and does not post
    // again.
    if ((ui && ui->screen().orientation() != shownOrientation_) || !(areaFor(*input_) == shownArea_)) show(*input_);
}

}  // namespace platform
