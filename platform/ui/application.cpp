/*
 * Keeps the state of the running application and passes events to whoever should handle them. On
 * each move between active, inactive and background the state changes first, then the app delegate
 * hears of it, then a notification goes out, and on system 13 or later the scenes that have a
 * delegate follow. A scene's restoration activity is saved when it resigns or disconnects and
 * handed to the next scene that connects. Key commands, undo and redo start from keyResponder(),
 * so an alert or a presented screen keeps them from what lies behind it.
 */
#include "platform/ui/application.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/undo_manager.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/scene_restoration_store.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// The controller presented in front of `window` when its first responder lies
// outside it: what that screen or panel covers takes none of the keys.
UIViewController* presentedInFrontOfFirstResponder(Window& window) {
    Responder* first = window.firstResponder();
    View* firstView = dynamic_cast<View*>(first);
    // A controller can be first responder itself, in which case its view stands for it. If that
    // view is not loaded, the first responder counts as lying outside every presented view.
    if (auto* controller = dynamic_cast<UIViewController*>(first)) firstView = controller->viewIfLoaded().get();
    const auto& views = window.subviews();
    // Goes from the last subview backwards, so the frontmost candidate is met first.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        View& view = **it;
        UIViewController* controller = view.viewController();
        // Skips hidden views, views without a presented controller, and a controller already being
        // dismissed, which must not hold on to the keys while it leaves.
        if (view.hidden() || !controller || !controller->presentingViewController() || controller->isBeingDismissed())
            continue;
        // The first candidate decides alone. If the first responder is inside it, it keeps the
        // keys and nothing further back is looked at.
        return firstView && firstView->isDescendant(view) ? nullptr : controller;
    }
    return nullptr;
}

// One hook for the whole process, shared by every Application and made on first use.
std::function<void(BackgroundTaskId)>& expiredTaskHook() {
    static std::function<void(BackgroundTaskId)> hook;
    return hook;
}
}  // namespace

ApplicationDelegate::~ApplicationDelegate() = default;

Application::Application(UiContext& ui) : ui_(ui) {}

Application::~Application() {
    // Timers keyed to this object capture it, so none may stay queued after it is destroyed.
    if (hasContext()) RunLoop::main().cancelPerforms(this);
    // Scenes go before the windows they name.
    scenes_.clear();
}

// Precondition: a ui context is installed, as a reference leaves no way to report that there is
// none.
Application& Application::shared() {
    UiContext* ui = UiContext::current();
    assert(ui && "no ui context is installed");
    return ui->application();
}

const DeviceProfile& Application::device() const { return ui_.device(); }

// Builds a fresh list of plain pointers. The scenes stay owned here, and a pointer is good only
// until its scene is disconnected.
std::vector<WindowScene*> Application::connectedScenes() const {
    std::vector<WindowScene*> out;
    for (const auto& scene : scenes_) out.push_back(scene.get());
    return out;
}

// The width follows the screen, so the frame changes on rotation. A hidden bar gives an empty
// rectangle, which rotate() relies on when it compares old and new.
Rect Application::statusBarFrame() const {
    if (statusBarHidden) return Rect();
    return Rect(0, 0, ui_.screen().bounds().size.width, device().statusBarHeight);
}

void Application::updateStatusBarAppearance() {
    if (!keyWindow_ || !keyWindow_->rootViewController()) return;
    UIViewController* source = keyWindow_->rootViewController().get();
    // The deepest presented controller that covers the screen decides; one that leaves part of it
    // visible is passed over. With a root, a full-screen A over it and a small panel B over A, the
    // answer comes from A.
    for (UIViewController* c = source->presentedViewController(); c; c = c->presentedViewController())
        if (c->coversScreen()) source = c;
    statusBarHidden = source->prefersStatusBarHidden();
    statusBarStyle = source->preferredStatusBarStyle();
}

void Application::setExpiredTaskHook(std::function<void(BackgroundTaskId)> hook) { expiredTaskHook() = std::move(hook); }

