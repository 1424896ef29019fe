#pragma once
// The base of a picker sheet: a tool bar with a cancel button, a title and a
// done button above the picker a kind supplies. Below system 14 the sheet
// presents itself in a popover; from 14 the caller takes its master view and
// presents it. Done and cancel go to blocks of the kind or to the target's actions.

#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <variant>

#include "document/popover_controller.hpp"
#include "platform/foundation/value.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {
class BarButtonItem;
class UIToolbar;
class View;
}  // namespace platform

namespace document {

// What the sheet is anchored to: a bar button item or a view.
using QuillonOrigin = std::variant<std::shared_ptr<platform::BarButtonItem>, std::shared_ptr<platform::View>>;

class AbstractQuillon : public std::enable_shared_from_this<AbstractQuillon>, public PopoverControllerDelegate {
public:
    // The target's actions: the selection (a date, or a duration as a number) and the origin.
    using SuccessAction = std::function<void(const platform::Value& selection, const QuillonOrigin& origin)>;
    using CancelAction = std::function<void(const QuillonOrigin& origin)>;

    static constexpr platform::Size kViewSize{320, 320};
    static constexpr platform::Size kSheetSize{320, 260}, kMasterViewSize{350, 390};

    ~AbstractQuillon() override;

    const std::optional<std::u16string>& title() const { return title_; }
    void setTitle(std::optional<std::u16string> title) { title_ = std::move(title); }
    const std::u16string& rightTitle() const { return rightTitle_; }
    const std::u16string& leftTitle() const { return leftTitle_; }
    bool hideCancel() const { return hideCancel_; }
    void setHideCancel(bool hide) { hideCancel_ = hide; }

    platform::UIToolbar* toolbar() const { return toolbar_.get(); }
    platform::View* pickerView() const { return pickerView_.get(); }
    const std::shared_ptr<platform::BarButtonItem>& doneBarButtonItem() const { return doneBarButtonItem_; }
    const std::shared_ptr<platform::BarButtonItem>& cancelBarButtonItem() const { return cancelBarButtonItem_; }
    platform::Rect presentFromRect() const { return presentFromRect_; }
    PopoverController* popOverController() const { return popOverController_.get(); }
    // The bar button item, else the container view.
    QuillonOrigin storedOrigin() const;

    // Below system 14: builds the sheet and presents it in a popover at the origin.
    void showQuillon();
    // From system 14: the sheet for the caller to present; presents nothing.
    std::shared_ptr<platform::View> bringActionSheetMasterView();

    void actionPickerDone();
    void actionPickerCancel();
    // Closes a popover the sheet presented itself and lets the sheet go.
    void dismissPicker();

    // A tap outside the popover closed it: neither done nor cancel.
    void popoverControllerDidDismissPopover(PopoverController&) override;

protected:
    // Asserts that the origin is a bar button item or a view. The button
    // titles serve from system 14.
    AbstractQuillon(SuccessAction successAction, CancelAction cancelAction, QuillonOrigin origin,
                    std::u16string rightTitle = {}, std::u16string leftTitle = {});
    // The end of initialisation, which a factory calls once the sheet is
    // made: the buttons get their actions and the sheet keeps itself alive
    // while it shows.
    void didInitialise();

    virtual std::shared_ptr<platform::View> configuredPickerView() = 0;
    virtual void notifySuccess(const QuillonOrigin& origin) = 0;
    // Default: the cancel action, when there is one.
    virtual void notifyCancel(const QuillonOrigin& origin);

    // A programming error: raises "NSInternalInconsistencyException" with the place it was found.
    [[noreturn]] static void failAssertion(const std::string& reason,
                                           std::source_location where = std::source_location::current());

    bool systemAtLeast14() const { return fromSystem14_; }
    const SuccessAction& successAction() const { return successAction_; }
    void setPickerView(std::shared_ptr<platform::View> view) { pickerView_ = std::move(view); }

private:
    std::shared_ptr<platform::UIToolbar> createPickerToolbarWithTitle(const std::optional<std::u16string>& title);
    std::shared_ptr<platform::BarButtonItem> createToolbarLabelWithTitle(const std::u16string& title) const;
    std::shared_ptr<platform::View> pickerOrAssert();
    std::shared_ptr<platform::View> sheetView(platform::Size size);
    void presentPickerForView(const std::shared_ptr<platform::View>& view);
    // The sheet's view left its window: the sheet no longer keeps itself.
    void sheetLeftWindow();

    bool fromSystem14_;
    std::optional<std::u16string> title_;
    std::u16string rightTitle_, leftTitle_;
    bool hideCancel_ = false;
    std::shared_ptr<platform::UIToolbar> toolbar_;
    std::shared_ptr<platform::View> pickerView_;
    std::shared_ptr<platform::BarButtonItem> doneBarButtonItem_, cancelBarButtonItem_;
    SuccessAction successAction_;
    CancelAction cancelAction_;
    std::shared_ptr<platform::BarButtonItem> barButtonItem_;
    std::weak_ptr<platform::View> containerView_;
    platform::Rect presentFromRect_;
    std::shared_ptr<PopoverController> popOverController_;
    std::shared_ptr<AbstractQuillon> selfReference_;
};

}  // namespace document
