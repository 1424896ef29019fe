/*
 * Checks view loading, modal presentation and dismissal, and how alerts size themselves and choose
 * their actions. The fixture shows a root controller in a 1024 by 768 window, and logging
 * controllers write their callbacks into one shared journal, so a single list proves the order
 * across several controllers. Tests move the run loop by turns or by a stated time, which
 * separates what happens inside a call from what happens later. Taking the journal empties it, so
 * each comparison covers only the steps since the last one.
 */
#include "platform/ui/view_controller.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "platform/testing/ui/alert_driver.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

class Journal {
public:
    std::vector<std::string> entries;
    void add(std::string e) { entries.push_back(std::move(e)); }
    // Returns the entries and leaves the list empty, so a test can drop the callbacks of its setup
    // by ignoring the result.
    std::vector<std::string> take() { return std::exchange(entries, {}); }
};

// Records its name with each callback. It keeps a reference to the journal, not a copy, so that
// several controllers write into one sequence.
class LoggingController : public UIViewController {
public:
    LoggingController(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    // Logs, then calls the base version, which sets no view; view() then makes the plain one.
    void loadView() override { journal_.add(name_ + ".loadView"); UIViewController::loadView(); }
    void viewDidLoad() override { journal_.add(name_ + ".viewDidLoad"); }
    void viewWillAppear(bool) override { journal_.add(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { journal_.add(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { journal_.add(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { journal_.add(name_ + ".didDisappear"); }

private:
    std::string name_;
    Journal& journal_;
};

// A field that can hold the first responder inside a presented controller.
class Field : public View {
public:
    bool canBecomeFirstResponder() const override { return true; }
};

class ViewControllerTest : public UiTestContext {
protected:
    // Runs the loop until idle and discards the journal, so that the root's own loading and
    // appearing do not show up in the tests' expectations.
    ViewControllerTest() : window(std::make_shared<Window>(Rect(0, 0, 1024, 768))) {
        root = std::make_shared<LoggingController>("root", journal);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        runUntilIdle();
        journal.take();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<LoggingController> root;
    Journal journal;
};

TEST_F(ViewControllerTest, ViewsLoadOnceAndRootSwapsReplaceTheView) {
    auto c = std::make_shared<LoggingController>("c", journal);
    EXPECT_FALSE(c->isViewLoaded());
    auto v = c->view();
    // The second call must return the same view without loading again; the journal below, with one
    // loadView and one viewDidLoad, proves it.
    EXPECT_EQ(c->view(), v);
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"c.loadView", "c.viewDidLoad"}));
    EXPECT_EQ(v->viewController(), c.get());
    EXPECT_EQ(v->nextResponder(), c.get());

    // Puts the first responder inside the old root's view, to see that swapping the root clears
    // it.
    auto field = std::make_shared<Field>();
    root->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    std::weak_ptr<UIViewController> oldRoot = root;
    // Holding the old view lets the test look at its superview after the swap, when the window no
    // longer shows it.
    auto oldView = root->view();
    window->setRootViewController(c);
    // Drops the fixture's own reference, so that the weak pointer shows how long the framework
    // itself keeps the old root.
    root.reset();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(oldView->superview(), nullptr);
    EXPECT_EQ(v->frame(), window->bounds());
    EXPECT_EQ(v->autoresizingMask(), autoresizing::FlexibleWidth | autoresizing::FlexibleHeight);
    // The swap sends the new root willAppear at once and didAppear a turn later; the old root logs
    // nothing.
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"c.willAppear"}));
    EXPECT_FALSE(oldRoot.expired()) << "the old root lives to the end of the turn";
    runOneTurn();
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"c.didAppear"}));
    EXPECT_TRUE(oldRoot.expired());
}

