#include "platform/host/qt/qt_window_host.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRasterWindow>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/foundation/observer_token.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/qt/qt_context.hpp"
#include "platform/graphics/qt/qt_font.hpp"
#include "platform/host/qt/drop_mapping.hpp"
#include "platform/host/qt/input_mapping.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/compositor.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/drop_interaction.hpp"
#include "platform/ui/key_command.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/modifier_flags.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/screen_damage.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/touch_router.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/ui_document.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

constexpr int kMouseTouch = 0;
constexpr int kHostObserverOrder = 1000;   // after the ui's own passes
// While an animation runs its frames are drawn at about this interval.
constexpr int kAnimationFrameMs = 16;
// How long the end of the program waits for documents still being written.
constexpr double kDocumentsWait = 10;

std::u16string fromQString(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

std::vector<DropItem> dropItems(const QMimeData* mime) {
    if (!mime) return {};
    std::optional<std::u16string> text;
    if (mime->hasText()) text = fromQString(mime->text());
    std::vector<std::u16string> uris;
    if (mime->hasUrls())
        for (const QUrl& url : mime->urls()) uris.push_back(fromQString(url.toString()));
    return dropItemsFromDesktop(text, uris);
}

// The keyboard's own window, while it shows something over the key window: the
// accessory strip above the keyboard's place. The desktop has no keyboard window
// of its own, so the strip is drawn in the key window and takes its pointer there.
platform::Window* keyboardOver(const platform::Window& window) {
    Keyboard* keyboard = Keyboard::ifMade();
    platform::Window* strip = keyboard && keyboard->isShown() ? keyboard->hostWindow() : nullptr;
    if (!strip || strip->hidden() || strip->alpha() < 0.01 || Application::shared().keyWindow() != &window) return nullptr;
    return strip;
}

// Where the keyboard's window lies inside `window`: both frames are in screen coordinates.
Point keyboardOrigin(const platform::Window& window, const platform::Window& strip) {
    return Point(strip.frame().origin.x - window.frame().origin.x, strip.frame().origin.y - window.frame().origin.y);
}

// What the window shows: the window title of the controller on top, that is the last presentation
// covering the window.
std::u16string shownTitle(const platform::Window& window) {
    UIViewController* shown = window.rootViewController().get();
    while (shown && shown->presentedViewController() && shown->presentedViewController()->coversScreen())
        shown = shown->presentedViewController();
    return shown ? shown->windowTitle() : std::u16string();
}

// "Shown — Application", or the application's name alone while the window shows nothing with a title.
QString desktopTitle(const QString& application, const platform::Window& window) {
    const std::u16string shown = shownTitle(window);
    if (shown.empty()) return application;
    return QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size())) + QStringLiteral(" \u2014 ") + application;
}

}  // namespace

// One key press in each of the forms the program may take it in.
struct DesktopKey {
    std::optional<KeyInput> input;
    std::optional<EditKey> edit;
    std::optional<HistoryKey> history;
};

struct QtWindowHost::State {
    class DesktopWindow;

    State(RunLoop& l, UiContext& u, std::string name) : loop(l), ui(u), applicationName(QString::fromStdString(name)) {}

    Application& application() { return ui.application(); }

    // Input may arrive for a window the app has just destroyed.
    bool alive(const Window* window) {
        auto windows = application().windows();
        return std::find(windows.begin(), windows.end(), window) != windows.end();
    }

    // Never a field behind an alert.
    TextInput* textTarget() { return dynamic_cast<TextInput*>(application().keyResponder()); }

    void sync();
    // Brings every shown window's picture up to date; again a frame later while an animation runs.
    void repaintChanges();
    Point inTouchWindow(Point point) const { return Point(point.x - touchOffset.x, point.y - touchOffset.y); }
    void deliverKey(const DesktopKey& key);
    void windowClosed(Window* window);
    void endProgram();
    void waitForDocuments();
    void lifeCycleChanged();
    void updateLifeCycle();

