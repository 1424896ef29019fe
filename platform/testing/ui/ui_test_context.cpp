/*
 * Builds the ui layer on top of a plain test context: graphics first, then the ui context for the
 * same device profile, then hooks that turn refused presentations and expired tasks into test
 * failures. The destructor undoes the hooks and the ui context before the base class takes down
 * the rest.
 */
#include "platform/testing/ui/ui_test_context.hpp"

#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/graphics/fontconfig_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {
namespace {

std::shared_ptr<const FontCatalogue> sharedCatalogue() {
    // Built on first use and shared by later fixtures in the process, while the metrics engine is
    // new for each.
    static auto catalogue = std::make_shared<FontconfigCatalogue>();
    return catalogue;
}

}  // namespace

UiTestContext::UiTestContext(std::string_view preset) {
    auto profile = DeviceProfile::preset(preset);
    if (!profile) {
        ADD_FAILURE() << "unknown device profile " << preset;
        // The failure is recorded but the constructor goes on, so it needs a profile to
        // dereference below.
        profile = DeviceProfile::preset("desktop");
    }
    platformContext().setExtension(std::make_unique<GraphicsEnvironment>(
        sharedCatalogue(), std::make_shared<FixedMetricsEngine>(), sourceResourcesDir() + "/images", profile->scale));
    ui_ = &UiContext::install(platformContext(), *profile);
    UIViewController::setRefusedPresentationHook(
        [](const UIViewController&) { ADD_FAILURE() << "a presentation was refused"; });
    Application::setExpiredTaskHook(
        [](BackgroundTaskId task) { ADD_FAILURE() << "background task " << task << " outlived its time limit"; });
}

UiTestContext::~UiTestContext() {
    // The hooks are static and would otherwise outlive this fixture and stay in force for later
    // tests.
    UIViewController::setRefusedPresentationHook({});
    Application::setExpiredTaskHook({});
    platformContext().removeExtension<UiContext>();
}

}  // namespace platform
