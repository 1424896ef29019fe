/*
 * Drives block and layer animations through a test clock and checks three things: the model value,
 * the value presented at a moment, and the order and outcome of completions. Each test changes a
 * view inside an animation block, then moves time with advanceBy or lets queued work run with
 * runOneTurn. The completions made by note() append to a shared log, so a missing, early or
 * doubled callback shows up as a different list.
 */
#include "platform/ui/animation.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/layer.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

class AnimationTest : public UiTestContext {
protected:
    // The view joins the window and the queue is drained here, so that work left over from the
    // setup cannot mix with what a test counts turn by turn.
    AnimationTest() : window(std::make_shared<Window>(Rect(0, 0, 300, 300))), view(std::make_shared<View>(Rect(0, 0, 10, 10))) {
        window->addSubview(view);
        runUntilIdle();
    }
    // The model frame is passed as the fallback, so this gives a sensible answer before, during
    // and after an animation.
    Rect presentedFrame() {
        return std::get<Rect>(ui().animator().presentationValue(*view, AnimatedProperty::Frame, view->frame()));
    }
    double presentedAlpha() {
        return std::get<double>(ui().animator().presentationValue(*view, AnimatedProperty::Alpha, view->alpha()));
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<View> view;
    std::vector<std::string> log;
    // The callback copies the name but holds the fixture by pointer, so it must not run after the
    // test object is gone. The flag becomes part of the entry: "a:true" for a finished run,
    // "a:false" for one cut short.
    std::function<void(bool)> note(std::string name) {
        return [this, name](bool finished) { log.push_back(name + (finished ? ":true" : ":false")); };
    }
};

TEST_F(AnimationTest, ModelValuesChangeAtOnceAndPresentationMovesOnTheClock) {
    // A linear curve keeps the sums simple: halfway through one second x is 0 + (100 - 0) × 0.5 =
    // 50.
    animation::animate(1.0, 0, {AnimationOptions{.curve = Curve::Linear}}, [&] { view->setFrame(Rect(100, 0, 10, 10)); },
                       note("a"));
    EXPECT_EQ(view->frame(), Rect(100, 0, 10, 10));
    EXPECT_TRUE(log.empty()) << "never inline";
    EXPECT_TRUE(animation::isAnimating(*view));
    advanceBy(0.5);
    EXPECT_NEAR(presentedFrame().origin.x, 50, 1e-9);
    EXPECT_TRUE(log.empty());
    advanceBy(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"a:true"}));
    // With the record gone the model value is passed straight through, so exact equality holds
    // here where the midpoint needed a tolerance.
    EXPECT_EQ(presentedFrame(), view->frame());
    EXPECT_FALSE(animation::isAnimating(*view));
}

TEST_F(AnimationTest, BlocksWithNothingToAnimateCompleteOnTheNextTurn) {
    animation::animate(0.5, [] {}, note("empty"));
    // This block does record a change, but duration plus delay is 0, so its record is dropped at
    // commit and it still reports true.
    animation::animate(0, [&] { view->setAlpha(0.5); }, note("zero"));
    animation::setEnabled(false);
    // While animations are disabled the setter records nothing, so the block closes empty and
    // counts as finished, not interrupted.
    animation::animate(0.5, [&] { view->setAlpha(0.2); }, note("disabled"));
    animation::setEnabled(true);
    animation::performWithoutAnimation([&] { animation::animate(0.5, [&] { view->setAlpha(0.3); }, note("without")); });
    EXPECT_TRUE(log.empty());
    runOneTurn();
    // The entries come in commit order, all in a single turn.
    EXPECT_EQ(log, (std::vector<std::string>{"empty:true", "zero:true", "disabled:true", "without:true"}));
    EXPECT_FALSE(animation::isAnimating(*view));
}

TEST_F(AnimationTest, InterruptionSupersedesTheRunningAnimation) {
    // Alpha runs from 1 to 0, so after 0.25 s the presented value is 1 + (0 - 1) × 0.25 = 0.75.
    animation::animate(1.0, 0, {AnimationOptions{.curve = Curve::Linear}}, [&] { view->setAlpha(0); }, note("fadeOut"));
    advanceBy(0.25);
    // A later animation of the same property: the old block has nothing left.
    animation::animate(1.0, 0, {AnimationOptions{.beginFromCurrentState = true, .curve = Curve::Linear}},
                       [&] { view->setAlpha(1); }, note("fadeIn"));
    EXPECT_NEAR(presentedAlpha(), 0.75, 1e-9) << "starts from the presentation value";
    // Taking over the only record left the first block with nothing live, so its completion is due
    // on the next turn and not at its original end.
    runOneTurn();
    EXPECT_EQ(log, (std::vector<std::string>{"fadeOut:false"}));
    advanceBy(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"fadeOut:false", "fadeIn:true"}));

    // Without beginFromCurrentState the new animation starts from the old model value.
    log.clear();
    animation::animate(1.0, 0, {AnimationOptions{.curve = Curve::Linear}}, [&] { view->setAlpha(0); }, note("out"));
    advanceBy(0.5);
    // The old block was showing 0.5 at this moment, but its model value was already 0, so the new
    // run jumps to 0 and climbs from there.
    animation::animate(1.0, 0, {AnimationOptions{.curve = Curve::Linear}}, [&] { view->setAlpha(0.5); }, note("half"));
    EXPECT_NEAR(presentedAlpha(), 0, 1e-9);

    // A plain set supersedes too.
    view->setAlpha(0.8);
    EXPECT_EQ(presentedAlpha(), 0.8);
    runOneTurn();
    // Each block lost its only record to the change that followed it, hence two unfinished ends in
    // the order of the interruptions.
    EXPECT_EQ(log, (std::vector<std::string>{"out:false", "half:false"}));
}

