#include "browser/titlebar.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "browser/testing/bar_test_support.hpp"
#include "platform/graphics/qt/bitmap_context.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/window_mode_host.hpp"
#include "support/shared_string_flags.hpp"

namespace browser {
namespace {

using platform::EdgeInsets;
using platform::Rect;

// A 400 × 44 bar with 10 points of side padding: the content runs from 10 to 390.
class TitlebarTest : public platform::UiTestContext {
protected:
    explicit TitlebarTest(std::string_view preset = "iphone8-12") : UiTestContext(preset) {
        bar->setFrame(Rect(0, 0, 400, 44));
        bar->setPadding({0, 10, 0, 10});
        window->addSubview(bar);
        bar->setPathViewWrapper(wrapper, false);
    }
    void setNewCloud() { shell::sharedStringFlags().CurrentDocumentURL = std::string(shell::WindowModeNewCloud); }
    Rect titleFrame() {
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
        return wrapper->frame();
    }

    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(Rect(0, 0, 400, 600));
    std::shared_ptr<Titlebar> bar = std::make_shared<Titlebar>();
    std::shared_ptr<RecordingPathViewWrapper> wrapper = std::make_shared<RecordingPathViewWrapper>();
};

TEST_F(TitlebarTest, TitleIsInsetByTheWiderButtonOnBothSides) {
    struct Case {
        const char* name;
        std::optional<double> left, right;
        bool newCloud;
        Rect title;
    } cases[] = {
        {"no buttons", {}, {}, false, Rect(42, 0, 316, 44)},
        {"no buttons, single document", {}, {}, true, Rect(82, 0, 236, 44)},
        {"left only", 40, {}, false, Rect(50, 0, 300, 44)},
        {"right only", {}, 56, false, Rect(66, 0, 268, 44)},
        {"wider right", 40, 56, false, Rect(66, 0, 268, 44)},
        {"wider left, single document", 60, 30, true, Rect(110, 0, 180, 44)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::sharedStringFlags().CurrentDocumentURL = std::string(c.newCloud ? shell::WindowModeNewCloud
                                                                              : shell::WindowModeLocalDoc);
        bar->setLeftButton(c.left ? sideButton(*c.left) : nullptr);
        bar->setRightButton(c.right ? sideButton(*c.right) : nullptr);
        EXPECT_EQ(titleFrame(), c.title);
    }
}

TEST_F(TitlebarTest, ButtonsReachTheBarsEdgesWithTheirImagesInPlace) {
    auto left = sideButton(40, {0, 5, 0, 6});
    auto right = sideButton(56, {1, 7, 2, 8});
    bar->setPadding({3, 10, 2, 12});
    bar->setLeftButton(left);
    bar->setRightButton(right);
    EXPECT_EQ(left->superview(), bar.get());
    EXPECT_EQ(right->superview(), bar.get());
    bar->layoutIfNeeded();
    EXPECT_EQ(left->frame(), Rect(0, 3, 50, 39));
    EXPECT_EQ(left->imageEdgeInsets, (EdgeInsets{0, 15, 0, 6}));
    EXPECT_EQ(right->frame(), Rect(332, 3, 68, 39));
    EXPECT_EQ(right->imageEdgeInsets, (EdgeInsets{1, 7, 2, 20}));

    // Laid out again, the insets still start from the recorded ones.
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_EQ(left->imageEdgeInsets, (EdgeInsets{0, 15, 0, 6}));
    EXPECT_EQ(right->imageEdgeInsets, (EdgeInsets{1, 7, 2, 20}));
}

TEST_F(TitlebarTest, ButtonImageSitsWhereTheUnpaddedButtonWouldShowIt) {
    platform::BitmapContext bitmap({20, 20}, 1);
    auto imageButton = [&] {
        auto button = sideButton(40, {0, 5, 0, 15});
        button->setImage(bitmap.image(), platform::control_state::Normal);
        return button;
    };
    // The recorded button placed at the content's left edge, without the bar.
    auto reference = imageButton();
    reference->setFrame(Rect(10, 0, 40, 44));
    reference->layoutIfNeeded();
    Rect expected = reference->imageView().frame().offsetBy(10, 0);

    auto left = imageButton();
    bar->setLeftButton(left);
    settle();
    EXPECT_EQ(left->imageView().convert(left->imageView().bounds(), bar.get()), expected);
}

TEST_F(TitlebarTest, ButtonsKeepTheWidthRecordedWhenTheyWereSet) {
    auto left = sideButton(40);
    bar->setLeftButton(left);
    left->setFrame(Rect(0, 0, 90, 30));
    EXPECT_EQ(titleFrame(), Rect(50, 0, 300, 44));
    EXPECT_EQ(left->frame(), Rect(0, 0, 50, 44));

    left->setFrame(Rect(0, 0, 70, 30));
    bar->setLeftButton(left);
    EXPECT_EQ(titleFrame(), Rect(80, 0, 240, 44));
    EXPECT_EQ(left->frame(), Rect(0, 0, 80, 44));
}

TEST_F(TitlebarTest, ReplacingAButtonTakesTheOldOneOutAndRecentresTheTitle) {
    auto first = sideButton(40), second = sideButton(20);
    bar->setLeftButton(first);
    bar->setLeftButton(second);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), bar.get());
    EXPECT_EQ(bar->leftButton(), second);
    // Laid out before the button is even added.
    EXPECT_EQ(second->frame(), Rect(0, 0, 30, 44));

