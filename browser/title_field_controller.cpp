/*
 * Shows an item's name in an editable title field and renames the item when editing ends. The path
 * is the state that counts: setPath derives the title from it, while typed text goes the other
 * way, through pathFromTitle and isValidPath, to colour the field and to find the new path. The
 * end of editing restores the title, moves the item through the path controller in local-document
 * mode, or else moves the file directly and reopens it in a new document browser.
 */
#include "browser/title_field_controller.hpp"

#include <cmath>

#include "browser/button.hpp"
#include "browser/display_name.hpp"
#include "browser/item_services.hpp"
#include "browser/menu_view.hpp"
#include "browser/rename_rules.hpp"
#include "browser/window_hub.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/window_mode_host.hpp"
#include "sync/path_controller.hpp"

namespace browser {
namespace {

// The cross-dissolve to the document browser that reopens a renamed single document.
constexpr double kReopenDuration = 0.2;

// Null when no item services are installed, so callers check the result.
syncing::PathController* pathController() {
    ItemServices* services = itemServices();
    return services ? services->pathController() : nullptr;
}

// Falls back to the standardized Documents folder when there is no path controller.
std::string localRoot() {
    if (syncing::PathController* controller = pathController()) return controller->localRoot();
    return platform::path::standardized(platform::FileManager::shared().documents());
}

platform::Color ink() {
    shell::ApplicationViewController& hub = shell::applicationHub();
    return shell::dm_colorWithColorLight(hub.inkColor(), hub.darkInkColor());
}

}  // namespace

TitleFieldController::TitleFieldController() {
    // Setting the same path again only rebuilds the title: the delegate hears of a changed title,
    // but not of a path change.
    extensionsObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(shell::ShowFileExtensionsChangedNotification), nullptr,
        [this](const platform::Notification&) { setPath(path_, isDirectory_); });
}

// The delegate is told before the path changes and again after both path and title are new, so its
// second call can read either of them.
void TitleFieldController::setPath(const std::string& path, bool isDirectory) {
    isDirectory_ = isDirectory;
    const std::string old = path_;
    const bool changed = path != old;
    if (changed && delegate()) delegate()->pathViewWillChangePath(*this, old, path);
    path_ = path;
    setTitle(shell::applicationHub().displayNameForPath(path_, isDirectory_));
    if (changed && delegate()) delegate()->pathViewDidChangePath(*this, old, path);
}

void TitleFieldController::loadView() {
    auto wrapper = std::make_shared<TitleFieldWrapper>();
    PathView& field = wrapper->titleField();
    // Must come before attachTextField, which puts the snippet client in front of whatever
    // delegate the field has by then.
    field.delegate = this;
    field.setText(title().value_or(u""));
    // The button belongs to the view this controller owns; a strong pointer in its action would
    // keep the two alive in a cycle.
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    wrapper->popupMenuButton().addTarget(platform::ControlEvent::TouchUpInside, [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<TitleFieldController>(weak.lock())) self->showPopupMenu();
    });
    // The view has to be set before the colour update below, which does nothing while no view is
    // loaded.
    setView(wrapper);
    attachTextField(field);
    updateTextColorForNewTitle(field.text());
}

std::shared_ptr<TitleFieldWrapper> TitleFieldController::titleFieldWrapper() {
    return std::static_pointer_cast<TitleFieldWrapper>(view());
}

std::shared_ptr<PathViewWrapper> TitleFieldController::pathViewWrapper() { return titleFieldWrapper(); }

void TitleFieldController::setTitle(const std::u16string& newTitle) {
    const bool changed = title() != newTitle;
    ViewController::setTitle(newTitle);
    // A title can be set before the view exists; loadView copies it into the field later. The
    // field is rewritten even if the title is the same, which is what discards typed text in
    // restoreTitle.
    if (std::shared_ptr<platform::View> shown = viewIfLoaded())
        static_cast<TitleFieldWrapper&>(*shown).titleField().setText(newTitle);
    if (changed && delegate()) delegate()->pathViewChangedTitle(*this);
    updateTextColorForNewTitle(newTitle);
}

void TitleFieldController::showPopupMenu() {
    if (!delegate()) return;
    MenuView* menu = delegate()->pathViewPopupMenuView(*this);
    if (!menu) return;
    std::shared_ptr<TitleFieldWrapper> wrapper = titleFieldWrapper();
    menu->setAnchorView(std::static_pointer_cast<platform::View>(wrapper->titleField().shared_from_this()));
    // Half the leading, cut to whole points: a leading of 25 gives 12.
    menu->setOffsetPosition({0, std::trunc(shell::applicationHub().leading() / 2)});
    menu->setAnchorRelativePosition(1);
    menu->show(windowHub(wrapper.get()));
}

std::string TitleFieldController::pathFromTitle(std::u16string_view typed) const {
    // The namespace is needed to reach the free function; inside the class the bare name finds
    // this method.
    return browser::pathFromTitle(typed, RenameContext{path_, isDirectory_, shell::applicationHub().showFileExtensions(),
                                                       syncing::PathController::defaultTextFileType()});
}

bool TitleFieldController::isValidPath(const std::string& path) const { return browser::isValidPath(path, path_); }

// Colours the field by whether the text would give a valid path: ink if so, the highlight colour
// if not. It only informs; didEndEditing makes the decision.
void TitleFieldController::updateTextColorForNewTitle(std::u16string_view typed) {
    std::shared_ptr<platform::View> shown = viewIfLoaded();
    if (!shown) return;
    const bool valid = isValidPath(pathFromTitle(typed));
    static_cast<TitleFieldWrapper&>(*shown).titleField().setTextColor(valid ? ink()
                                                                             : shell::applicationHub().highlightColor());
}

