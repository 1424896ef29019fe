/*
 * Drives a real QtHost through synthetic Qt events and checks what reaches the platform's views,
 * application state and screen. The fixture builds a host on a temporary folder for each test;
 * show puts up a desktop window, click and key send events straight to it, and settle runs the
 * turns they caused before anything is checked. Two further tests need no fixture: one covers
 * argument parsing, the other the refusal of an unknown device. Since the events are handled in
 * turns of the run loop, an expectation placed before settle or a pumped wait may see the old
 * state.
 */
#include "platform/host/qt/qt_host.hpp"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/qt/gui_application.hpp"
#include "platform/testing/qt/qt_event_pump.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/drop_interaction.hpp"
#include "platform/ui/key_command.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Owns the host and the one window that show creates. A test with a further window keeps that one
// itself.
class QtHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGuiApplication();
        // mkdtemp writes the folder's final name over the X's, so it needs a writable string, and
        // the result is read back from the same buffer.
        auto pattern = (std::filesystem::temp_directory_path() / "rellumo-qt-host-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        root_ = pattern;
        QtHost::Options options;
        options.containerRoot = root_;
        options.applicationName = "Rellumo";
        auto host = QtHost::make(argc_, argv_, options);
        ASSERT_TRUE(host);
        host_ = std::move(*host);
    }

    // The window goes while the host that displays it still exists, and the folder goes once the
    // host no longer uses it. A failed removal is ignored and does not fail the test.
    void TearDown() override {
        window_.reset();
        host_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Until the turns that the events queued have run.
    void settle() {
        // Waits for the platform's due work first, then lets Qt handle events which those turns
        // may have queued in their turn.
        pumpUntil([&] { return !host_->context().runLoop().hasDueWork(); });
        QCoreApplication::processEvents();
    }

    // Shows a red window, replacing an earlier one held in window_. The result is null if no
    // desktop window appeared, which is why callers assert it before use.
    QWindow* show(Rect frame) {
        window_ = std::make_shared<Window>(frame);
        window_->setBackgroundColor(Color::rgba(1, 0, 0));
        window_->makeKeyAndVisible();
        // An empty turn is enough: windows are laid out and shown at the end of a turn, and
        // nothing else here would start one.
        host_->context().runLoop().post([] {});
        EXPECT_TRUE(pumpUntil([&] { return host_->desktopWindow(*window_) != nullptr; }));
        return host_->desktopWindow(*window_);
    }

    // sendEvent delivers at once, but the platform's response may wait for a turn, so settle has
    // to follow. The release names the left button as its cause and reports no button as still
    // held.
    void click(QWindow* desktop, QPointF point) {
        QMouseEvent press(QEvent::MouseButtonPress, point, desktop->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(desktop, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, desktop->mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(desktop, &release);
    }

    // Sends the press alone, with no release. The text is passed separately from the key code, as
    // Qt does: Control with K carries the control character "\x0b", not "k".
    void key(QWindow* desktop, int code, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QCoreApplication::sendEvent(desktop, &press);
    }

    // These are members because make asks that argc and argv outlive the host. The name's seven
    // letters and its terminator fill the eight bytes exactly, and argv ends with the usual null.
    int argc_ = 1;
    char name_[8] = "rellumo";
    char* argv_[2] = {name_, nullptr};
    std::string root_;
    std::unique_ptr<QtHost> host_;
    std::shared_ptr<Window> window_;
};

TEST_F(QtHostTest, AClickOnAButtonFiresItsAction) {
    QWindow* desktop = show(Rect(0, 0, 200, 120));
    ASSERT_TRUE(desktop);
    auto button = std::make_shared<UIButton>(Rect(10, 10, 80, 30));
    button->setTitle(u"Go", control_state::Normal);
    int fired = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++fired; });
    // The button spans x 10 to 90 and y 10 to 40, so the click at (150, 80) misses and the one at
    // (30, 20) hits. A count of one shows both that the hit fires and that the miss does not.
    window_->addSubview(button);

    click(desktop, QPointF(150, 80));   // beside it
    click(desktop, QPointF(30, 20));
    settle();
    EXPECT_EQ(fired, 1);
}

