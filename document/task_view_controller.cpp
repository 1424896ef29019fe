/*
 * Runs the screen of one open document: its outline, the buttons in the bars around it, and its
 * reaction to the keyboard, rotation and closing. Loading the view restores the scroll offset and
 * the search; appearing starts the keyboard observers and installs the buttons; disappearing
 * performs a waiting save, stores offset and search again and ends the observers. The bars belong
 * to the pane around the screen, so the buttons are set anew at each appearance and their handlers
 * check that the controller still exists.
 */
#include "document/task_view_controller.hpp"

#include "browser/button.hpp"
#include "browser/browser_view.hpp"
#include "browser/menu_view.hpp"
#include "browser/browser_view_controller.hpp"
#include "browser/path_view_wrapper.hpp"
#include "browser/searchbar.hpp"
#include "browser/titlebar.hpp"
#include "document/document_defaults.hpp"
#include "document/document_outline_view.hpp"
#include "document/document_output.hpp"
#include "document/task_view_controller_factory.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "platform/foundation/path_value.hpp"
#include "platform/foundation/archive.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/window.hpp"
#include "platform/ui/window_scene.hpp"
#include "shell/application_hub.hpp"
#include "shell/window_mode_host.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"

namespace document {
namespace {

const platform::EdgeInsets kButtonInsets{0, 5, 0, 10};

const platform::DeviceProfile& device() { return platform::Application::shared().device(); }

// The stored searches; an absent or foreign value counts as none.
platform::Dict storedSearches() {
    // The default holds an archived dictionary from document path to search text, so it has to be
    // unarchived before its type can be checked.
    auto data = platform::UserDefaults::standard().data(OpenDocumentSearchDefaultsKey);
    if (!data) return {};
    std::optional<platform::Value> value = platform::unarchive(*data);
    if (!value || !value->asDict()) return {};
    return *value->asDict();
}

}  // namespace

std::string GalleryOpenDetailActivityType() { return platform::bundleIdentifier() + ".openFile"; }

DocumentScreenMaker taskViewControllerMaker(TitleControllerMaker makeTitleController,
                                            SearchControllerMaker makeSearchController) {
    // The two makers are kept and run once for each path opened, so every screen gets a title and
    // a search controller from its own calls.
    return [makeTitleController = std::move(makeTitleController),
            makeSearchController = std::move(makeSearchController)](const std::string& path)
               -> std::shared_ptr<browser::DocumentViewController> {
        return std::make_shared<TaskViewController>(path, makeTitleController(), makeSearchController());
    };
}

TaskViewController::TaskViewController(const std::string& path,
                                       std::shared_ptr<browser::PathViewController> pathViewController,
                                       std::shared_ptr<browser::SearchViewController> searchViewController)
    : DocumentViewController(std::move(pathViewController), path) {
    initialize();
    // The parameter of the same name was moved into the base class and is empty by now; "this->"
    // reaches the accessor instead.
    if (auto wrapper = this->pathViewController()->pathViewWrapper())
        wrapper->pathView().returnKeyType = platform::ReturnKey::Next;
    // Has to come before the next line, which moves the pointer away.
    searchViewController->setDelegate(this);
    setSearchViewController(std::move(searchViewController));
}

// The run loop, the search controller, the outline and the tree may all outlive this object, so
// each link back to it is cut here. The outline is reached through viewIfLoaded(), which keeps
// teardown from loading a view only to detach it.
TaskViewController::~TaskViewController() {
    platform::RunLoop::main().cancelPerforms(this);
    file_.close();
    if (auto search = searchViewController()) search->setDelegate(nullptr);
    if (auto shown = std::dynamic_pointer_cast<outline_view::TaskView>(viewIfLoaded())) shown->setTaskDelegate(nullptr);
    if (tree_) tree_->setDelegate(nullptr);
}

void TaskViewController::initialize() { registerDocumentDefaults(); }

// The unchecked cast rests on loadView() setting a DocumentOutlineView. Code that has to cope with
// a view not loaded yet uses loadedTaskView(), which then gives nullptr.
std::shared_ptr<outline_view::DocumentTaskView> TaskViewController::taskView() {
    return std::static_pointer_cast<outline_view::DocumentTaskView>(view());
}

std::shared_ptr<outline_view::DocumentTaskView> TaskViewController::loadedTaskView() const {
    return std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
}

// The undo history is the tree's, so there is none while no tree is open.
platform::UndoManager* TaskViewController::undoManager() const { return tree_ ? tree_->undoManager() : nullptr; }

// --- Where the controller is -------------------------------------------------

browser::BrowserViewController* TaskViewController::navigationStack() const {
    // The pointer is borrowed and may be nullptr, so callers look it up when they need it and do
    // not store it.
    return dynamic_cast<browser::BrowserViewController*>(browserViewController().get());
}

std::shared_ptr<browser::BrowserView> TaskViewController::browserView() const {
    std::shared_ptr<shell::ViewController> stack = browserViewController();
    return stack ? std::dynamic_pointer_cast<browser::BrowserView>(stack->viewIfLoaded()) : nullptr;
}

// The view that best tells which window the screen is in. The outline may not be in a window yet,
// as when it is about to appear, so the surrounding pane answers in its place. The last resort is
// the outline without a window, or nullptr.
const platform::View* TaskViewController::windowView() const {
    std::shared_ptr<platform::View> own = viewIfLoaded();
    if (own && own->window()) return own.get();
    if (std::shared_ptr<browser::BrowserView> pane = browserView()) return pane.get();
    return own.get();
}

platform::Window* TaskViewController::window() const {
    const platform::View* shown = windowView();
    return shown ? shown->window() : nullptr;
}

std::string TaskViewController::windowMode() const { return shell::windowModeForView(windowView()).value_or(""); }

std::string TaskViewController::diskSyncMode() const {
    // From system 13 on each controller answers with its own value; before that there is one value
    // shared by all of them.
    if (device().systemAtLeast(13)) return syncViewString_;
    return shell::sharedStringFlags().CurrentDocumentURL;
}

bool TaskViewController::isTyping() const {
    const outline_view::IPhoneDocumentViewFieldEditor* editor =
        outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    // The editor is shared and is only looked up here, not made; both conditions must hold, so an
    // editor that has focus while the keyboard is hidden does not count as typing.
    return editor && editor->isFirstResponder() && !file_.keyboardHidden();
}

// --- Life cycle --------------------------------------------------------------

void TaskViewController::loadView() {
    auto outline = std::make_shared<DocumentOutlineView>();
    outline->setTaskDelegate(&outlineDelegate_);
    // The outline is not set as the view until the end of this method. That does no harm, as the
    // completion source looks for it only when a query arrives.
    parts_.tagCompletion.install();
    if (auto wrapper = pathViewController()->view()) {
        wrapper->accessibilityLabel = platform::localized(u"Document title");
        wrapper->accessibilityHint = platform::localized(u"Renames the document");
    }
    setView(outline);
}

void TaskViewController::viewDidLoad() {
    shell::sharedStringFlags().DoNotReadAppleReminders = std::string(shell::AppleRemindersShouldReadValue);
    addShiftKeyListeners();
    restoreContentOffset();
    restoreSearch();
    parts_.itemAlarms.updateAuthorizationStatusToAccessEventStore();
    parts_.itemAlarms.fetchReminders();
    // Text dropped from other programs becomes items.
    if (std::shared_ptr<platform::View> outline = viewIfLoaded()) parts_.drop.attach(*outline);
    // The window may be the pane's here, since this view need not be in one when it has just
    // loaded. Without a window or a scene no activity is set.
    if (device().systemAtLeast(13))
        if (platform::Window* shown = window(); shown && shown->windowScene())
            shown->windowScene()->userActivity = openDetailUserActivity();
}

void TaskViewController::viewWillAppear(bool animated) {
    ItemViewController::viewWillAppear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    // The callbacks use this object directly, so the handles are kept in members and replaced by
    // empty ones in viewWillDisappear(); that bounds the observation to the time the screen is
    // shown.
    keyboardDidShowObserver_ = center.observe(std::string(platform::UIKeyboardDidShowNotification), nullptr,
                                              [this](const platform::Notification&) { keyboardDidShow(); });
    keyboardDidHideObserver_ = center.observe(std::string(platform::UIKeyboardDidHideNotification), nullptr,
                                              [this](const platform::Notification&) { keyboardDidHide(); });
    installButtons();
}

void TaskViewController::viewWillDisappear(bool) {
    // A save that waits for the keyboard happens now.
    keyboardDidHide();
    saveContentOffset();
    // Stored under the document's path, where restoreSearch() finds it when a view for the same
    // path is loaded.
    saveSearch();
    parts_.shiftKey.stopListening();
    keyboardDidShowObserver_ = {};
    keyboardDidHideObserver_ = {};
    file_.stopWatching();
    if (auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded()))
        outline->removeFieldEditor();
}

