#include "document/actions_menu_commands.hpp"

#include <any>

#include "browser/menu_view.hpp"
#include "browser/menu_view_item.hpp"
#include "document/actions_menu.hpp"
#include "document/alarm_picker.hpp"
#include "document/document_defaults.hpp"
#include "document/document_wide_commands.hpp"
#include "document/filter_menus.hpp"
#include "document/item_commands.hpp"
#include "document/menu_placement.hpp"
#include "document/open_document.hpp"
#include "document/outline_pasteboard.hpp"
#include "document/projects_menu.hpp"
#include "document/title_menu.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/ui/print/print_interaction_controller.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_view.hpp"
#include "shell/defaults_keys.hpp"

namespace document {
namespace {

browser::MenuView& sharedMenu() { return *browser::MenuView::sharedInstance(); }

}  // namespace

void ActionsMenuCommands::showActions() {
    if (!placement_.consumeShiftKeySelection()) buildAndShowActionsMenu();
}

void ActionsMenuCommands::buildAndShowActionsMenu() {
    browser::MenuView& menu = sharedMenu();
    const platform::Window* shown = document_.window();
    const platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const std::string mode = document_.windowMode();
    ActionsMenuState state;
    state.focusEntry = focusEntry({mode, platform::Application::shared().device().idiom == platform::Idiom::Pad, shown && shown->isFullScreen(),
                                   defaults.boolean(shell::DocumentFocusModeDefaultsKey),
                                   defaults.boolean(shell::FullFocusHideTitlebarMode)});
    state.canPrint = platform::PrintInteractionController::isPrintingAvailable();
    state.hasSelection = !commands_.items.selectedSections().empty();
    state.pasteboardHasText = pasteboardHasOutlineLines();
    menu.removeAllItems();
    fillActionsMenu(menu, state);
    // Alarms then live in the reminders store: the app's own pending ones go.
    if (defaults.boolean(AppleRemindersOption)) platform::UserNotificationCenter::current().removeAllPending();
    placement_.anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned,
                          [this](browser::MenuView& chosen) { showActionsMenuChoice(chosen); });
    placement_.showMenu(menu);
}

void ActionsMenuCommands::showActionsKS() {
    if (sharedMenu().isShowing())
        sharedMenu().close();
    else
        buildAndShowActionsMenu();
}

void ActionsMenuCommands::bringTagWithMenu() {
    if (sharedMenu().isShowing()) {
        sharedMenu().close();
        return;
    }
    browser::MenuView& menu = commands_.filterMenus.buildTagsAndValuesMenuView();
    if (menu.items().size() >= 2) menu.items().front()->text = platform::localized(u"Tag with...");
    placement_.anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned,
                          [this](browser::MenuView& chosen) { commands_.items.tagWithMenuChoice(chosen); });
    placement_.showMenu(menu);
}

void ActionsMenuCommands::showActionsMenuChoice(browser::MenuView& menu) {
    if (menu.selectedItems().empty()) return;
    const std::u16string chosen = menu.selectedItems().back()->text;
    auto is = [&chosen](const char16_t* text) { return chosen == platform::localized(text); };
    // The submenus replace the rows of the open popup, which stays on screen.
    auto replaceWith = [this, &menu](const std::function<void()>& fill,
                                     std::function<void(browser::MenuView&)> action) {
        menu.removeAllItems();
        fill();
        placement_.anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned, std::move(action));
        placement_.showMenu(menu);
    };

    if (is(u"Focus In") || is(u"Focus Out") || is(u"Full Focus")) {
        menu.close();
        if (platform::UIViewController* root = document_.presentingController())
            if (auto rootView = std::dynamic_pointer_cast<shell::ApplicationView>(root->view()))
                rootView->toggleDocumentFocusMode();
    } else if (is(u"Print")) {
        document_.print(nullptr);
        menu.close();
    } else if (is(u"Archive Done")) {
        commands_.documentWide.archive();
        menu.close();
    } else if (is(u"Remove Tags")) {
        commands_.items.removeTags();
        menu.close();
    } else if (is(u"DatePicker")) {
        commands_.alarms.reminder();
        menu.close();
    } else if (is(u"Cut") || is(u"Copy") || is(u"Paste") || is(u"Delete")) {
        menu.close();
        if (is(u"Cut"))
            commands_.items.cut();
        else if (is(u"Copy"))
            commands_.items.copy();
        else if (is(u"Paste"))
            commands_.items.paste();
        else
            commands_.items.deleteSelected();
    } else if (is(u"Move to...")) {
        commands_.filterMenus.buildProjectsMenuView(false);
        menu.items().front()->text = platform::localized(u"Move to...");
        placement_.anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned,
                              [this](browser::MenuView& chosen) { commands_.items.moveToMenuChoice(chosen); });
        placement_.showMenu(menu);
    } else if (is(u"Tag with...")) {
        commands_.filterMenus.buildTagsAndValuesMenuView();
        if (menu.items().size() >= 2) menu.items().front()->text = platform::localized(u"Tag with...");
        placement_.anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned,
                              [this](browser::MenuView& chosen) { commands_.items.tagWithMenuChoice(chosen); });
        placement_.showMenu(menu);
    } else if (is(u"Item Type...")) {
        replaceWith([&menu] { fillItemTypeMenu(menu); },
                    [this](browser::MenuView& chosen) { commands_.items.changeTypeMenuChoice(chosen); });
    } else if (is(u"Share")) {
        replaceWith([&menu] { fillShareMenu(menu); }, [this](browser::MenuView& chosen) { shareMenuChoice(chosen); });
    } else if (is(u"Saved Search")) {
        commands_.filterMenus.buildRecentsMenuView();
        placement_.showMenu(menu);
    }
}

void ActionsMenuCommands::shareMenuChoice(browser::MenuView& menu) {
    if (menu.selectedItems().empty()) return;
    const auto* key = std::any_cast<std::string>(&menu.selectedItems().back()->userData);
    menu.close();
    // The title menu's keywords: Send a Copy, Email as Text, Share As PDF.
    if (key) runMenuKeyword(document_, *key);
}

}  // namespace document