TEST_F(QtHostTest, ADesktopWindowIsTitledWithWhatItShowsAndTheApplication) {
    auto inbox = std::make_shared<UIViewController>();
    inbox->title = u"Inbox";
    auto stack = std::make_shared<NavigationController>(inbox);
    window_ = std::make_shared<Window>(Rect(0, 0, 300, 200));
    window_->setRootViewController(stack);
    window_->makeKeyAndVisible();
    // The title is brought up to date by a turn, so each change in this test is followed by an
    // empty one.
    host_->context().runLoop().post([] {});
    ASSERT_TRUE(pumpUntil([&] { return host_->desktopWindow(*window_) != nullptr; }));
    QWindow* desktop = host_->desktopWindow(*window_);
    EXPECT_EQ(desktop->title(), QString::fromUtf8("Inbox \u2014 Rellumo"));

    auto projects = std::make_shared<UIViewController>();
    projects->title = u"Projects \u00e9";
    stack->push(projects, false);
    host_->context().runLoop().post([] {});
    settle();
    EXPECT_EQ(desktop->title(), QString::fromUtf8("Projects \u00e9 \u2014 Rellumo"));

    // With nothing to name, the dash must vanish as well, leaving the application's name alone.
    projects->title.clear();
    host_->context().runLoop().post([] {});
    settle();
    EXPECT_EQ(desktop->title(), QString("Rellumo"));
}

// Keeps the tap count of each touch as it ends, in order, so a test can compare the whole
// sequence.
struct TapRecorder : View {
    using View::View;
    void touchesEnded(const TouchSet& touches, const Event&) override {
        for (Touch* touch : touches) tapCounts.push_back(touch->tapCount);
    }
    std::vector<int> tapCounts;
};

TEST_F(QtHostTest, QuickClicksAtOnePlaceCountAsOneMultipleTap) {
    QWindow* desktop = show(Rect(0, 0, 200, 120));
    ASSERT_TRUE(desktop);
    auto target = std::make_shared<TapRecorder>(Rect(0, 0, 200, 120));
    window_->addSubview(target);
    // The second click lies 2 across and 1 down from the first and continues it, giving 2. The
    // third is 68 away from the second and starts again at 1.
    click(desktop, QPointF(50, 50));
    click(desktop, QPointF(52, 51));
    click(desktop, QPointF(120, 50));   // too far for the same tap
    settle();
    EXPECT_EQ(target->tapCounts, (std::vector<int>{1, 2, 1}));
}

// Offers one command on ⌘K, above the text field.
struct CommandHolder : View {
    using View::View;
    // The tests press Qt's Control for this: on the desktop it stands for the platform's Command
    // modifier.
    std::vector<KeyCommand> keyCommands() const override { return {{u"k", modifier::Command, Selector("kill:"), u""}}; }
    // Claims this one action, so that the search from the field up through its parent views stops
    // here for the command and for nothing else.
    bool canPerformAction(Selector action, const void*) const override { return action.name() == "kill:"; }
    bool perform(Selector action, const void*) override {
        performed.push_back(std::string(action.name()));
        return true;
    }
    std::vector<std::string> performed;
};

TEST_F(QtHostTest, KeysGoToKeyCommandsFirstThenToTheFirstRespondersField) {
    QWindow* desktop = show(Rect(0, 0, 200, 120));
    ASSERT_TRUE(desktop);
    auto holder = std::make_shared<CommandHolder>(Rect(0, 0, 200, 120));
    window_->addSubview(holder);
    auto field = std::make_shared<TextField>(Rect(10, 10, 150, 30));
    holder->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());

    // The field goes from "hix" to "hi" with the backspace, and the left arrow then puts the caret
    // at 1, between the two letters. The later insertion depends on that place.
    key(desktop, Qt::Key_H, "h");
    key(desktop, Qt::Key_I, "i");
    key(desktop, Qt::Key_X, "x");
    key(desktop, Qt::Key_Backspace, "\b");
    key(desktop, Qt::Key_Left, "");
    key(desktop, Qt::Key_J, "\x0a", Qt::ControlModifier);   // no command: types nothing
    key(desktop, Qt::Key_K, "\x0b", Qt::ControlModifier);
    settle();
    EXPECT_EQ(field->text(), u"hi");
    EXPECT_EQ(holder->performed, std::vector<std::string>{"kill:"});
    EXPECT_EQ(field->selectedRange().location, 1u);

    // Text still being composed is reported as marked text, and the field's own text must stay
    // "hi" until the commit.
    QInputMethodEvent preedit(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(desktop, &preedit);
    settle();
    EXPECT_EQ(field->markedText(), u"ka");
    EXPECT_EQ(field->text(), u"hi");

    // The committed character goes in at the caret, between "h" and "i", and ends the composition,
    // so the marked text is empty afterwards.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\u304b"));
    QCoreApplication::sendEvent(desktop, &commit);
    settle();
    EXPECT_EQ(field->text(), u"h\u304bi");
    EXPECT_EQ(field->markedText(), u"");
}

