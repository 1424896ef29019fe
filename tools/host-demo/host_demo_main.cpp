// Opens one window: a label that counts the button's clicks and echoes the
// text field. Run with the host's options, e.g. `host-demo --dark`.

#include <memory>
#include <string>

#include "platform/foundation/text.hpp"
#include "platform/host/qt/qt_host.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace {

using namespace platform;

class DemoViewController final : public UIViewController {
public:
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(Color::dynamic(Color::white(0.96), Color::white(0.12)));
        Color ink = Color::dynamic(Color::white(0.1), Color::white(0.9));
        // Sized to the view as loaded; the window then resizes them with it.
        double width = root->bounds().size.width - 40;

        label_ = std::make_shared<Label>(Rect(20, 20, width, 30));
        label_->setTextColor(ink);
        label_->setAutoresizingMask(autoresizing::FlexibleWidth);
        root->addSubview(label_);

        auto button = std::make_shared<UIButton>(Rect(20, 70, 120, 36));
        button->setTitle(u"Click me", control_state::Normal);
        button->setTitleColor(Color::rgba(0, 0.48, 1), control_state::Normal);
        button->setBackgroundColor(Color::dynamic(Color::white(1), Color::white(0.2)));
        button->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
            ++clicks_;
            refresh();
        });
        root->addSubview(button);

        field_ = std::make_shared<TextField>(Rect(20, 126, width, 34));
        field_->border = BorderStyle::RoundedRect;
        field_->setPlaceholder(u"Type here");
        field_->setAutoresizingMask(autoresizing::FlexibleWidth);
        field_->addTarget(ControlEvent::EditingChanged, [this](Control&) { refresh(); });
        root->addSubview(field_);
        refresh();
    }

    void viewDidAppear(bool) override {
        field_->becomeFirstResponder();
    }

private:
    void refresh() {
        std::u16string text = u"Clicks: " + u16(std::to_string(clicks_));
        if (!field_->text().empty()) text += u" \u2014 " + field_->text();
        label_->setText(text);
    }

    std::shared_ptr<Label> label_;
    std::shared_ptr<TextField> field_;
    int clicks_ = 0;
};

class DemoDelegate final : public ApplicationDelegate {
public:
    bool didFinishLaunching(const LaunchOptions&) override {
        window_ = std::make_shared<Window>(Rect(0, 0, 480, 200));
        window_->setRootViewController(std::make_shared<DemoViewController>());
        window_->makeKeyAndVisible();
        return true;
    }

private:
    std::shared_ptr<Window> window_;
};

}  // namespace

int main(int argc, char** argv) {
    return platform::runApplication(argc, argv, [](platform::QtHost&) { return std::make_unique<DemoDelegate>(); });
}
