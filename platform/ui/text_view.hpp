#pragma once
// A multi-line text input that wraps words. Its text sits 8 points inside
// its bounds with no line-fragment padding, so that its wrap width is that
// of the same text measured at the bounds' width less 16.

#include <string_view>

#include "platform/ui/text_input.hpp"

namespace platform {

inline constexpr std::string_view UITextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr std::string_view UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr std::string_view UITextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

class TextView : public TextInput {
public:
    static constexpr double kInset = 8;

    explicit TextView(Rect frame = {});

    bool scrollEnabled = true;

    Point textOrigin() const override { return {kInset, kInset}; }
    // The text's height at the width plus the insets.
    Size sizeThatFits(Size size) const override;

    std::string className() const override { return "TextView"; }

protected:
    double layoutWidth() const override;
    void announceChange() override;
    std::string_view didBeginEditingNotification() const override { return UITextViewTextDidBeginEditingNotification; }
    std::string_view didEndEditingNotification() const override { return UITextViewTextDidEndEditingNotification; }
};

}  // namespace platform