TEST_F(QtHostTest, AResizeFramesTheWindowAndLaysOutItsRootView) {
    QWindow* desktop = show(Rect(0, 0, 200, 120));
    ASSERT_TRUE(desktop);
    auto controller = std::make_shared<UIViewController>();
    window_->setRootViewController(controller);
    desktop->resize(320, 240);
    // The new size arrives by way of a desktop event, so the test waits for the frame; the settle
    // after it lets the root view be laid out to match.
    ASSERT_TRUE(pumpUntil([&] { return window_->frame().size == Size(320, 240); }));
    settle();
    EXPECT_EQ(controller->view()->frame(), Rect(0, 0, 320, 240));
}

TEST_F(QtHostTest, TheWheelScrollsTheScrollViewUnderThePointer) {
    QWindow* desktop = show(Rect(0, 0, 200, 120));
    ASSERT_TRUE(desktop);
    auto scroller = std::make_shared<ScrollView>(Rect(0, 0, 200, 120));
    scroller->contentSize = Size(200, 1000);
    window_->addSubview(scroller);
    // An angle delta of -120 is one notch towards the user, and the empty pixel delta leaves it as
    // the sole measure. One notch moves the content 40 points; with 1000 of content in a height of
    // 120 there are 880 to scroll, so no limit interferes.
    QWheelEvent wheel(QPointF(50, 50), desktop->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(desktop, &wheel);
    settle();
    EXPECT_EQ(scroller->contentOffset(), (Point{0, 40}));
}

TEST_F(QtHostTest, APaintShowsTheRootsBackground) {
    QWindow* desktop = show(Rect(0, 0, 160, 100));
    ASSERT_TRUE(desktop);
    auto bar = std::make_shared<View>(Rect(0, 80, 160, 20));
    bar->setBackgroundColor(Color::rgba(0, 0, 1));
    // In a turn, as the program changes its views: the turn's end repaints what changed.
    host_->context().runLoop().post([&] { window_->addSubview(bar); });
    settle();
    QImage grabbed;
    // The screen shows a repaint some time after the turn, so the grab is repeated until the bar's
    // blue appears at (10, 90). The bar covers y 80 to 100, so (10, 10) still shows the window's
    // red.
    ASSERT_TRUE(pumpUntil([&] {
        grabbed = desktop->screen()->grabWindow(desktop->winId()).toImage();
        return !grabbed.isNull() && grabbed.pixelColor(10, 90) == QColor(0, 0, 255);
    }));
    EXPECT_EQ(grabbed.pixelColor(10, 10), QColor(255, 0, 0));
}

// Writes to a log owned by the test, which can still read it after the application has taken the
// delegate.
struct RecordingDelegate : ApplicationDelegate {
    explicit RecordingDelegate(std::vector<std::string>& log) : log(log) {}
    void willTerminate() override { log.push_back("willTerminate"); }
    std::vector<std::string>& log;
};

TEST_F(QtHostTest, MinimisingEveryWindowEntersTheBackground) {
    // Launched without a delegate, as only the application's state matters here.
    host_->ui().application().launch(nullptr);
    QWindow* desktop = show(Rect(0, 0, 100, 100));
    ASSERT_TRUE(desktop);
    Application& app = host_->ui().application();
    desktop->showMinimized();
    EXPECT_TRUE(pumpUntil([&] { return app.state() == AppState::Background; }));
    desktop->showNormal();
    // Any state other than the background will do, so the test does not depend on the desktop
    // giving the window focus.
    EXPECT_TRUE(pumpUntil([&] { return app.state() != AppState::Background; }));
}

TEST_F(QtHostTest, ClosingASceneWindowDisconnectsItAndClosingTheLastTerminates) {
    std::vector<std::string> log;
    Application& app = host_->ui().application();
    app.launch(std::make_unique<RecordingDelegate>(log));
    ASSERT_EQ(app.connectedScenes().size(), 1u);
    // Tied to the scene made by the launch, whereas the window from show belongs to no scene.
    // Closing this one must drop the scene but not end the program, because the other is still
    // open.
    auto sceneWindow = std::make_shared<Window>(*app.connectedScenes().front());
    sceneWindow->makeKeyAndVisible();
    QWindow* other = show(Rect(0, 0, 100, 100));
    ASSERT_TRUE(other);
    QWindow* sceneDesktop = host_->desktopWindow(*sceneWindow);
    ASSERT_TRUE(sceneDesktop);

    sceneDesktop->close();
    settle();
    EXPECT_TRUE(app.connectedScenes().empty());
    EXPECT_TRUE(log.empty());

    other->close();
    settle();
    // Comparing the whole log also proves that the delegate was told just once.
    EXPECT_EQ(log, std::vector<std::string>{"willTerminate"});
    EXPECT_FALSE(other->isVisible());
}

TEST(QtHostArgumentsTest, HostOptionsAreReadAndTheRestKept) {
    // The app's own options stand between the host's, which shows that they are picked out without
    // disturbing the order of the rest.
    auto options = QtHost::parseArguments({"--device", "ipad-14", "--dark", "--lang", "de", "--system-version", "12.4",
                                           "--container", "/tmp/c", "--resources", "/r", "--open-url", "x:y",
                                           "--biometry-answer", "fallback"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->device, "ipad-14");
    EXPECT_TRUE(options->dark);
    EXPECT_EQ(options->systemMajor, 12);
    EXPECT_EQ(options->systemMinor, 4);
    EXPECT_EQ(options->containerRoot, "/tmp/c");
    EXPECT_EQ(options->resourcesDir, "/r");
    EXPECT_EQ(options->biometryAnswer, BiometricAnswer::Fallback);
    EXPECT_EQ(options->otherArguments, (std::vector<std::string>{"--lang", "de", "--open-url", "x:y"}));

    // In turn: no value at all, a word for a number, nothing after the dot, a major version of
    // zero, and an answer outside the accepted four.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--device"}, {"--system-version", "twelve"},
                                         {"--system-version", "12."}, {"--system-version", "0"},
                                         {"--biometry-answer", "maybe"}})
        EXPECT_FALSE(QtHost::parseArguments(bad)) << bad.back();
    auto plainMajor = QtHost::parseArguments({"--system-version", "13"});
    ASSERT_TRUE(plainMajor);
    EXPECT_EQ(plainMajor->systemMinor, 0);
}