TEST_F(AnimationTest, PartlyInterruptedBlocksEndOnTimeUnfinished) {
    auto other = std::make_shared<View>(Rect(0, 0, 5, 5));
    window->addSubview(other);
    // Two views give the block two records, so losing one still leaves it something to run.
    animation::animate(1.0, [&] {
        view->setAlpha(0.5);
        other->setAlpha(0.5);
    }, note("pair"));
    advanceBy(0.5);
    other->setAlpha(1);
    runOneTurn();
    // One record is still live, so the block waits for its timer. The interruption is remembered
    // and turns the result to false at the end.
    EXPECT_TRUE(log.empty());
    advanceBy(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"pair:false"}));
}

TEST_F(AnimationTest, RemovalAndLeavingTheWindowEndAnimationsUnfinished) {
    animation::animate(1.0, [&] { view->setFrame(Rect(50, 50, 10, 10)); }, note("removed"));
    // Removing the animations leaves the model frame at (50, 50); only the record goes, and with
    // it the block's last reason to wait.
    view->layer().removeAllAnimations();
    runOneTurn();
    EXPECT_EQ(log, (std::vector<std::string>{"removed:false"}));

    log.clear();
    // This moves back from (50, 50) to the origin, so there is again a real change to cut short.
    animation::animate(1.0, [&] { view->setFrame(Rect(0, 0, 10, 10)); }, note("left"));
    view->removeFromSuperview();
    runOneTurn();
    EXPECT_EQ(log, (std::vector<std::string>{"left:false"}));
}

TEST_F(AnimationTest, LayoutInsideABlockIsAnimated) {
    struct Parent : View {
        std::shared_ptr<View> child = std::make_shared<View>();
        Parent() : View(Rect(0, 0, 100, 100)) { addSubview(child); }
        // The child's width follows the parent's: 100 gives 50, and the 200 set in the block gives
        // 100.
        void layoutSubviews() override { child->setFrame(Rect(0, 0, bounds().size.width / 2, 10)); }
    };
    auto parent = std::make_shared<Parent>();
    window->addSubview(parent);
    // The first layout is settled outside any block, so that the child already has a frame to
    // animate from.
    runUntilIdle();
    animation::animate(1.0, [&] {
        parent->setFrame(Rect(0, 0, 200, 100));
        // Layout has to run before the block closes. A setFrame made later finds no open block and
        // would take effect without animation.
        parent->layoutIfNeeded();
    });
    EXPECT_EQ(parent->child->frame().size.width, 100);
    EXPECT_TRUE(animation::isAnimating(*parent->child));
    // Completes the pending blocks at once, without moving the clock through the full second.
    animation::finishAll();
    EXPECT_FALSE(animation::isAnimating(*parent->child));
}

TEST_F(AnimationTest, BeginCommitInheritsAndCallsItsDelegate) {
    std::vector<std::string> calls;
    animation::begin("outer");
    animation::setDuration(0.4);
    animation::setDelegate([&](std::string_view n, void*) { calls.push_back("start " + std::string(n)); },
                           [&](std::string_view n, bool f, void*) { calls.push_back("stop " + std::string(n) + (f ? " 1" : " 0")); });
    // The change to the view belongs to this inner block, as only the innermost open block
    // collects records.
    animation::begin("inner");   // inherits 0.4
    view->setAlpha(0.1);
    animation::commit();
    // Commits unwind from the inside out: the first closes "inner", this one closes "outer".
    animation::commit();
    EXPECT_TRUE(calls.empty());
    runOneTurn();
    // Only "outer" appears, so the inner block inherits the duration but not the delegate.
    EXPECT_EQ(calls, (std::vector<std::string>{"start outer", "stop outer 1"})) << "the outer block animated nothing";
    advanceBy(0.39);
    EXPECT_TRUE(animation::isAnimating(*view));
    advanceBy(0.01);
    EXPECT_FALSE(animation::isAnimating(*view));
}

TEST_F(AnimationTest, LayerAnimationsByKeyReplaceAndComplete) {
    BasicAnimation shake;
    shake.keyPath = "position";
    shake.duration = 0.1;
    shake.repeatCount = 2;
    shake.autoreverses = true;
    shake.completion = note("shake");
    view->layer().addAnimation(shake, "shake");
    view->layer().addAnimation(Transition{TransitionType::Push, TransitionSubtype::FromRight, 0.3, Timing::Default}, "ToolbarTransition");
    EXPECT_EQ(view->layer().animationKeys(), (std::vector<std::string>{"shake", "ToolbarTransition"}));
    // By now the 0.3 s transition is over and the shake has 0.01 s left; the transition has no
    // completion, so the log stays empty.
    advanceBy(0.39);
    EXPECT_TRUE(log.empty());
    advanceBy(0.01);   // 0.1 × 2 repeats × 2 for reversing
    EXPECT_EQ(log, (std::vector<std::string>{"shake:true"}));
    EXPECT_EQ(view->layer().animationKeys(), (std::vector<std::string>{}));

    log.clear();
    view->layer().addAnimation(shake, "shake");
    // The copy keeps the timing and repeats; only the completion differs, which tells the two runs
    // apart in the log.
    BasicAnimation again = shake;
    again.completion = note("again");
    view->layer().addAnimation(again, "shake");   // the key in use is taken over
    runOneTurn();
    EXPECT_EQ(log, (std::vector<std::string>{"shake:false"}));
    // The replacement runs its own full 0.4 s, counted from when it was added.
    advanceBy(0.4);
    EXPECT_EQ(log, (std::vector<std::string>{"shake:false", "again:true"}));
}

}  // namespace
}  // namespace platform