    RunLoop& loop;
    UiContext& ui;
    const QString applicationName;
    ObserverToken observer;
    std::vector<std::unique_ptr<DesktopWindow>> windows;
    bool lifeCycleQueued = false;
    QTimer animationFrame;
    bool ended = false;
    // Where the window the pointer went down in lies inside the desktop window (the keyboard's strip).
    Point touchOffset;
};

// platform::Window is spelled out: inside a QWindow, Window names QSurface's enumerator.
class QtWindowHost::State::DesktopWindow final : public QRasterWindow {
public:
    DesktopWindow(State& host, platform::Window& window) : host_(host), window_(&window) {
        Size size = window.frame().size;
        if (size.width <= 0 || size.height <= 0) size = host.ui.screen().bounds().size;
        resize(std::max(1, static_cast<int>(std::ceil(size.width))), std::max(1, static_cast<int>(std::ceil(size.height))));
        QObject::connect(this, &QWindow::visibilityChanged, [this] { host_.lifeCycleChanged(); });
        QObject::connect(this, &QWindow::activeChanged, [this] { host_.lifeCycleChanged(); });
    }

    // Going away hides the window; that is no change of the life cycle.
    ~DesktopWindow() override { QObject::disconnect(this, nullptr, nullptr, nullptr); }

    platform::Window* window() const { return window_; }
    bool closed() const { return closed_; }
    void markClosed() { closed_ = true; }