TEST_F(ViewControllerTest, PresentationCallbacksAndCompletionComeInOrderNeverInline) {
    auto sheet = std::make_shared<LoggingController>("sheet", journal);
    bool done = false;
    EXPECT_TRUE(root->present(sheet, true, [&] { journal.add("completion"); done = true; }));
    EXPECT_EQ(root->presentedViewController(), sheet.get());
    EXPECT_EQ(sheet->presentingViewController(), root.get());
    // These four come inside present itself: the sheet loads, then hears willAppear before the
    // presenter hears willDisappear, because a full-screen sheet covers it.
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"sheet.loadView", "sheet.viewDidLoad", "sheet.willAppear",
                                                       "root.willDisappear"}));
    EXPECT_EQ(sheet->view()->window(), window.get());
    EXPECT_EQ(sheet->view()->layer().animationKeys(), (std::vector<std::string>{"presentation"}));
    // The transition lasts 0.3, so at 0.29 nothing has finished; the next 0.01 reaches the end and
    // brings the did callbacks, with the completion last.
    advanceBy(0.29);
    EXPECT_FALSE(done);
    advanceBy(0.01);
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"sheet.didAppear", "root.didDisappear", "completion"}));
}

TEST_F(ViewControllerTest, RefusedPresentationsAreReported) {
    int refused = 0;
    UIViewController::setRefusedPresentationHook([&](const UIViewController&) { ++refused; });
    auto a = std::make_shared<LoggingController>("a", journal);
    auto b = std::make_shared<LoggingController>("b", journal);
    // Once this call returns, a is linked as presented, so the next request is refused without any
    // turn of the loop in between.
    ASSERT_TRUE(root->present(a, false));
    EXPECT_FALSE(root->present(b, false));
    auto offscreen = std::make_shared<LoggingController>("offscreen", journal);
    // The offscreen controller has no loaded view, hence no window. Both refusals come before any
    // linking, which is why b has no presenter at the end.
    EXPECT_FALSE(offscreen->present(b, false));
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(b->presentingViewController(), nullptr);
}

TEST_F(ViewControllerTest, DismissalClearsAtOnceOrAfterTheTransition) {
    auto a = std::make_shared<LoggingController>("a", journal);
    ASSERT_TRUE(root->present(a, false));
    runUntilIdle();
    auto field = std::make_shared<Field>();
    // A field holding the first responder inside the presented view shows that removing the view
    // makes it resign.
    a->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    journal.take();

    // Without animation: cleared now, a first responder inside resigns, the rest next turn.
    bool completed = false;
    a->dismiss(false, [&] { completed = true; });   // sent to the presented one: goes to its presenter
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(a->view()->superview(), nullptr);
    // Only the will callbacks have run by now, though the links and the view are already gone; the
    // did callbacks and the completion need the next turn.
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"a.willDisappear", "root.willAppear"}));
    EXPECT_FALSE(completed);
    runOneTurn();
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"a.didDisappear", "root.didAppear"}));
    EXPECT_TRUE(completed);

    // Animated: still presented during the transition; a new presentation waits for its end.
    ASSERT_TRUE(root->present(a, false));
    runUntilIdle();
    journal.take();
    root->dismiss(true);
    EXPECT_EQ(root->presentedViewController(), a.get());
    EXPECT_TRUE(a->isBeingDismissed());
    auto b = std::make_shared<LoggingController>("b", journal);
    // Accepted although a is still presented, because a is being dismissed; b is held back and its
    // view is not loaded yet.
    EXPECT_TRUE(root->present(b, false));
    advanceBy(0.3);
    // The queued presentation starts when the transition ends and schedules its own did callbacks
    // with delay 0, so the loop must run on to see them.
    runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), b.get());
    // The order shows no overlap: a finishes and root has fully reappeared before b even loads its
    // view, and root then disappears again for b.
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"a.willDisappear", "root.willAppear", "a.didDisappear",
                                                       "root.didAppear", "b.loadView", "b.viewDidLoad", "b.willAppear",
                                                       "root.willDisappear", "b.didAppear", "root.didDisappear"}));
}