// Registers the task and, where the device has a finite time limit, a timer that calls the
// expiration handler if the task is still open then.
BackgroundTaskId Application::beginBackgroundTask(std::function<void()> expiration) {
    BackgroundTaskId id = nextTask_++;
    openTasks_.push_back(id);
    double limit = device().backgroundTimeLimit;
    if (std::isfinite(limit)) {
        // The id travels as the perform's argument, so that ending one task cancels its own timer
        // and leaves the others. It is only compared as a pointer, never followed.
        RunLoop::main().performAfter(limit, {this, "backgroundTaskExpired", reinterpret_cast<const void*>(id)},
                                     [this, id, expiration] {
                                         // Asked twice: before the handler, and again after it,
                                         // since the handler is expected to end the task itself.
                                         // Only a task left open after that is logged and reported
                                         // to the hook.
                                         auto open = [&] { return std::find(openTasks_.begin(), openTasks_.end(), id) != openTasks_.end(); };
                                         if (!open()) return;
                                         if (expiration) expiration();
                                         if (!open()) return;
                                         systemLog(u"a background task is still open after its time limit: "
                                                   u"the process would be killed");
                                         if (expiredTaskHook()) expiredTaskHook()(id);
                                     });
    }
    return id;
}

// Can be called from inside the expiration handler as well as before the limit. An id that is not
// open changes nothing in the list.
void Application::endBackgroundTask(BackgroundTaskId task) {
    std::erase(openTasks_, task);
    RunLoop::main().cancelPerforms(this, "backgroundTaskExpired", reinterpret_cast<const void*>(task));
}

void Application::open(const Url& url, std::function<void(bool)> completion) {
    // Each URL is noted, whether or not an opener is installed.
    opened_.push_back(url);
    if (opener_) {
        // The wrapper lets the opener call back without checking whether the caller gave a
        // completion.
        opener_(url, [completion = std::move(completion)](bool opened) {
            if (completion) completion(opened);
        });
        return;
    }
    // With no opener the request counts as opened, and the answer is posted so that the completion
    // does not run inside this call.
    if (completion) RunLoop::main().post([completion] { completion(true); });
}

void Application::setIconImage(Image image) {
    // The image is kept even when no setter is installed.
    icon_ = std::move(image);
    if (iconSetter_) iconSetter_(*icon_);
}

void Application::post(std::string_view name) { NotificationCenter::defaultCenter().post(name, this); }

// Visits only scenes with a delegate, so one without keeps its state untouched as well. The loop
// runs over a copy of the list, so a delegate may connect a new scene meanwhile; that scene is not
// visited in this pass.
template <class F>
void Application::forEachScene(F f) {
    if (!device().systemAtLeast(13)) return;
    for (WindowScene* scene : connectedScenes())
        if (scene->delegate()) f(*scene, *scene->delegate());
}

WindowScene& Application::connectScene(std::optional<UserActivity> activity) {
    // The exchange empties savedRestoration_, so one saved activity restores one scene and the
    // next scene starts without it.
    SceneSession session{"scene-" + std::to_string(++sceneCounter_), std::exchange(savedRestoration_, std::nullopt)};
    SceneConfiguration configuration =
        delegate_ ? delegate_->configurationForConnecting(session) : SceneConfiguration{"Default Configuration", {}};
    // The session moves into the scene only now, after the delegate has read it to choose a
    // configuration.
    auto scene = std::make_unique<WindowScene>(std::move(session),
                                               configuration.makeDelegate ? configuration.makeDelegate() : nullptr);
    // Remains valid when scenes_ grows, because the vector moves the owning pointers and not the
    // scenes.
    WindowScene& ref = *scene;
    // Stored before the delegate is called, so connectedScenes() already includes the new scene.
    scenes_.push_back(std::move(scene));
    ConnectionOptions options;
    if (activity) options.userActivities.push_back(*activity);
    if (ref.delegate()) ref.delegate()->willConnect(ref, ref.session(), options);
    // The scene is left inactive in the foreground; making it active is up to the caller.
    ref.state_ = ActivationState::ForegroundInactive;
    if (ref.delegate()) ref.delegate()->willEnterForeground(ref);
    return ref;
}

void Application::launch(std::unique_ptr<ApplicationDelegate> delegate, LaunchOptions options) {
    delegate_ = std::move(delegate);
    // Must be Inactive before the end of this method, since setActive(true) does nothing from
    // another state.
    state_ = AppState::Inactive;
    if (delegate_) delegate_->didFinishLaunching(options);
    post(UIApplicationDidFinishLaunchingNotification);
    if (device().systemAtLeast(13)) {
        // The last run's window comes back as the system restores a session.
        if (!savedRestoration_) savedRestoration_ = SceneRestorationStore(context().container()).load();
        // Connected before activation, so that this first scene also receives didBecomeActive.
        connectScene(std::nullopt);
    }
    setActive(true);
}