    // Draws what changed in the window since the last time into the
    // picture kept for it, and asks Qt to show those parts.
    void repaintChanges() {
        const double ratio = devicePixelRatio();
        const Size size = window_->frame().size;
        const QSize pixels(static_cast<int>(std::ceil(size.width * ratio)), static_cast<int>(std::ceil(size.height * ratio)));
        if (pixels.width() <= 0 || pixels.height() <= 0) return;
        if (picture_.size() != pixels || pictureRatio_ != ratio) {
            picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            // A point of text is a pixel before the painter's own scale.
            picture_.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
            picture_.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
            pictureRatio_ = ratio;
            damage_.forget();
            stripDamage_.forget();
        }
        std::vector<Rect> areas = damage_.changedAreas(*window_);
        // The keyboard's strip is a window of its own, drawn over this one.
        platform::Window* strip = keyboardOver(*window_);
        const Point stripOrigin = strip ? keyboardOrigin(*window_, *strip) : Point();
        if (strip != strip_ || !(stripOrigin == stripOrigin_)) {
            if (strip_) areas.push_back(Rect(stripOrigin_, stripSize_));
            stripDamage_.forget();
            strip_ = strip;
            stripOrigin_ = stripOrigin;
        }
        if (strip) {
            for (const Rect& area : stripDamage_.changedAreas(*strip))
                areas.push_back(area.offsetBy(stripOrigin.x, stripOrigin.y));
            stripSize_ = strip->frame().size;
        }
        if (areas.empty()) return;
        QRegion shown;
        QPainter painter(&picture_);
        for (const Rect& area : areas) {
            // Whole pixels, so that the clip has no antialiased edge.
            const QRect device = QRectF(area.origin.x * ratio, area.origin.y * ratio, area.size.width * ratio,
                                        area.size.height * ratio).toAlignedRect() & picture_.rect();
            if (device.isEmpty()) continue;
            painter.save();
            painter.setClipRect(device);
            painter.fillRect(device, Qt::white);
            painter.scale(ratio, ratio);
            {
                QtContext context(painter);
                const Rect points(device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio);
                composite(*window_, context, points);
                if (strip) {
                    context.save();
                    context.translate(stripOrigin.x, stripOrigin.y);
                    composite(*strip, context, points.offsetBy(-stripOrigin.x, -stripOrigin.y));
                    context.restore();
                }
            }
            painter.restore();
            shown += QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio)
                         .toAlignedRect();
        }
        painter.end();
        update(shown);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        if (picture_.isNull()) {
            painter.fillRect(event->rect(), Qt::white);
            return;
        }
        const QRectF pictured(0, 0, picture_.width() / pictureRatio_, picture_.height() / pictureRatio_);
        for (const QRect& rect : event->region()) {
            // A window grown since the picture was drawn: white until the next one.
            if (!pictured.contains(QRectF(rect))) painter.fillRect(rect, Qt::white);
            const QRectF source(rect.x() * pictureRatio_, rect.y() * pictureRatio_, rect.width() * pictureRatio_,
                                rect.height() * pictureRatio_);
            painter.drawImage(QRectF(rect), picture_, source);
        }
    }

    void resizeEvent(QResizeEvent* event) override {
        Size size(event->size().width(), event->size().height());
        post([size](State&, platform::Window& window) { window.setFrame(Rect(window.frame().origin, size)); });
    }

    void closeEvent(QCloseEvent* event) override {
        event->accept();
        closed_ = true;
        State& host = host_;
        platform::Window* window = window_;
        host.loop.postInputEvent([&host, window] { host.windowClosed(window); });
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            Point point = pointOf(event);
            post([point](State&, platform::Window& window) { requestContextMenu(window, point); });
            return;
        }
        if (event->button() != Qt::LeftButton) return;
        Point point = pointOf(event);
        double time = host_.loop.now();
        const std::uint32_t modifiers = modifiersFromQt(static_cast<std::uint32_t>(event->modifiers().toInt()));
        post([point, time, modifiers](State& host, platform::Window& window) {
            // A press on the keyboard's strip goes to the keyboard's window, and the
            // pointer stays in its coordinates until it is released.
            host.touchOffset = Point(0, 0);
            platform::Window* target = &window;
            if (platform::Window* strip = keyboardOver(window); strip && strip->userInteractionEnabled()) {
                const Point origin = keyboardOrigin(window, *strip);
                if (contains(strip->bounds(), Point(point.x - origin.x, point.y - origin.y))) {
                    host.touchOffset = origin;
                    target = strip;
                }
            }
            setCurrentModifierFlags(modifiers);
            host.ui.touchRouter().down(*target, kMouseTouch, host.inTouchWindow(point), time);
        });
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) return;
        Point point = pointOf(event);
        double time = host_.loop.now();
        post([point, time](State& host, platform::Window&) {
            host.ui.touchRouter().move(kMouseTouch, host.inTouchWindow(point), time);
        });
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        Point point = pointOf(event);
        double time = host_.loop.now();
        post([point, time](State& host, platform::Window&) {
            host.ui.touchRouter().up(kMouseTouch, host.inTouchWindow(point), time);
        });
    }

    void wheelEvent(QWheelEvent* event) override {
        Point point(event->position().x(), event->position().y());
        Point delta = wheelOffsetDelta(Point(event->pixelDelta().x(), event->pixelDelta().y()),
                                       Point(event->angleDelta().x(), event->angleDelta().y()));
        bool ends = event->phase() == Qt::NoScrollPhase || event->phase() == Qt::ScrollEnd;
        post([point, delta, ends](State& host, platform::Window& window) {
            host.ui.touchRouter().wheel(window, point, delta, ends);
        });
    }

    void keyPressEvent(QKeyEvent* event) override {
        const int code = event->key();
        const auto modifiers = static_cast<std::uint32_t>(event->modifiers().toInt());
        if (isContextMenuKey(code, modifiers)) {
            post([](State&, platform::Window& window) { requestContextMenu(window, std::nullopt); });
            return;
        }
        DesktopKey key{keyInputFromQt(code, modifiers, fromQString(event->text())), editKeyFromQt(code, modifiers),
                       historyKeyFromQt(code, modifiers)};
        if (!key.input && !key.edit && !key.history) {
            event->ignore();
            return;
        }
        State& host = host_;
        host.loop.postInputEvent([&host, key = std::move(key)] { host.deliverKey(key); });
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            auto* method = static_cast<QInputMethodEvent*>(event);
            std::u16string commit = fromQString(method->commitString());
            std::u16string preedit = fromQString(method->preeditString());
            State& host = host_;
            host.loop.postInputEvent([&host, commit, preedit] {
                TextInput* target = host.textTarget();
                if (!target) return;
                if (!commit.empty()) target->insertText(commit);
                target->setMarkedText(preedit);
            });
            event->accept();
            return true;
        }
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Asked at once, so that the pointer shows whether the view takes the drop.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            DropProposal proposal;
            if (host_.alive(window_))
                proposal = DropInteraction::update(*window_, pointOf(drag), dropItems(drag->mimeData()));
            bool taken = proposal.operation == DropOperation::Copy || proposal.operation == DropOperation::Move;
            // Always a copy: a drop never takes the text away from the program it came from.
            drag->setDropAction(Qt::CopyAction);
            drag->setAccepted(taken);
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            Point point = pointOf(drop);
            std::vector<DropItem> items = dropItems(drop->mimeData());
            post([point, items](State&, platform::Window& window) { DropInteraction::perform(window, point, items); });
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        if (event->type() == QEvent::InputMethodQuery) {
            auto* query = static_cast<QInputMethodQueryEvent*>(event);
            if (query->queries() & Qt::ImEnabled) query->setValue(Qt::ImEnabled, host_.textTarget() != nullptr);
            query->accept();
            return true;
        }
        return QRasterWindow::event(event);
    }

