#pragma once
// The share sheet, our own: what can be done with the shared texts and
// files here. Copy puts the text (a text file's text for a file) on the
// pasteboard; Save As writes a copy where the user picks; Mail hands the
// text as the body, files as attachments, to the mail program; Print
// prints the text; Open hands the files to the desktop's opener. Copy and
// Print need text; excluded types are left out. The completion says what
// ran and whether it did.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/url.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {

class SheetView;

namespace activity_type {
inline constexpr std::string_view CopyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";
inline constexpr std::string_view SaveToFile = "com.apple.UIKit.activity.SaveToFile";
inline constexpr std::string_view Mail = "com.apple.UIKit.activity.Mail";
inline constexpr std::string_view Print = "com.apple.UIKit.activity.Print";
inline constexpr std::string_view OpenInApplication = "com.apple.UIKit.activity.OpenInApplication";
inline constexpr std::string_view PostToFacebook = "com.apple.UIKit.activity.PostToFacebook";
inline constexpr std::string_view PostToTwitter = "com.apple.UIKit.activity.PostToTwitter";
}  // namespace activity_type

// A text, or a file (a file URL).
using ActivityItem = std::variant<std::u16string, Url>;

class ActivityViewController final : public UIViewController {
public:
    using Completion = std::function<void(std::optional<std::string> activityType, bool completed)>;

    explicit ActivityViewController(std::vector<ActivityItem> items);

    std::vector<std::string> excludedActivityTypes;
    Completion completion;

    const std::vector<ActivityItem>& items() const { return items_; }
    // The activities offered, in the sheet's order.
    std::vector<std::string> activityTypes() const;
    // What the sheet's buttons do: the sheet closes, then the activity runs.
    void perform(std::string_view activityType);
    void cancel();
    // A touch outside the sheet cancels it.
    void dismissForTouchOutside() override;

    void loadView() override;
    bool coversScreen() const override { return false; }

private:
    // Closes without an activity; `then` runs once the sheet is gone, before the completion.
    void cancelThen(std::function<void()> then);
    void run(const std::string& type);
    void finish(const std::string& type, bool completed);
    // The items' texts: the texts themselves, and each file's text when it reads as text.
    std::vector<std::u16string> texts() const;
    std::vector<std::string> files() const;

    std::vector<ActivityItem> items_;
    std::shared_ptr<SheetView> sheet_;
    bool chosen_ = false;
};

}  // namespace platform