// Moves only between Inactive and Active. A repeated call, or activation straight from the
// background, does nothing and sends nothing.
void Application::setActive(bool active) {
    if (active && state_ == AppState::Inactive) {
        state_ = AppState::Active;
        if (delegate_) delegate_->didBecomeActive();
        post(UIApplicationDidBecomeActiveNotification);
        forEachScene([](WindowScene& s, SceneDelegate& d) {
            s.state_ = ActivationState::ForegroundActive;
            d.didBecomeActive(s);
        });
    } else if (!active && state_ == AppState::Active) {
        state_ = AppState::Inactive;
        if (delegate_) delegate_->willResignActive();
        post(UIApplicationWillResignActiveNotification);
        forEachScene([this](WindowScene& s, SceneDelegate& d) {
            // The delegate hears of it while the scene still counts as active; the restoration
            // activity is asked for after the state has changed.
            d.willResignActive(s);
            s.state_ = ActivationState::ForegroundInactive;
            keepRestoration(s);
        });
    }
}

void Application::enterBackground() {
    // An active app passes through inactive on its way, so the resign calls and the saving of
    // restoration state come before the background ones.
    setActive(false);
    // Stops here if the app is already in the background or has not been launched.
    if (state_ != AppState::Inactive) return;
    state_ = AppState::Background;
    if (delegate_) delegate_->didEnterBackground();
    post(UIApplicationDidEnterBackgroundNotification);
    forEachScene([](WindowScene& s, SceneDelegate& d) {
        s.state_ = ActivationState::Background;
        d.didEnterBackground(s);
    });
}

void Application::enterForeground() {
    if (state_ != AppState::Background) return;
    state_ = AppState::Inactive;
    if (delegate_) delegate_->willEnterForeground();
    post(UIApplicationWillEnterForegroundNotification);
    forEachScene([](WindowScene& s, SceneDelegate& d) {
        s.state_ = ActivationState::ForegroundInactive;
        d.willEnterForeground(s);
    });
    // State is Inactive by now, which setActive needs; the way back is background, inactive,
    // active.
    setActive(true);
}

// Tells the delegate and the observers only: the state stays as it is and scenes get no call of
// their own.
void Application::terminate() {
    if (delegate_) delegate_->willTerminate();
    post(UIApplicationWillTerminateNotification);
}

// Does nothing unless the device runs system 13 or later and supports several scenes.
void Application::requestSceneSessionActivation(std::optional<UserActivity> activity) {
    if (!device().systemAtLeast(13) || !device().multipleScenes) return;
    WindowScene& scene = connectScene(std::move(activity));
    // An app that is already active gets no further setActive pass, so the new scene is activated
    // by itself here. In an inactive app it waits for the next activation.
    if (state_ == AppState::Active && scene.delegate()) {
        scene.state_ = ActivationState::ForegroundActive;
        scene.delegate()->didBecomeActive(scene);
    }
}

// Destroys the scene, so the reference passed in is dead once this returns. A scene not in the
// list is left alone.
void Application::disconnectScene(WindowScene& scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    if (scene.delegate()) {
        // The activity is asked for before didDisconnect, while the delegate still has its scene,
        // and then kept in memory for the next scene to connect.
        keepRestoration(scene);
        scene.delegate()->didDisconnect(scene);
        savedRestoration_ = scene.session().stateRestorationActivity;
    }
    scene.state_ = ActivationState::Unattached;
    // Moved out first, so the scene is destroyed at the end of the method, when the list no longer
    // contains it.
    std::unique_ptr<WindowScene> doomed = std::move(*it);
    scenes_.erase(it);
}

// Asked when a window leaves the user's attention, as the system asks before it may end the process;
// kept on disk so that a crash or a logout after it still restores the window.
void Application::keepRestoration(WindowScene& scene) {
    // Without a delegate nobody can supply an activity, so what is stored is left as it was.
    if (!scene.delegate()) return;
    scene.session().stateRestorationActivity = scene.delegate()->stateRestorationActivity(scene);
    SceneRestorationStore(context().container()).save(scene.session().stateRestorationActivity);
}