// --- The bars ------------------------------------------------------------------

std::shared_ptr<browser::Button> TaskViewController::addTaskButton() {
    // The button sits in a bar that can outlast this controller, so its handler holds a watch on
    // alive_ and tests it before touching anything else. The other buttons made here follow the
    // same rule.
    return browser::Button::buttonWithImage(
        platform::Image::named("newTask.png"), platform::localized(u"Add Task"), std::nullopt,
        [this, alive = alive_.watch()](platform::Control&) {
            if (!alive.expired()) parts_.keys.addItem();
        },
        kButtonInsets);
}

std::shared_ptr<browser::Button> TaskViewController::backButton() {
    return browser::Button::buttonWithImage(
        platform::Image::named("back.png"), platform::localized(u"Back"), std::nullopt,
        [this, alive = alive_.watch()](platform::Control&) {
            if (alive.expired()) return;
            // The stack is looked up at the press, not when the button is made, so a controller
            // that has left its stack does nothing.
            if (browser::BrowserViewController* stack = navigationStack()) stack->back();
        },
        kButtonInsets);
}

std::shared_ptr<browser::Button> TaskViewController::doneButton() {
    auto button = browser::Button::buttonWithTitle(
        u"Done",
        [this, alive = alive_.watch()](platform::Control&) {
            if (!alive.expired()) goDBVC();
        },
        kButtonInsets);
    button->titleLabel().setFont(shell::applicationHub().font());
    return button;
}