TEST(QtHostArgumentsTest, AnUnknownDeviceIsRefused) {
    ensureGuiApplication();
    int argc = 1;
    char name[] = "rellumo";
    char* argv[] = {name, nullptr};
    QtHost::Options options;
    options.device = "toaster";
    // The refusal comes from looking up the profile, before make creates a host or installs a
    // context, so there is nothing to clean up.
    EXPECT_FALSE(QtHost::make(argc, argv, options));
}

// Offers a copy when the dragged items include text and forbids the drop otherwise.
struct TextDropTarget : DropDelegate {
    DropProposal sessionDidUpdate(DropInteraction&, const DropSession& session) override {
        return {session.hasItemsConforming({"public.text"}) ? DropOperation::Copy : DropOperation::Forbidden};
    }
    void performDrop(DropInteraction&, const DropSession& session) override {
        // The strings come through a callback that holds `this`, so the target must live until
        // they have arrived.
        session.loadStrings([this](std::vector<std::u16string> strings) { dropped = std::move(strings); });
    }
    std::vector<std::u16string> dropped;
};

TEST_F(QtHostTest, DraggedTextIsOfferedToTheViewUnderItAndDroppedAsACopy) {
    QWindow* desktop = show(Rect(0, 0, 200, 120));
    ASSERT_TRUE(desktop);
    auto target = std::make_shared<View>(Rect(0, 0, 100, 120));
    window_->addSubview(target);
    // Declared before the interaction that refers to it, and so destroyed after it.
    TextDropTarget delegate;
    DropInteraction interaction(*target, delegate);

    QMimeData mime;
    mime.setText("- dropped task");
    // The target covers the left 100 of the window's 200, so x 150 finds no interaction and x 50
    // does. The drag allows both copy and move, which makes the resulting copy the delegate's
    // choice and not the sole possibility.
    QDragMoveEvent over(QPoint(150, 60), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(desktop, &over);
    EXPECT_FALSE(over.isAccepted()) << "no interaction there";
    QDragMoveEvent onTarget(QPoint(50, 60), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(desktop, &onTarget);
    EXPECT_TRUE(onTarget.isAccepted());
    EXPECT_EQ(Qt::CopyAction, onTarget.dropAction());

    QDropEvent drop(QPointF(50, 60), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(desktop, &drop);
    EXPECT_EQ(Qt::CopyAction, drop.dropAction());
    // The drop may return before the strings are loaded, hence the wait.
    EXPECT_TRUE(pumpUntil([&] { return !delegate.dropped.empty(); }));
    EXPECT_EQ((std::vector<std::u16string>{u"- dropped task"}), delegate.dropped);
}

}  // namespace
}  // namespace platform