// Turns the interface if the root controller agrees: the controllers are told first, the screen
// and full-screen windows change inside an animation, and the rest follows in its completion.
void Application::rotate(Orientation to) {
    if (to == orientation_) return;
    // Without a key window the first registered one is asked. If there is no window or no root
    // controller, nobody objects and the rotation goes ahead.
    Window* key = keyWindow_ ? keyWindow_ : (windows_.empty() ? nullptr : windows_.front());
    if (key && key->rootViewController()) {
        UIViewController& root = *key->rootViewController();
        if (!root.shouldAutorotate(to) || !(root.supportedInterfaceOrientations() & maskOf(to))) return;
    }
    Orientation from = orientation_;
    std::vector<std::shared_ptr<UIViewController>> controllers;
    std::vector<Window*> fullScreen;
    for (Window* w : windows_) {
        // Has to be decided before the screen turns, as the comparison is with the old bounds.
        if (w->frame() == ui_.screen().bounds()) fullScreen.push_back(w);
        // Collects each window's root and everything presented over it. The shared pointers keep
        // those controllers alive until didRotate, even if one is dismissed during the animation.
        for (UIViewController* c = w->rootViewController().get(); c; c = c->presentedViewController())
            controllers.push_back(c->shared_from_this());
    }
    for (auto& c : controllers) c->willRotate(to, 0.3);
    // Taken before the turn, to be compared with the new frame at the end.
    Rect oldBar = statusBarFrame();
    animation::animate(0.3, [&] {
        // Both changes come before statusBarFrame() is called below, so the delegate receives the
        // new width.
        orientation_ = to;
        ui_.screen().setOrientation(to);
        if (delegate_) delegate_->willChangeStatusBarFrame(statusBarFrame());
        for (Window* w : fullScreen) {
            w->setFrame(ui_.screen().bounds());
            // Layout runs inside the block, so that subviews move along with their window and do
            // not jump later.
            w->layoutIfNeeded();
        }
    }, [this, controllers, from, oldBar](bool) {
        // The finished flag is ignored: controllers that heard willRotate also hear didRotate when
        // the animation was cut short. The bar's delegate is called only on a real change, so a
        // bar hidden before and after stays silent.
        for (auto& c : controllers) c->didRotate(from);
        if (delegate_ && !(statusBarFrame() == oldBar)) delegate_->didChangeStatusBarFrame(oldBar);
    });
}

bool Application::sendAction(Selector action, Responder* target, const void* sender) {
    // A given target is the only one asked; the action does not travel up the chain if it
    // declines.
    if (target) {
        if (!target->canPerformAction(action, sender)) return false;
        return target->perform(action, sender);
    }
    // Without a target the search starts at the key window's first responder, then the window
    // itself, then this object.
    Responder* start = nullptr;
    if (keyWindow_) start = keyWindow_->firstResponder() ? keyWindow_->firstResponder() : keyWindow_;
    // The first responder in the chain able to perform the action ends the search, and its result
    // is returned even if that is false.
    for (Responder* r = start ? start : this; r; r = r->nextResponder())
        if (r->canPerformAction(action, sender)) return r->perform(action, sender);
    return false;
}

// Finds a matching command along the responder chain, then somebody in the same chain to perform
// it. The two need not be the same object.
bool Application::handleKeyCommand(std::u16string_view input, std::uint32_t modifiers) {
    std::vector<Responder*> chain;
    for (Responder* r = keyResponder(); r; r = r->nextResponder()) chain.push_back(r);
    // Input is compared in lower case on both sides, so "Z" and "z" are the same key; the
    // modifiers are compared separately.
    std::u16string key = lower(input);
    const std::uint32_t held = desktopModifiers(modifiers);
    for (Responder* r : chain)
        for (const KeyCommand& command : r->keyCommands()) {
            if (desktopModifiers(command.modifiers) != held || lower(command.input) != key) continue;
            // Starts again from the front of the chain, so a command declared far up can be
            // performed by a nearer responder. If nobody can, the search goes on with the next
            // matching command.
            for (Responder* performer : chain)
                if (performer->canPerformAction(command.action, &command)) return performer->perform(command.action, &command);
        }
    return false;
}

// Order of preference: a shown alert, a presented screen the first responder is not part of, the
// first responder, the root controller, the window. Null only without a key window.
Responder* Application::keyResponder() const {
    if (!keyWindow_) return nullptr;
    if (AlertController* alert = AlertController::shownIn(*keyWindow_)) return alert;
    if (UIViewController* front = presentedInFrontOfFirstResponder(*keyWindow_)) return front;
    if (Responder* first = keyWindow_->firstResponder()) return first;
    if (auto root = keyWindow_->rootViewController()) return root.get();
    return keyWindow_;
}

// A text input that keeps its own typing history takes Undo and Redo while it
// is first responder, so that they never reach the document behind it.
TextInput* Application::ownHistoryInput() const {
    // Asking keyResponder() and not the window keeps a text field behind an alert from being
    // found.
    auto* input = dynamic_cast<TextInput*>(keyResponder());
    return input && input->keepsOwnUndoHistory() ? input : nullptr;
}