private:
    static Point pointOf(const QMouseEvent* event) { return Point(event->position().x(), event->position().y()); }
    static Point pointOf(const QDropEvent* event) { return Point(event->position().x(), event->position().y()); }

    // Runs `work(host, window)` as an input event of the loop, if the window
    // still exists then; it may outlive this desktop window.
    template <class F>
    void post(F work) {
        State& host = host_;
        platform::Window* window = window_;
        host.loop.postInputEvent([&host, window, work] {
            if (host.alive(window)) work(host, *window);
        });
    }

    State& host_;
    platform::Window* window_;
    bool closed_ = false;
    // The window's picture in device pixels, kept between paints.
    QImage picture_;
    double pictureRatio_ = 0;
    ScreenDamage damage_;
    // The keyboard's strip as last drawn over the window (only compared, never followed).
    const platform::Window* strip_ = nullptr;
    Point stripOrigin_;
    Size stripSize_;
    ScreenDamage stripDamage_;
};

void QtWindowHost::State::sync() {
    std::vector<Window*> platformWindows = application().windows();
    std::erase_if(windows, [&](const auto& desktop) {
        return std::find(platformWindows.begin(), platformWindows.end(), desktop->window()) == platformWindows.end();
    });
    for (Window* window : platformWindows) {
        if (!window->isVisible()) continue;
        auto it = std::find_if(windows.begin(), windows.end(), [&](const auto& d) { return d->window() == window; });
        DesktopWindow* desktop = nullptr;
        if (it == windows.end()) {
            windows.push_back(std::make_unique<DesktopWindow>(*this, *window));
            desktop = windows.back().get();
            desktop->setTitle(desktopTitle(applicationName, *window));
            desktop->setVisible(!window->hidden());
            if (window == application().keyWindow()) desktop->requestActivate();
        } else {
            desktop = it->get();
        }
        if (desktop->closed()) continue;
        const QString title = desktopTitle(applicationName, *window);
        if (desktop->title() != title) desktop->setTitle(title);
        if (desktop->isVisible() == window->hidden()) desktop->setVisible(!window->hidden());
    }
    repaintChanges();
}

void QtWindowHost::State::repaintChanges() {
    for (auto& desktop : windows)
        if (!desktop->closed() && desktop->isVisible() && alive(desktop->window())) desktop->repaintChanges();
    Animator* animator = Animator::current();
    if (animator && !animator->animatingViews().empty() && !animationFrame.isActive()) animationFrame.start();
}