// Chooses the buttons by window mode, device and full screen. Later steps overwrite earlier ones,
// so their order matters: for a new-cloud document on a pad that is not full screen, the title bar
// first gets the "GO DBVC" arrow and then Done in its place, and the search bar gets Add Task. A
// local document on a phone ends with Back on the left of both bars and Add Task on the right of
// both.
void TaskViewController::installButtons() {
    std::shared_ptr<browser::BrowserView> pane = browserView();
    if (!pane) return;
    browser::Titlebar& titlebar = *pane->titlebar();
    browser::Searchbar& searchbar = *pane->searchbar();
    const std::string mode = windowMode();
    const bool localDoc = mode == shell::WindowModeLocalDoc;
    const bool newCloud = mode == shell::WindowModeNewCloud;
    const platform::Window* shown = pane->window();
    const bool pad = device().idiom == platform::Idiom::Pad;
    // A phone never counts as full screen here, even when its window is; nor does a pad whose pane
    // has no window.
    const bool padFullScreen = pad && shown && shown->isFullScreen();

    // Held down, the title bar's Add Task re-uses the archive, once per press.
    std::shared_ptr<browser::Button> addTask = addTaskButton();
    auto press = std::make_shared<platform::LongPressGestureRecognizer>();
    press->action = [this, alive = alive_.watch()](platform::GestureRecognizer& recognizer) {
        if (!alive.expired() && recognizer.state() == platform::GestureState::Began) parts_.documentWide.reUseFile();
    };
    // Attached before the next line moves the button into the title bar and leaves addTask empty.
    addTask->addGestureRecognizer(std::move(press));
    titlebar.setRightButton(std::move(addTask));
    if (!localDoc)
        titlebar.setLeftButton(browser::Button::buttonWithImage(
            platform::Image::named("back.png"), platform::localized(u"GO DBVC"), std::nullopt,
            [this, alive = alive_.watch()](platform::Control&) {
                if (!alive.expired()) goDBVC();
            },
            kButtonInsets));
    titlebar.setNeedsLayout();
    titlebar.layoutIfNeeded();

    if (!pad || padFullScreen) {
        searchbar.setRightButton(addTaskButton());
        // A local document on a full-screen pad meets neither branch, so the title bar's left
        // button stays as it was.
        if (localDoc && !padFullScreen)
            titlebar.setLeftButton(backButton());
        else if (!localDoc)
            titlebar.setLeftButton(doneButton());
    }
    if (localDoc) {
        if (!padFullScreen) {
            searchbar.setLeftButton(backButton());
            searchbar.setRightButton(addTaskButton());
        } else {
            // The pane's search bar may still hold a Back button from before, so it is cleared
            // explicitly.
            searchbar.setLeftButton(nullptr);
        }
    } else if (newCloud) {
        titlebar.setLeftButton(doneButton());
        searchbar.setRightButton(addTaskButton());
    }
}

// The hub around the pane is preferred; the window's root controller stands in when there is none,
// and without a window the result is nullptr.
platform::UIViewController* TaskViewController::presentingController() const {
    if (std::shared_ptr<browser::BrowserView> pane = browserView())
        if (shell::ApplicationViewController* hub = shell::hubContaining(*pane)) return hub;
    platform::Window* shown = window();
    return shown ? shown->rootViewController().get() : nullptr;
}

// --- Closing -------------------------------------------------------------------

