#pragma once
// The alert that follows a long output job page by page ("Page 3 of 40"),
// with a Cancel button when the job can stop. Shown over whatever the
// presenter shows on top, and closed when the job ends.

#include <functional>
#include <memory>
#include <string>

namespace platform {
class AlertController;
class UIViewController;
}  // namespace platform

namespace document {

class ProgressAlert {
public:
    ~ProgressAlert();

    // No cancel: no Cancel button.
    void show(platform::UIViewController& presenter, std::u16string title, int done, int total,
              std::function<void()> cancel);
    void setProgress(int done, int total);
    void close();
    bool isShown() const { return alert_ != nullptr; }
    // The user tapped Cancel: the alert is going or gone, though the job did not close it.
    bool wasCancelled() const;

private:
    std::shared_ptr<platform::AlertController> alert_;
};

// The controller shown on top of the presenter's chain, where a new sheet goes.
platform::UIViewController& topPresented(platform::UIViewController& presenter);

}  // namespace document