    bar->setLeftButton(nullptr);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(bar->leftButton(), nullptr);
    EXPECT_EQ(wrapper->frame(), Rect(42, 0, 316, 44));
}

// With scenes, the mode is the one of the bar's own window.
class SceneModes : public shell::WindowModeHost {
public:
    const platform::View* newCloudView = nullptr;
    bool usesScenes() const override { return true; }
    std::optional<std::string> sceneWindowMode(const platform::View* view) const override {
        return std::string(view == newCloudView ? shell::WindowModeNewCloud : shell::WindowModeLocalDoc);
    }
};

TEST_F(TitlebarTest, WithScenesTheBarsOwnWindowDecides) {
    auto modes = std::make_shared<SceneModes>();
    shell::setWindowModeHost(modes);
    setNewCloud();   // the single-window global no longer counts
    EXPECT_EQ(titleFrame(), Rect(42, 0, 316, 44));
    modes->newCloudView = bar.get();
    EXPECT_EQ(titleFrame(), Rect(82, 0, 236, 44));
}

TEST_F(TitlebarTest, NarrowBarLeavesTheTitleNoWidth) {
    bar->setFrame(Rect(0, 0, 50, 44));
    Rect title = titleFrame();
    EXPECT_FALSE(title.isNull());
    EXPECT_EQ(title.size.width, 0);
}

TEST_F(TitlebarTest, ShowingAWrapperReplacesTheOldOneInItsPlace) {
    EXPECT_EQ(wrapper->superview(), bar.get());
    EXPECT_EQ(wrapper->pathView().accessibilityLabel, u"Title");
    EXPECT_EQ(bar->pathViewWrapper(), wrapper);
    bar->layoutIfNeeded();

    auto next = std::make_shared<RecordingPathViewWrapper>();
    next->pathView().accessibilityLabel = u"Document title";
    bar->setPathViewWrapper(next, false);
    EXPECT_EQ(next->frame(), Rect(42, 0, 316, 44));
    EXPECT_EQ(next->pathView().accessibilityLabel, u"Document title");
    EXPECT_EQ(wrapper->superview(), nullptr);
    EXPECT_EQ(next->superview(), bar.get());
    EXPECT_EQ(bar->pathViewWrapper(), next);
    EXPECT_EQ(next->quietSelections, 0);
    EXPECT_FALSE(next->pathView().isFirstResponder());

    bar->setPathViewWrapper(nullptr, false);
    EXPECT_EQ(next->superview(), nullptr);
    EXPECT_EQ(bar->pathViewWrapper(), nullptr);
}

TEST_F(TitlebarTest, ShowingAWrapperForEditingSelectsTheWholeTitleQuietly) {
    auto next = std::make_shared<RecordingPathViewWrapper>();
    bar->setPathViewWrapper(next, true);
    EXPECT_TRUE(next->pathView().isFirstResponder());
    EXPECT_EQ(next->quietSelections, 1);
}

TEST_F(TitlebarTest, DoesNotKeepAWrapperAlive) {
    std::weak_ptr<RecordingPathViewWrapper> shown = wrapper;
    wrapper->removeFromSuperview();
    wrapper.reset();
    settle();
    EXPECT_TRUE(shown.expired());
    EXPECT_EQ(bar->pathViewWrapper(), nullptr);
}

}  // namespace
}  // namespace browser
