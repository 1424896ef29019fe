#pragma once
// The frame of a settings sheet: the navigation controller that a top-level
// settings screen comes in, shown as a form sheet over the app. Each kind of
// container keeps one "showing" flag per platform context, true from its
// appearance until its disappearance, and turns with the app only as the
// orientation lock allows.

#include <memory>

#include "platform/foundation/platform_context.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "settings/table/if_generic_table_view_controller.hpp"
#include "settings/table/if_preferences_model.hpp"

namespace settings {

class SettingsNavigationController : public platform::NavigationController {
public:
    // All four, or with the orientation lock on, the locked one (all four
    // for a locked value that names none).
    platform::OrientationMask supportedInterfaceOrientations() const override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The desktop's Escape closes the sheet as the Done button of the screen in front does.
    bool closesOnEscape() const override { return true; }
    void dismissForEscape() override;

protected:
    virtual void setShowing(bool showing) = 0;
};

template <class Kind>
class SettingsSheetContainer : public SettingsNavigationController {
public:
    static bool showing() {
        const Flag* flag = platform::hasContext() ? platform::context().extension<Flag>() : nullptr;
        return flag && flag->showing;
    }

protected:
    void setShowing(bool showing) override {
        platform::PlatformContext& context = platform::context();
        Flag* flag = context.extension<Flag>();
        if (!flag) flag = &context.setExtension(std::make_unique<Flag>());
        flag->showing = showing;
    }

private:
    struct Flag {
        bool showing = false;
    };
};

// The settings root's container.
class MyNavigationController final : public SettingsSheetContainer<MyNavigationController> {};
// The advanced settings on their own.
class MyADNavigationController final : public SettingsSheetContainer<MyADNavigationController> {};
// The fonts and colours on their own.
class MyFCNavigationController final : public SettingsSheetContainer<MyFCNavigationController> {};

// Gives the screen a new store over the user defaults and wraps it in a new
// container of the kind, ready to present.
template <class Container>
std::shared_ptr<Container> makeSettingsSheet(std::shared_ptr<IFGenericTableViewController> screen) {
    auto container = std::make_shared<Container>();
    screen->setModel(std::make_shared<IFPreferencesModel>());
    container->modalTransitionStyle = platform::TransitionStyle::CoverVertical;
    container->modalPresentationStyle = platform::PresentationStyle::FormSheet;
    container->view()->setBackgroundColor(platform::Color::groupedBackground());
    container->push(std::move(screen), false);
    return container;
}

}  // namespace settings