TEST_F(ViewControllerTest, DismissingAPresenterTakesDownTheWholeChain) {
    auto a = std::make_shared<LoggingController>("a", journal);
    auto b = std::make_shared<LoggingController>("b", journal);
    ASSERT_TRUE(root->present(a, false));
    runUntilIdle();
    ASSERT_TRUE(a->present(b, false));
    runUntilIdle();
    journal.take();
    // Sent to the bottom of the chain root, a, b, so both presented controllers go in one call.
    root->dismiss(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);
    // The topmost controller hears first. No willAppear goes to a when b leaves it, since a is
    // going as well; only root reappears.
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"b.willDisappear", "a.willDisappear", "root.willAppear"}));
}

TEST_F(ViewControllerTest, AControllerPushedInASheetDismissesTheSheet) {
    auto sheet = std::make_shared<NavigationController>(std::make_shared<UIViewController>());
    auto pushed = std::make_shared<UIViewController>();
    ASSERT_TRUE(root->present(sheet, false));
    runUntilIdle();
    sheet->push(pushed, false);
    runUntilIdle();
    // The pushed controller neither presents nor is presented, so dismiss passes to its navigation
    // controller, which root presents.
    pushed->dismiss(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->view()->superview(), nullptr);
}

TEST_F(ViewControllerTest, AlertActionsDismissThenRunTheirHandler) {
    auto alert = AlertController::make(u"Title", u"Message", AlertStyle::Alert);
    int handled = 0;
    alert->addAction(u"OK", ActionStyle::Default, [&] {
        ++handled;
        // The handler may present again: the alert is gone by now.
        auto again = AlertController::make(u"Again", std::nullopt, AlertStyle::Alert);
        EXPECT_TRUE(root->present(again, false));
    });
    alert->addAction(u"Cancel", ActionStyle::Cancel);
    ASSERT_TRUE(root->present(alert, true));
    // The alert does not cover the screen, so root gets no willDisappear.
    EXPECT_EQ(journal.take(), (std::vector<std::string>{})) << "an alert leaves its presenter on screen";
    advanceBy(0.3);
    alert->setMessage(u"Changed");
    EXPECT_EQ(*alert->message(), u"Changed");
    EXPECT_EQ(AlertDriver::actionTitles(), (std::vector<std::u16string>{u"OK", u"Cancel"}));
    EXPECT_TRUE(AlertDriver::tap(u"OK"));
    alert->chooseAction(1);   // a second choice while dismissing does nothing
    // Choosing an action only starts the dismissal; the handler waits for its 0.3 to pass, and the
    // second choice has added nothing.
    EXPECT_EQ(handled, 0);
    advanceBy(0.3);
    EXPECT_EQ(handled, 1);
    // The driver now finds the alert that the handler presented, which proves that the first one
    // was unlinked before the handler ran.
    ASSERT_NE(AlertDriver::alert(), nullptr);
    EXPECT_EQ(AlertDriver::alert()->alertTitle(), u"Again");
}

TEST_F(ViewControllerTest, AnAlertIsAsTallAsItsLinesSoThatAClickReachesItsLastAction) {
    // A long message and four actions, then a longer message while it shows.
    std::u16string message;
    // Eight sentences of 28 characters make 224, enough for several lines; doubling the message
    // later makes the shown box grow.
    for (int i = 0; i < 8; ++i) message += u"The file could not be read. ";
    auto alert = AlertController::make(u"Title", message, AlertStyle::Alert);
    std::optional<std::u16string> chosen;
    for (const char16_t* title : {u"First", u"Second", u"Third", u"Fourth"})
        alert->addAction(title, ActionStyle::Default, [&chosen, title] { chosen = title; });
    ASSERT_TRUE(root->present(alert, false));
    const Rect frame = alert->view()->frame();
    EXPECT_GT(frame.size.height, 200);
    EXPECT_NEAR(frame.midY(), window->bounds().midY(), 1);
    alert->setMessage(message + message);
    EXPECT_GT(alert->view()->frame().size.height, frame.size.height);
    EXPECT_LT(alert->view()->frame().size.height, window->bounds().size.height);

    // Read again because the longer message changed the frame; a tap computed from the first frame
    // would miss the last line.
    const Rect shown = alert->view()->frame();
    TouchInjector touches(*window, loop());
    // 20 above the foot falls on the last action only if the box is as tall as its lines: too
    // short a box would put another line or none there.
    touches.tap({shown.midX(), shown.maxY() - 20});
    settle();
    // The handler runs after the dismissal's 0.3, so 0.5 leaves room to spare.
    advanceBy(0.5);
    settle();
    EXPECT_EQ(chosen, u"Fourth");
}

