#pragma once
// The fixture of the hub's tests: the ui layer on a phone or a tablet, the
// root view's buttons, and hubs made the way the delegates make them.

#include <memory>
#include <string_view>

#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/testing/recording_button_factory.hpp"

namespace shell {

class HubTest : public platform::UiTestContext {
protected:
    explicit HubTest(std::string_view preset = "iphone8-12") : UiTestContext(preset) {
        setButtonFactory(std::make_shared<RecordingButtonFactory>());
    }

    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    std::shared_ptr<ApplicationViewController> makeHub() { return std::make_shared<ApplicationViewController>(); }
};

class PadHubTest : public HubTest {
protected:
    PadHubTest() : HubTest("ipad-12") {}
};

}  // namespace shell
