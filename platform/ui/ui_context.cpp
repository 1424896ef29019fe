/*
 * Creates the UI objects that belong to one platform context and ties them to the main run loop.
 * Two turn observers call the layout pass and the display pass, and each pass walks the
 * application's windows. Construction and destruction orders matter, because the objects refer to
 * one another.
 */
#include "platform/ui/ui_context.hpp"

#include <algorithm>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/touch_router.hpp"
#include "platform/ui/window.hpp"

namespace platform {

UiContext& UiContext::install(PlatformContext& context, DeviceProfile profile) {
    return context.setExtension(std::make_unique<UiContext>(std::move(profile)));
}

UiContext* UiContext::current() { return hasContext() ? context().extension<UiContext>() : nullptr; }

// The screen is built from profile_, the member, since the parameter has already been moved from.
UiContext::UiContext(DeviceProfile profile)
    : profile_(std::move(profile)),
      screen_(std::make_unique<Screen>(profile_)),
      animator_(std::make_unique<Animator>()),
      touchRouter_(std::make_unique<TouchRouter>()),
      application_(std::make_unique<Application>(*this)) {
    RunLoop& loop = RunLoop::main();
    layoutObserver_ = loop.addTurnObserver(TurnPhase::BeforeWaiting, 100, [this] { runLayoutPass(); });
    displayObserver_ = loop.addTurnObserver(TurnPhase::BeforeWaiting, 200, [this] { runDisplayPass(); });
}

UiContext::~UiContext() {
    // The observers go first, so that no pass can reach application_ once it is gone.
    layoutObserver_.reset();
    displayObserver_.reset();
    // Windows and controllers go before the animator they may still call.
    application_.reset();
    touchRouter_.reset();
    animator_.reset();
}

namespace {
// Windows may come and go during a pass: only those still registered run.
template <class F>
void forEachWindow(Application& application, F f) {
    for (Window* window : application.windows()) {
        // The list is read again for each window: one removed by an earlier window's pass is
        // skipped, and its pointer is only compared.
        auto live = application.windows();
        if (std::find(live.begin(), live.end(), window) != live.end()) f(*window);
    }
}
}  // namespace

void UiContext::runLayoutPass() {
    forEachWindow(*application_, [](Window& w) { w.runLayoutPass(); });
}

void UiContext::runDisplayPass() {
    forEachWindow(*application_, [](Window& w) { w.runDisplayPass(); });
}

}  // namespace platform
