// The actions menu of the document's tool bar: built from the window, the
// selection and the pasteboard; a choice runs its command or puts a submenu
// in the same popup.

#include <any>

#include "browser/menu_view.hpp"
#include "browser/menu_view_item.hpp"
#include "document/actions_menu.hpp"
#include "document/document_defaults.hpp"
#include "document/menu_placement.hpp"
#include "document/outline_pasteboard.hpp"
#include "document/projects_menu.hpp"
#include "document/task_view_controller.hpp"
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

// One popup shared by the whole program carries the actions menu and its submenus. Each opening
// takes a snapshot of what can be done now, empties the popup, refills it, anchors it at the tool
// bar's actions button with a handler for the choice, and shows it. The handler recognises a row
// by its localized text, then either runs a command on the document's parts or refills the same
// popup with a submenu. As the popup keeps a single handler, a submenu that needs another one must
// be anchored again before it is shown.
browser::MenuView& sharedMenu() { return *browser::MenuView::sharedInstance(); }

}  // namespace

// A tap that served as a shift key for picking rows is used up here and opens no menu.
void TaskViewController::showActions(const void*) {
    if (!consumeShiftKeySelection()) buildAndShowActionsMenu();
}

void TaskViewController::buildAndShowActionsMenu() {
    browser::MenuView& menu = sharedMenu();
    const platform::Window* shown = window();
    const platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const std::string mode = windowMode();
    ActionsMenuState state;
    // The window can be null, so it is tested before it is asked; without one the document counts
    // as not full screen.
    state.focusEntry = focusEntry({mode, platform::Application::shared().device().idiom == platform::Idiom::Pad, shown && shown->isFullScreen(),
                                   defaults.boolean(shell::DocumentFocusModeDefaultsKey),
                                   defaults.boolean(shell::FullFocusHideTitlebarMode)});
    state.canPrint = platform::PrintInteractionController::isPrintingAvailable();
    state.hasSelection = !parts_.commands.selectedSections().empty();
    state.pasteboardHasText = pasteboardHasOutlineLines();
    // The popup may still hold the rows of another menu or submenu, so it is emptied before
    // filling.
    menu.removeAllItems();
    fillActionsMenu(menu, state);
    // Alarms then live in the reminders store: the app's own pending ones go.
    if (defaults.boolean(AppleRemindersOption)) platform::UserNotificationCenter::current().removeAllPending();
    // Set at each opening, because a submenu shown earlier may have left its own handler in the
    // popup.
    anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned, &TaskViewController::showActionsMenuChoice);
    showMenu(menu);
}

// The keyboard's way in: pressed again it closes the open popup, and it does not ask whether a
// shift selection is pending.
void TaskViewController::showActionsKS(const void*) {
    if (sharedMenu().isShowing())
        sharedMenu().close();
    else
        buildAndShowActionsMenu();
}

void TaskViewController::bringTagWithMenu(const void*) {
    if (sharedMenu().isShowing()) {
        sharedMenu().close();
        return;
    }
    browser::MenuView& menu = parts_.filterMenus.buildTagsAndValuesMenuView();
    // The first row serves as the heading. With fewer than two rows there is nothing below it to
    // head, so the builder's text stays.
    if (menu.items().size() >= 2) menu.items().front()->text = platform::localized(u"Tag with...");
    anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned,
               [this](browser::MenuView& chosen) { parts_.commands.tagWithMenuChoice(chosen); });
    showMenu(menu);
}

void TaskViewController::showActionsMenuChoice(browser::MenuView& menu) {
    if (menu.selectedItems().empty()) return;
    // A copy, since the submenu branches clear the rows while the text is still being compared.
    const std::u16string chosen = menu.selectedItems().back()->text;
    auto is = [&chosen](const char16_t* text) { return chosen == platform::localized(text); };
    // The submenus replace the rows of the open popup, which stays on screen.
    auto replaceWith = [this, &menu](const std::function<void()>& fill,
                                     std::function<void(browser::MenuView&)> action) {
        menu.removeAllItems();
        fill();
        // Comes after filling and before showing, so that the next choice reaches the submenu's
        // handler and not this method again.
        anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned, std::move(action));
        showMenu(menu);
    };

    // The three labels name one toggle in different states. Nothing is toggled if there is no
    // presenting controller or its view is not the application's.
    if (is(u"Focus In") || is(u"Focus Out") || is(u"Full Focus")) {
        menu.close();
        if (platform::UIViewController* root = presentingController())
            if (auto rootView = std::dynamic_pointer_cast<shell::ApplicationView>(root->view()))
                rootView->toggleDocumentFocusMode();
    } else if (is(u"Print")) {
        print(nullptr);
        menu.close();
    } else if (is(u"Archive Done")) {
        parts_.documentWide.archive();
        menu.close();
    } else if (is(u"Remove Tags")) {
        parts_.commands.removeTags();
        menu.close();
    } else if (is(u"DatePicker")) {
        parts_.alarms.reminder();
        menu.close();
    } else if (is(u"Cut") || is(u"Copy") || is(u"Paste") || is(u"Delete")) {
        menu.close();
        if (is(u"Cut"))
            parts_.commands.cut();
        else if (is(u"Copy"))
            parts_.commands.copy();
        else if (is(u"Paste"))
            parts_.commands.paste();
        else
            parts_.commands.deleteSelected();
    } else if (is(u"Move to...")) {
        // The builder refills the popup that is already open; its first row is then relabelled, as
        // the same list of projects serves here to move items.
        parts_.filterMenus.buildProjectsMenuView(false);
        menu.items().front()->text = platform::localized(u"Move to...");
        anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned,
                   [this](browser::MenuView& chosen) { parts_.commands.moveToMenuChoice(chosen); });
        showMenu(menu);
    } else if (is(u"Tag with...")) {
        parts_.filterMenus.buildTagsAndValuesMenuView();
        if (menu.items().size() >= 2) menu.items().front()->text = platform::localized(u"Tag with...");
        anchorMenu(menu, kActionsToolbarItem, kMenuAboveRightAligned,
                   [this](browser::MenuView& chosen) { parts_.commands.tagWithMenuChoice(chosen); });
        showMenu(menu);
    } else if (is(u"Item Type...")) {
        replaceWith([&menu] { fillItemTypeMenu(menu); },
                    [this](browser::MenuView& chosen) { parts_.commands.changeTypeMenuChoice(chosen); });
    } else if (is(u"Share")) {
        replaceWith([&menu] { fillShareMenu(menu); }, [this](browser::MenuView& chosen) { shareMenuChoice(chosen); });
    } else if (is(u"Saved Search")) {
        // Nothing is anchored here, so the rows open with the place and handler in force once the
        // builder returns.
        parts_.filterMenus.buildRecentsMenuView();
        showMenu(menu);
    }
}

void TaskViewController::shareMenuChoice(browser::MenuView& menu) {
    if (menu.selectedItems().empty()) return;
    // The pointer form of the cast gives null instead of throwing when a row carries no string;
    // such a row just closes the popup.
    const auto* key = std::any_cast<std::string>(&menu.selectedItems().back()->userData);
    menu.close();
    // The title menu's keywords: Send a Copy, Email as Text, Share As PDF.
    if (key) runMenuKeyword(*this, *key);
}

}  // namespace document
