/*
 * The tests count how often the creation block runs and how often each view is warmed, and so
 * check the pool's order, size and refilling. The generic pool is driven with numbered views from
 * a counter in the fixture. The last test uses the shared web view pool, whose frame has to be set
 * before the pool is first asked for.
 */
#include "settings/help/nst_view_warmuper.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "platform/foundation/error.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "settings/help/nst_warmupable.hpp"
#include "settings/help/nst_wk_web_view_warmuper.hpp"

namespace settings {
namespace {

struct CountingView : platform::View, NSTWarmupable {
    explicit CountingView(int number) : number(number) {}
    void nstWarmup() override { ++warmups; }
    int number, warmups = 0;
};

class NSTViewWarmuperTest : public platform::UiTestContext {
protected:
    NSTViewWarmuper::CreationBlock counting() {
        // The increment comes first, so views are numbered from 1, and the last number equals the
        // count of views made.
        return [this] { return std::make_shared<CountingView>(++made); };
    }
    static CountingView& counted(const std::shared_ptr<platform::View>& view) {
        // A reference cast throws on a view of another type, so a wrong view fails the test
        // instead of being misread.
        return dynamic_cast<CountingView&>(*view);
    }
    int made = 0;
};

TEST_F(NSTViewWarmuperTest, HandsOutWarmedViewsFirstInFirstOutAndTopsUp) {
    NSTViewWarmuper pool(counting(), 3);
    ASSERT_EQ(pool.preloadedViews().size(), 3u);
    for (const auto& view : pool.preloadedViews()) EXPECT_EQ(counted(view).warmups, 1);

    EXPECT_EQ(counted(pool.dequeueWarmupedView()).number, 1);
    EXPECT_EQ(counted(pool.dequeueWarmupedView()).number, 2);
    EXPECT_EQ(pool.preloadedViews().size(), 3u);
    // Three views fill the pool and each of the two hand-outs adds one, 3 + 2 = 5; prepare() on a
    // full pool then makes none.
    EXPECT_EQ(made, 5);
    pool.prepare();
    EXPECT_EQ(made, 5);
}

TEST_F(NSTViewWarmuperTest, AnEmptyPoolMakesAWarmedViewAndStaysEmpty) {
    NSTViewWarmuper pool(counting(), 0);
    auto view = pool.dequeueWarmupedView();
    EXPECT_EQ(counted(view).warmups, 1);
    EXPECT_TRUE(pool.preloadedViews().empty());
}

TEST_F(NSTViewWarmuperTest, StopsFillingWhenTheBlockMakesNoViewAndNeedsABlock) {
    int calls = 0;
    NSTViewWarmuper pool(
        [&]() -> std::shared_ptr<platform::View> {
            // Calls 1 and 2 give views and call 3 gives null, which ends the filling at two of the
            // five wanted.
            return ++calls <= 2 ? std::make_shared<platform::View>() : nullptr;
        },
        5);
    EXPECT_EQ(pool.preloadedViews().size(), 2u);
    EXPECT_EQ(calls, 3);

    try {
        NSTViewWarmuper invalid(nullptr, 1);
        FAIL() << "a pool without a block was made";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.reason(), "Invalid parameter not satisfying: block");
    }
}

TEST_F(NSTViewWarmuperTest, SharedWebViewPoolKeepsFiveWarmedViewsOfTheFrameSetFirst) {
    const platform::Rect frame{{0, 0}, {320, 44}};
    // Creating the pool makes its views immediately, so a frame set after the next line would miss
    // the first five.
    NSTWKWebViewWarmuper::setWebKitFrame(frame);
    NSTWKWebViewWarmuper& pool = NSTWKWebViewWarmuper::sharedViewWarmuper();
    EXPECT_EQ(&pool, &NSTWKWebViewWarmuper::sharedViewWarmuper());

    std::shared_ptr<platform::WebView> webView = pool.dequeueWarmupedWKWebView();
    ASSERT_TRUE(webView);
    EXPECT_EQ(pool.preloadedViews().size(), NSTWKWebViewWarmuper::kViewsCount);
    EXPECT_EQ(webView->frame(), frame);
    // Warmed: an empty page without base is loading.
    EXPECT_TRUE(webView->isLoading());
    EXPECT_TRUE(webView->html().empty());
    EXPECT_FALSE(webView->baseURL());
}

}  // namespace
}  // namespace settings