void TitleFieldController::didBeginEditing(platform::TextInput& input) {
    // The inbox's note is part of what the title shows, never of the name.
    std::u16string editable = editableNameForPath(path_, isDirectory_);
    if (input.text() != editable) {
        input.setText(editable);
        input.setSelectedRange({0, static_cast<std::int64_t>(editable.size())});
    }
    // Taken after the swap above, so didEndEditing compares with the editable name and not with
    // the longer displayed title.
    titleAtEditingStart_ = input.text();
}

// Refuses every edit while the path is the local root. Otherwise the edit is allowed, even if it
// makes the name invalid for the moment.
bool TitleFieldController::shouldChange(platform::TextInput& input, platform::Range range, std::u16string_view text) {
    if (path_ == localRoot()) {
        // Typing keeps trying; one alert at a time is enough.
        if (!windowHub(viewIfLoaded().get()).presentedViewController())
            presentError(syncing::PathController::documentsFolderCannotBeRenamedError());
        return false;
    }
    // The field still holds the old text here, so the result is built on a copy: "Inbox" with
    // range {5, 0} and text "2" is checked as "Inbox2".
    std::u16string after = input.text();
    after.replace(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length), text);
    updateTextColorForNewTitle(after);
    return true;
}

bool TitleFieldController::shouldReturn(platform::TextInput& input) {
    if (delegate()) delegate()->pathViewReturnKeypressed(*this);
    // Giving up focus ends the editing, and the rename happens there. The delegate was called
    // first and may already have moved the focus, hence the check.
    if (input.isFirstResponder()) input.resignFirstResponder();
    return false;
}

// The order of the cases matters: unchanged text is caught before validation, and a text that
// leads back to the current path before any move is tried.
void TitleFieldController::didEndEditing(platform::TextInput& input) {
    const std::u16string typed = input.text();
    const std::string newPath = pathFromTitle(typed);
    std::shared_ptr<platform::View> shown = viewIfLoaded();
    // The rules below would change some names that are only shown again (".todo.txt", "a~b.txt").
    if (typed == titleAtEditingStart_) {
        restoreTitle();
    } else if (!isValidPath(newPath)) {
        auto alert = platform::AlertController::make(
            std::nullopt,
            platform::format(platform::localized(u"The name “%@” is already taken or invalid. Please choose a different name."),
                             {typed}),
            platform::AlertStyle::Alert);
        alert->addAction(u"OK", platform::ActionStyle::Default);
        windowHub(shown.get()).present(alert, true);
        restoreTitle();
    } else if (newPath == path_) {
        // The text differs but stands for the same path, so there is nothing to move and the usual
        // title is shown again.
        restoreTitle();
    } else if (shell::isLocalDocMode(shown.get())) {
        // On success the navigation stack hears of the move and re-points the item.
        syncing::PathController* controller = pathController();
        if (!controller) {
            restoreTitle();
        } else if (platform::Result<void> moved = controller->moveItemAtPath(path_, newPath); !moved) {
            presentError(moved.error());
            restoreTitle();
        }
    } else {
        renameFileWithName(path_, newPath);
    }
    // Comes last because restoreTitle colours the field by the displayed title, and an edit that
    // ends in a rename may have left another colour.
    input.setTextColor(ink());
}

bool TitleFieldController::escapePressed(platform::TextInput& input) {
    // With the starting text back in the field, the end of editing takes its first case and
    // renames nothing.
    input.setText(titleAtEditingStart_);
    return false;
}

void TitleFieldController::renameFileWithName(const std::string& from, const std::string& to) {
    auto& files = platform::FileManager::shared();
    // Checked before the move so that a vanished file gets a message with its own name.
    if (!files.stat(from).exists) {
        platform::systemLog(platform::format(u"File %@ doesn't exists", {from}));
        presentError(platform::Error{
            "NSCocoaErrorDomain", 4,
            platform::format(platform::localized(u"The document “%@” could not be found."),
                             {platform::u16(platform::path::lastComponent(from))}),
            {}});
        restoreTitle();
        return;
    }
    platform::Result<void> moved = files.move(from, to);
    if (!moved) {
        platform::systemLog(platform::format(u"There is an Error: %@", {moved.error().localizedDescription}));
        presentError(moved.error());
        restoreTitle();
        return;
    }
    std::shared_ptr<platform::View> shown = viewIfLoaded();
    platform::Window* window = shown ? shown->window() : nullptr;
    auto* app = dynamic_cast<shell::ApplicationController*>(platform::Application::shared().delegate());
    shell::DocumentBrowserProvider* browsers = app ? app->services().documentBrowser.get() : nullptr;
    // The file has its new name by now; without a window or a browser provider, only the reopening
    // is left out.
    if (!window || !browsers) return;
    // A fresh document browser opens the file again under its new name, in the window's mode.
    std::shared_ptr<platform::UIViewController> browser = browsers->makeDocumentBrowser();
    // The block holds its own reference to the browser, which keeps it alive until it becomes the
    // window's root.
    platform::animation::transition(*window, kReopenDuration, {.crossDissolve = true}, [window, browser] {
        window->setRootViewController(browser);
        window->makeKeyAndVisible();
    });
    browsers->presentDocumentAtURL(*browser, to);
}

void TitleFieldController::presentError(const platform::Error& error) {
    windowHub(viewIfLoaded().get()).presentError(error);
}

// The path is unchanged, so no path change is announced; the title is derived anew and replaces
// what was typed.
void TitleFieldController::restoreTitle() { setPath(path_, isDirectory_); }

}  // namespace browser
