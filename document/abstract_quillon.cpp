#include "document/abstract_quillon.hpp"

#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/popover_presentation.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/ui_toolbar.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "shell/theme.hpp"

namespace document {

using platform::BarButtonItem;
using platform::Color;
using platform::Rect;

namespace {

constexpr double kSideStripWidth = 8;
constexpr double kLabelFitWidth = 180;

// The sheet's view, which tells when it leaves the window it was shown in.
class QuillonSheetView : public platform::View {
public:
    QuillonSheetView(Rect frame, std::function<void()> onLeaveWindow)
        : View(frame), onLeaveWindow_(std::move(onLeaveWindow)) {}
    void didMoveToWindow() override {
        if (window()) shown_ = true;
        else if (shown_ && onLeaveWindow_) onLeaveWindow_();
    }
    std::string className() const override { return "QuillonSheetView"; }

private:
    std::function<void()> onLeaveWindow_;
    bool shown_ = false;
};

bool deviceAtLeast14() {
    platform::UiContext* ui = platform::UiContext::current();
    return ui && ui->device().systemAtLeast(14, 0);
}

}  // namespace

AbstractQuillon::AbstractQuillon(SuccessAction successAction, CancelAction cancelAction, QuillonOrigin origin,
                                 std::u16string rightTitle, std::u16string leftTitle)
    : fromSystem14_(deviceAtLeast14()),
      rightTitle_(std::move(rightTitle)),
      leftTitle_(std::move(leftTitle)),
      successAction_(std::move(successAction)),
      cancelAction_(std::move(cancelAction)) {
    if (auto* item = std::get_if<std::shared_ptr<BarButtonItem>>(&origin); item && *item)
        barButtonItem_ = *item;
    else if (auto* view = std::get_if<std::shared_ptr<platform::View>>(&origin); view && *view)
        containerView_ = *view;
    else
        failAssertion("Invalid origin provided to Quillon ( (null) )");

    if (fromSystem14_) {
        doneBarButtonItem_ = BarButtonItem::titled(rightTitle_, platform::ItemStyle::Plain);
        cancelBarButtonItem_ = BarButtonItem::titled(leftTitle_, platform::ItemStyle::Plain);
        // Without that font the buttons keep the bar's own look.
        if (auto font = platform::Font::named("SF-UI-Display", 10)) {
            platform::TextAttributes attributes{*font, Color::rgba(0, 1, 0)};
            doneBarButtonItem_->titleAttributes = attributes;
            cancelBarButtonItem_->titleAttributes = attributes;
        }
    } else {
        doneBarButtonItem_ = BarButtonItem::titled(u"Set", platform::ItemStyle::Plain);
        cancelBarButtonItem_ = BarButtonItem::titled(u"Remove", platform::ItemStyle::Plain);
    }
}

AbstractQuillon::~AbstractQuillon() {
    if (popOverController_) popOverController_->delegate = nullptr;
}

void AbstractQuillon::didInitialise() {
    std::weak_ptr<AbstractQuillon> weak = weak_from_this();
    doneBarButtonItem_->action = [weak](BarButtonItem&) {
        if (auto self = weak.lock()) self->actionPickerDone();
    };
    cancelBarButtonItem_->action = [weak](BarButtonItem&) {
        if (auto self = weak.lock()) self->actionPickerCancel();
    };
    selfReference_ = shared_from_this();
}

void AbstractQuillon::failAssertion(const std::string& reason, std::source_location where) {
    throw platform::Exception("NSInternalInconsistencyException",
                              std::string(where.file_name()) + ":" + std::to_string(where.line()) + ": " + reason);
}

QuillonOrigin AbstractQuillon::storedOrigin() const {
    if (barButtonItem_) return barButtonItem_;
    return containerView_.lock();
}

std::shared_ptr<BarButtonItem> AbstractQuillon::createToolbarLabelWithTitle(const std::u16string& title) const {
    auto label = std::make_shared<platform::Label>(fromSystem14_ ? Rect(0, 40, 10, 60) : Rect(0, 0, 180, 30));
    label->setAlignment(fromSystem14_ ? platform::Alignment::Right : platform::Alignment::Center);
    platform::Font font = platform::Font::boldSystem(fromSystem14_ ? 18 : 16);
    label->setFont(font);
    label->setTextColor(Color::white(0));
    label->setBackgroundColor(Color::clear());
    label->setText(title);
    if (platform::measureLine(title, font).width < kLabelFitWidth) label->sizeToFit();
    return BarButtonItem::custom(label);
}

std::shared_ptr<platform::UIToolbar> AbstractQuillon::createPickerToolbarWithTitle(
    const std::optional<std::u16string>& title) {
    auto bar = std::make_shared<platform::UIToolbar>(fromSystem14_ ? Rect(0, 0, 350, 60)
                                                                   : Rect(0, 0, kViewSize.width, 44));
    if (fromSystem14_) bar->barTint = Color::clear();
    std::vector<std::shared_ptr<BarButtonItem>> items;
    if (!hideCancel_) items.push_back(cancelBarButtonItem_);
    items.push_back(BarButtonItem::system(platform::SystemItem::FlexibleSpace));
    if (title) {
        items.push_back(createToolbarLabelWithTitle(*title));
        items.push_back(BarButtonItem::system(platform::SystemItem::FlexibleSpace));
    }
    items.push_back(doneBarButtonItem_);
    bar->setItems(std::move(items));
    return bar;
}

std::shared_ptr<platform::View> AbstractQuillon::pickerOrAssert() {
    auto picker = configuredPickerView();
    if (!picker) failAssertion("Picker view failed to instantiate, perhaps you have invalid component data.");
    return picker;
}

std::shared_ptr<platform::View> AbstractQuillon::sheetView(platform::Size size) {
    std::weak_ptr<AbstractQuillon> weak = weak_from_this();
    return std::make_shared<QuillonSheetView>(Rect(0, 0, size.width, size.height), [weak] {
        if (auto self = weak.lock()) self->sheetLeftWindow();
    });
}

void AbstractQuillon::showQuillon() {
    auto view = sheetView(kSheetSize);
    // The popover's own background.
    view->setBackgroundColor(Color::dynamic(Color::white(1), Color::white(0.11)));
    toolbar_ = createPickerToolbarWithTitle(title_);
    view->addSubview(toolbar_);
    for (double x : {0.0, kSheetSize.width - kSideStripWidth}) {
        auto strip = std::make_shared<platform::UIToolbar>(Rect(x, 0, kSideStripWidth, kSheetSize.height));
        strip->barTint = toolbar_->barTint;
        view->insertSubview(strip, 0);
    }
    view->addSubview(pickerOrAssert());
    presentPickerForView(view);
}

void AbstractQuillon::presentPickerForView(const std::shared_ptr<platform::View>& view) {
    presentFromRect_ = view->frame();
    auto content = std::make_shared<platform::UIViewController>();
    content->setView(view);
    content->preferredContentSize = view->frame().size;
    popOverController_ = std::make_shared<PopoverController>(content);
    popOverController_->delegate = this;
    bool shown = false;
    if (barButtonItem_)
        shown = popOverController_->presentFromBarButtonItem(*barButtonItem_, platform::arrow_direction::Any, true);
    else if (auto container = containerView_.lock())
        shown = popOverController_->presentFromRect(container->bounds(), *container, platform::arrow_direction::Any,
                                                    true);
    // An origin in no window shows nothing; the sheet then has nothing to wait for.
    if (!shown) dismissPicker();
}

std::shared_ptr<platform::View> AbstractQuillon::bringActionSheetMasterView() {
    auto view = sheetView(kMasterViewSize);
    toolbar_ = createPickerToolbarWithTitle(title_);
    view->addSubview(toolbar_);
    auto picker = pickerOrAssert();
    view->setBackgroundColor(shell::theme().paperColor());
    view->addSubview(picker);
    return view;
}

void AbstractQuillon::actionPickerDone() {
    auto keep = shared_from_this();
    notifySuccess(storedOrigin());
    dismissPicker();
}

void AbstractQuillon::actionPickerCancel() {
    auto keep = shared_from_this();
    notifyCancel(storedOrigin());
    dismissPicker();
}

void AbstractQuillon::notifyCancel(const QuillonOrigin& origin) {
    if (cancelAction_) cancelAction_(origin);
}

void AbstractQuillon::dismissPicker() {
    if (popOverController_ && popOverController_->isPopoverVisible()) popOverController_->dismissPopover(true);
    if (popOverController_) popOverController_->delegate = nullptr;
    popOverController_.reset();
    if (selfReference_) platform::RunLoop::main().keepAliveUntilEndOfTurn(std::move(selfReference_));
}

void AbstractQuillon::popoverControllerDidDismissPopover(PopoverController&) {
    // Closing the sheet is no choice: the cancel button may remove what the
    // sheet edits, so a tap outside reports nothing. The sheet's view has left
    // its window, which lets the sheet go.
    if (popOverController_) popOverController_->delegate = nullptr;
    popOverController_.reset();
}

void AbstractQuillon::sheetLeftWindow() {
    // Closed by a tap outside, or by the caller: nothing shows it any more.
    if (selfReference_) platform::RunLoop::main().keepAliveUntilEndOfTurn(std::move(selfReference_));
}

}  // namespace document