// A key command wins; then Escape, an alert's Return, Undo and Redo; then the text input being edited.
void QtWindowHost::State::deliverKey(const DesktopKey& key) {
    Application& app = application();
    if (key.input && app.handleKeyCommand(key.input->input, key.input->modifiers)) return;
    if (key.input && key.input->input == key::Escape && !key.input->modifiers) {
        app.handleEscape();
        return;
    }
    // An alert over the key window takes Return for its default button.
    if (key.input && key.input->input == u"\r" && !key.input->modifiers && app.keyWindow() &&
        AlertController::chooseForReturn(*app.keyWindow()))
        return;
    if (key.history) {
        if (*key.history == HistoryKey::Undo)
            app.undo();
        else
            app.redo();
        return;
    }
    TextInput* target = textTarget();
    if (!target) return;
    if (key.edit) {
        target->handleEditKey(*key.edit);
    } else if (!key.input) {
        return;
    } else if (!key.input->typesText) {
        target->handleKey(key.input->input, key.input->modifiers);
    } else if (!(key.input->modifiers & modifier::Command)) {
        target->insertText(key.input->input);
    }
}

void QtWindowHost::State::windowClosed(Window* window) {
    if (alive(window) && window->windowScene()) application().disconnectScene(*window->windowScene());
    bool anyOpen = std::any_of(windows.begin(), windows.end(), [](const auto& d) { return !d->closed(); });
    if (anyOpen) return;
    endProgram();
}

void QtWindowHost::State::endProgram() {
    if (ended) return;
    ended = true;
    std::vector<Window*> open;
    for (auto& d : windows)
        if (!d->closed()) {
            d->markClosed();
            open.push_back(d->window());
        }
    for (Window* window : open)
        if (alive(window) && window->windowScene()) application().disconnectScene(*window->windowScene());
    application().terminate();
    waitForDocuments();
    QCoreApplication::quit();
}

// A document saves on a worker and finishes on the loop: both must run before the program ends.
void QtWindowHost::State::waitForDocuments() {
    if (UIDocument::documentsAtWork() == 0) return;
    loop.runUntil([] { return UIDocument::documentsAtWork() == 0; }, kDocumentsWait);
}

void QtWindowHost::State::lifeCycleChanged() {
    if (lifeCycleQueued) return;
    lifeCycleQueued = true;
    loop.postInputEvent([this] {
        lifeCycleQueued = false;
        updateLifeCycle();
    });
}

// Evaluated a turn later, so that focus moving between two windows is one change.
void QtWindowHost::State::updateLifeCycle() {
    std::vector<DesktopWindow*> open;
    for (auto& d : windows)
        if (!d->closed()) open.push_back(d.get());
    if (open.empty()) return;
    bool anyShown = std::any_of(open.begin(), open.end(), [](DesktopWindow* d) {
        return d->visibility() != QWindow::Hidden && d->visibility() != QWindow::Minimized;
    });
    Application& app = application();
    if (!anyShown) {
        app.enterBackground();
        return;
    }
    app.enterForeground();
    auto active = std::find_if(open.begin(), open.end(), [](DesktopWindow* d) { return d->isActive(); });
    if (active != open.end()) {
        if (alive((*active)->window())) app.setKeyWindow((*active)->window());
        app.setActive(true);
    } else {
        app.setActive(false);
    }
}

QtWindowHost::QtWindowHost(RunLoop& loop, UiContext& ui, std::string applicationName)
    : state_(std::make_unique<State>(loop, ui, std::move(applicationName))) {
    State* state = state_.get();
    state->observer = loop.addTurnObserver(TurnPhase::BeforeWaiting, kHostObserverOrder, [state] { state->sync(); });
    state->animationFrame.setSingleShot(true);
    state->animationFrame.setInterval(kAnimationFrameMs);
    QObject::connect(&state->animationFrame, &QTimer::timeout, [state] { state->repaintChanges(); });
}

QtWindowHost::~QtWindowHost() = default;

void QtWindowHost::endProgram() { state_->endProgram(); }

void QtWindowHost::saveForSessionEnd() {
    State& state = *state_;
    if (state.ended) return;
    // Left, as for another program's window: each window writes; the next
    // look at the windows makes the application active again if one is.
    state.application().setActive(false);
    state.waitForDocuments();
    state.lifeCycleChanged();
}

QWindow* QtWindowHost::desktopWindow(const Window& window) const {
    for (auto& d : state_->windows)
        if (d->window() == &window) return d.get();
    return nullptr;
}

}  // namespace platform