// A short alert ends with its button, no empty band under it; its top stays where it always stood.
TEST_F(ViewControllerTest, AShortAlertEndsWithItsButtonAndKeepsItsTop) {
    auto alert = AlertController::make(u"PDF Saved", u"The PDF is in your home folder.", AlertStyle::Alert);
    std::optional<std::u16string> chosen;
    alert->addAction(u"OK", ActionStyle::Default, [&chosen] { chosen = u"OK"; });
    ASSERT_TRUE(root->present(alert, false));
    const Rect frame = alert->view()->frame();
    EXPECT_LT(frame.size.height, 140);
    // The window's middle is 384, so the top is expected at 284, within 1, however short the box
    // is.
    EXPECT_NEAR(frame.origin.y, window->bounds().midY() - 100, 1);

    // Its button's line reaches the box's foot: a click just above the foot chooses it.
    TouchInjector touches(*window, loop());
    touches.tap({frame.midX(), frame.maxY() - 18});
    settle();
    advanceBy(0.5);
    settle();
    EXPECT_EQ(chosen, u"OK");
}

TEST_F(ViewControllerTest, ReturnChoosesAnAlertsDefaultButtonButNeverADestructiveOne) {
    // Each row lists the buttons in order and the title Return should choose. A default button
    // wins over a cancel one beside it, a cancel button standing alone is chosen, and a
    // destructive button leaves Return without effect, even beside a cancel one.
    struct Case {
        std::vector<std::pair<std::u16string, ActionStyle>> actions;
        std::optional<std::u16string> chosen;   // none: Return does nothing
    } cases[] = {
        {{{u"OK", ActionStyle::Default}}, u"OK"},
        {{{u"Cancel", ActionStyle::Cancel}, {u"Save", ActionStyle::Default}}, u"Save"},
        {{{u"Close", ActionStyle::Cancel}}, u"Close"},
        {{{u"Cancel", ActionStyle::Cancel}, {u"Delete", ActionStyle::Destructive}}, std::nullopt},
        {{{u"Delete", ActionStyle::Destructive}}, std::nullopt},
    };
    EXPECT_FALSE(AlertController::chooseForReturn(*window)) << "no alert shows";
    for (const Case& c : cases) {
        auto alert = AlertController::make(u"Title", std::nullopt, AlertStyle::Alert);
        std::optional<std::u16string> chosen;
        // The title is captured by value and chosen by reference, so a handler that runs after
        // this loop still has its own title and writes to this case's result.
        for (const auto& [title, style] : c.actions) alert->addAction(title, style, [&chosen, title] { chosen = title; });
        ASSERT_TRUE(root->present(alert, false));
        // The return value tells whether a button was chosen, before the handler has run; the time
        // added next lets the dismissal end and the handler report.
        EXPECT_EQ(AlertController::chooseForReturn(*window), c.chosen.has_value());
        advanceBy(0.3);
        EXPECT_EQ(chosen, c.chosen) << utf8(c.actions.front().first);
        // Where Return chose nothing the alert is still up and would make the next case's
        // presentation refused. Dismissing without animation unlinks it at once, so the next case
        // need not wait.
        if (root->presentedViewController()) root->dismiss(false);
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

}  // namespace
}  // namespace platform
