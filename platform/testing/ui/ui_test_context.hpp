#pragma once
// A TestContext with the ui layer installed: a device profile preset, the
// screen, the application, and a graphics environment on the fixed-metrics
// engine. Refused presentations and expired background tasks fail the test.

#include <string_view>

#include "platform/testing/test_context.hpp"
#include "platform/ui/device_profile.hpp"

namespace platform {

class UiContext;

class UiTestContext : public TestContext {
protected:
    explicit UiTestContext(std::string_view preset = "desktop");
    ~UiTestContext() override;

    UiContext& ui() { return *ui_; }

    // A turn (with its layout and display passes), then whatever is due now.
    void settle() {
        runOneTurn();
        runUntilIdle();
    }

private:
    UiContext* ui_ = nullptr;
};

}  // namespace platform