// Looks for the undo manager that the key responder offers, and falls back to the root
// controller's only when the window's own first responder holds the keys.
UndoManager* Application::keyWindowUndoManager() const {
    Responder* start = keyResponder();
    if (!start) return nullptr;
    if (UndoManager* manager = start->undoManager()) return manager;
    // Not the document's behind an alert or a presented screen.
    if (start != keyWindow_->firstResponder()) return nullptr;
    auto root = keyWindow_->rootViewController();
    return root ? root->undoManager() : nullptr;
}

bool Application::canUndo() const {
    // A text input with its own history answers alone: when it has nothing to undo the result is
    // false, even if the document behind it has steps.
    if (TextInput* input = ownHistoryInput()) return input->canUndoTyping();
    UndoManager* manager = keyWindowUndoManager();
    return manager && manager->canUndo();
}

bool Application::canRedo() const {
    if (TextInput* input = ownHistoryInput()) return input->canRedoTyping();
    UndoManager* manager = keyWindowUndoManager();
    return manager && manager->canRedo();
}

bool Application::undo() {
    if (TextInput* input = ownHistoryInput()) return input->undoTyping();
    UndoManager* manager = keyWindowUndoManager();
    // False means nothing was undone, so a caller can tell an empty history from a step taken.
    if (!manager || !manager->canUndo()) return false;
    manager->undo();
    return true;
}

bool Application::redo() {
    if (TextInput* input = ownHistoryInput()) return input->redoTyping();
    UndoManager* manager = keyWindowUndoManager();
    if (!manager || !manager->canRedo()) return false;
    manager->redo();
    return true;
}

// Lists only what is possible now, so the result has no, one or two entries.
std::vector<EditMenu::Item> Application::undoMenuItems() {
    auto title = [](std::u16string_view verb, std::u16string_view step) {
        if (step.empty()) return localized(verb);
        // The verb and the placeholder are looked up as one phrase, so a translation may order
        // them differently. The key "Undo %@" with the step "Move" reads "Undo Move" in English.
        return format(localized(std::u16string(verb) + u" %@"), {std::u16string(step)});
    };
    // Typing history has no step names here, so its entries carry the bare verb.
    UndoManager* manager = ownHistoryInput() ? nullptr : keyWindowUndoManager();
    std::vector<EditMenu::Item> items;
    // The entry calls undo() afresh when chosen, so it acts on whoever holds the keys then and not
    // on the manager found now.
    if (canUndo())
        items.push_back({title(u"Undo", manager ? manager->undoActionName() : u""), [this] { undo(); }});
    if (canRedo())
        items.push_back({title(u"Redo", manager ? manager->redoActionName() : u""), [this] { redo(); }});
    return items;
}

// Handles one layer per press: a visible edit menu, then the topmost presented controller, then an
// overlay, then text editing. The result tells whether the key was used up.
bool Application::handleEscape() {
    if (EditMenu* menu = EditMenu::ifMade(); menu && menu->isVisible()) {
        menu->setVisible(false, true);
        return true;
    }
    if (!keyWindow_) return false;
    if (auto root = keyWindow_->rootViewController()) {
        UIViewController* top = root.get();
        // Stops below a controller that is already being dismissed, so a second press reaches the
        // one under it.
        while (top->presentedViewController() && !top->presentedViewController()->isBeingDismissed())
            top = top->presentedViewController();
        // The root is never dismissed. A top controller that does not close on Escape is left
        // alone, and the press goes on to overlays and editing.
        if (top != root.get() && top->closesOnEscape()) {
            top->dismissForEscape();
            return true;
        }
    }
    if (keyWindow_->closeTopmostOverlay()) return true;
    return keyWindow_->endEditingForEscape();
}

// The delegate ends the chain if it is a Responder too; otherwise, or without a delegate, the cast
// gives null and the chain stops here.
Responder* Application::nextResponder() const { return dynamic_cast<Responder*>(delegate_.get()); }

// Windows are listed but not owned, so each must be unregistered before it is destroyed.
void Application::registerWindow(Window* window) { windows_.push_back(window); }

void Application::unregisterWindow(Window* window) {
    std::erase(windows_, window);
    // Clears the pointer to the window that is going and picks no successor, so there is no key
    // window until one is set.
    if (keyWindow_ == window) keyWindow_ = nullptr;
}

void Application::setKeyWindow(Window* window) { keyWindow_ = window; }

}  // namespace platform
