#pragma once
// A one-line text input with a placeholder, a border, side views and a
// clear button. Return asks the delegate's shouldReturn and types nothing;
// every change also sends EditingChanged.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/text_input.hpp"

namespace platform {

class UIButton;

inline constexpr std::string_view UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr std::string_view UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr std::string_view UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

enum class BorderStyle { None, Line, Bezel, RoundedRect };
// When a side view or the clear button shows.
enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
using ClearButtonMode = ViewMode;

class TextField : public TextInput {
public:
    static constexpr double kClearButtonSize = 19;

    explicit TextField(Rect frame = {});
    ~TextField() override;

    const std::u16string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::u16string placeholder);
    std::optional<Color> placeholderColor;
    BorderStyle border = BorderStyle::None;
    void setClearButtonMode(ClearButtonMode mode);
    ClearButtonMode clearButtonMode() const { return clearButtonMode_; }

    void setLeftView(std::shared_ptr<View> view, ViewMode mode);
    void setRightView(std::shared_ptr<View> view, ViewMode mode);
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    ViewMode leftViewMode() const { return leftViewMode_; }
    ViewMode rightViewMode() const { return rightViewMode_; }

    // At the right edge, centred vertically, the right view's own size.
    virtual Rect rightViewRect(Rect bounds) const;
    virtual Rect leftViewRect(Rect bounds) const;
    Rect clearButtonRect(Rect bounds) const;
    // Where the text goes: the bounds less the border padding and the shown side views.
    virtual Rect textRect(Rect bounds) const;
    // False lets the owner draw the text itself.
    bool rendersText = true;

    // The clear button's tap: shouldClear, then the text empties as a user edit.
    void clear();
    UIButton* clearButton() const { return clearButton_.get(); }

    Point textOrigin() const override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Context& context, Rect dirty) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool keepsOwnUndoHistory() const override { return true; }

    std::string className() const override { return "TextField"; }

protected:
    double layoutWidth() const override;
    void announceChange() override;
    void returnPressed() override;
    std::string_view didBeginEditingNotification() const override { return UITextFieldTextDidBeginEditingNotification; }
    std::string_view didEndEditingNotification() const override { return UITextFieldTextDidEndEditingNotification; }

private:
    bool shows(ViewMode mode) const;
    bool showsClearButton() const;
    void placeSideView(const std::shared_ptr<View>& view, bool show, Rect frame);

    std::u16string placeholder_;
    ClearButtonMode clearButtonMode_ = ViewMode::Never;
    std::shared_ptr<View> leftView_, rightView_;
    ViewMode leftViewMode_ = ViewMode::Never, rightViewMode_ = ViewMode::Never;
    std::shared_ptr<UIButton> clearButton_;
    ObserverToken textToken_;
};

}  // namespace platform