void TaskViewController::closeEditor() {
    std::shared_ptr<browser::BrowserView> pane = browserView();
    browser::BrowserViewController* stack = navigationStack();
    const platform::Window* shown = window();
    if (device().idiom == platform::Idiom::Pad && shown && shown->isFullScreen() &&
        windowMode() == shell::WindowModeLocalDoc) {
        // The title bar stays with the pane after the pop, so this document's Add Task is taken
        // off first. This path only pops the screen and returns without opening the folder.
        if (pane) pane->titlebar()->setRightButton(nullptr);
        if (stack) stack->pop(false);
        return;
    }
    // The folder that held the file replaces the document, through the window's hub.
    shell::ApplicationViewController* hub = pane ? shell::hubContaining(*pane) : nullptr;
    (hub ? *hub : shell::applicationHub()).openItem(platform::path::deletingLastComponent(path()), true);
}

// --- Search memory and activity ------------------------------------------------------

void TaskViewController::saveSearch() {
    // The whole dictionary is read, changed in one entry and written back, so the searches of
    // other documents survive. An empty search erases the entry, which keeps cleared searches from
    // piling up.
    platform::Dict searches = storedSearches();
    if (sectionSearchString_ && !sectionSearchString_->empty())
        searches.insert_or_assign(path(), platform::Value(*sectionSearchString_));
    else
        searches.erase(path());
    platform::UserDefaults::standard().set(OpenDocumentSearchDefaultsKey,
                                           platform::Value(platform::archive(platform::Value(std::move(searches)))));
}

// When nothing readable is stored at all, the current search is left alone; when there is a
// dictionary without a text for this path, the search is set to none. That difference is why
// storedSearches() is not used here.
void TaskViewController::restoreSearch() {
    auto data = platform::UserDefaults::standard().data(OpenDocumentSearchDefaultsKey);
    if (!data) return;
    std::optional<platform::Value> value = platform::unarchive(*data);
    if (!value || !value->asDict()) return;
    // Points into the dictionary held by value, which must stay in scope until the text has been
    // copied.
    const platform::Value* entry = value->find(path());
    setSectionSearchString(entry && entry->asString() ? std::optional<std::u16string>(*entry->asString())
                                                      : std::nullopt);
}

platform::UserActivity TaskViewController::openDetailUserActivity() const {
    platform::UserActivity activity;
    activity.activityType = GalleryOpenDetailActivityType();
    // The title is a fixed constant; the document itself is identified only by the path in the
    // user info.
    activity.title = platform::u16(GalleryOpenDetailPath);
    activity.userInfo.emplace(std::string(GalleryOpenDetailPhotoIdKey), platform::pathValue(path()));
    return activity;
}

// --- Keyboard ----------------------------------------------------------------------

void TaskViewController::keyboardDidShow() {
    file_.keyboardShown();
    if (auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded()))
        outline->scrollFieldEditorToVisible(true);
}

void TaskViewController::keyboardDidHide() {
    // Also called from viewWillDisappear(), whether or not a keyboard was up, so it is the file's
    // answer for this window mode that decides if anything is saved.
    if (file_.keyboardHid(windowMode())) saveToDisk();
}

// --- Rotation and focus mode ---------------------------------------------------------

void TaskViewController::willRotate(platform::Orientation, double) {
    if (auto outline = std::dynamic_pointer_cast<outline_view::TaskView>(viewIfLoaded()))
        rotateRow_ = outline->rowAtPoint({0, outline->contentOffset().y + 1});
    browser::MenuView::sharedInstance()->close();
}

void TaskViewController::didRotate(platform::Orientation) {
    auto outline = std::dynamic_pointer_cast<outline_view::TaskView>(viewIfLoaded());
    if (!outline) return;
    // Taken before the reload and set again after it, so the selection does not depend on what
    // reloadData() keeps.
    outline_view::RowIndexes selected = outline->selectedRows();
    outline->reloadData();
    outline->setSelectedRows(std::move(selected));
    // The row may be missing or beyond the end if the rows have changed since. Its rectangle is
    // asked for after the reload, so the row returns to the top at its new position: row 7 stays
    // first even if its offset went from 300 to 220.
    if (rotateRow_ != outline_view::kRowNotFound && rotateRow_ < outline->rowDatas().size())
        outline->setContentOffset(outline->rectForRow(rotateRow_).origin);
}

// The end of the animation is the moment to lay out the rows again; with no outline loaded there
// is nothing to do.
void TaskViewController::toggleDocumentFocusModeAnimationDidStop(const platform::Notification&) {
    if (auto outline = std::dynamic_pointer_cast<outline_view::TaskView>(viewIfLoaded())) outline->reloadData();
}

}  // namespace document
