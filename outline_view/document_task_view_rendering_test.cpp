// Real rows of a small document drawn through the Qt back end with real
// fonts, rendered to an image: every line's text shows in its row, and the
// done item is struck through, in the pixels and in the text runs drawn.

#include "outline_view/document_task_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "outline_view/iphone_document_view_cell.hpp"
#include "outline_view/testing/tree_rows_delegate_for_tests.hpp"
#include "platform/foundation/text.hpp"
#include "platform/graphics/recording_context.hpp"
#include "platform/host/headless/headless_host.hpp"
#include "platform/testing/test_context.hpp"
#include "platform/ui/compositor.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"

namespace outline_view {
namespace {

using platform::Rect;

constexpr std::u16string_view kDocument = u"Groceries:\n\t- bread\n\t- milk @done\n\tbuy before noon\n";

class RowRenderingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = platform::HeadlessHost::make(
            {.device = "iphone12-14", .resourcesDir = platform::sourceResourcesDir(), .realText = true});
        ASSERT_TRUE(made) << platform::utf8(made.error().localizedDescription);
        host = std::move(*made);
        shell::applicationHub();   // registers the defaults, as at launch
        window = std::make_shared<platform::Window>(Rect(0, 0, 320, 480));
        view = std::make_shared<DocumentTaskView>();
        view->setFrame(Rect(0, 0, 320, 400));
        view->setTaskDelegate(&rows);
        window->addSubview(view);
        window->makeKeyAndVisible();
        rows.load(kDocument);
        view->reloadData();
        host->loop().runUntilIdle();
    }
    void TearDown() override {
        if (window) window->removeFromSuperview();
        view.reset();
        window.reset();
    }

    Rect textRect(std::uint64_t row) {
        return IPhoneDocumentViewCell::textRectForSection(*rows.rows[row], view->rectForRow(row));
    }

    testing::TreeRowsDelegate rows;
    std::unique_ptr<platform::HeadlessHost> host;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<DocumentTaskView> view;
};

// The pixels of one rectangle (in points) of a rendered image.
class Area {
public:
    Area(const platform::Image& image, Rect rect) : image_(image) {
        const double scale = static_cast<double>(image.pixelSize().width) / image.size().width;
        left_ = static_cast<int>(std::floor(rect.minX() * scale));
        top_ = static_cast<int>(std::floor(rect.minY() * scale));
        right_ = std::min(static_cast<int>(std::ceil(rect.maxX() * scale)), image.pixelSize().width);
        bottom_ = std::min(static_cast<int>(std::ceil(rect.maxY() * scale)), image.pixelSize().height);
    }
    // Clearly darker than the light paper: text in any ink shade.
    bool inked(int x, int y) const {
        const platform::Rgba p = image_.pixel(x, y);
        return (p.red + p.green + p.blue) / 3 < 0.75;
    }
    int inkedPixels() const {
        int count = 0;
        for (int y = top_; y < bottom_; ++y)
            for (int x = left_; x < right_; ++x) count += inked(x, y);
        return count;
    }
    // The ink's horizontal extent, and the longest unbroken run of ink along
    // one pixel row: a line drawn through the text spans nearly all of it.
    int inkWidth() const {
        int first = right_, last = left_ - 1;
        for (int y = top_; y < bottom_; ++y)
            for (int x = left_; x < right_; ++x)
                if (inked(x, y)) first = std::min(first, x), last = std::max(last, x);
        return last - first + 1;
    }
    int longestRun() const {
        int longest = 0;
        for (int y = top_; y < bottom_; ++y)
            for (int x = left_, run = 0; x < right_; ++x) {
                run = inked(x, y) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        return longest;
    }

private:
    const platform::Image& image_;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

TEST_F(RowRenderingTest, EachLineShowsItsTextInItsRowAndTheDoneItemIsStruckThrough) {
    const platform::Image image = platform::renderImage(*window);
    ASSERT_GT(image.pixelSize().width, 0);

    // Every row's text is inked, and the done item's alone has a line through it.
    for (std::uint64_t row = 0; row < rows.rows.size(); ++row) {
        SCOPED_TRACE(platform::utf8(rows.rows[row]->selfString()));
        const Rect text = textRect(row);
        const Area area(image, text);
        EXPECT_GT(area.inkedPixels(), 30) << "the text is drawn";
        const bool done = row == 2;
        if (done)
            EXPECT_GE(area.longestRun(), area.inkWidth() * 9 / 10) << "a strike-through spans the text";
        else
            EXPECT_LT(area.longestRun(), area.inkWidth() / 2) << "no line through the text";
    }
    const Rect below = Rect(0, view->rectForRow(3).maxY() + 2, 320, 40);
    EXPECT_EQ(Area(image, below).inkedPixels(), 0) << "nothing under the last row";

    // The runs drawn: each line's own text (the project with its colon), in
    // its row, the done item's struck through.
    platform::RecordingContext recording;
    platform::composite(*window, recording);
    const std::vector<platform::TextOp> runs = recording.opsOf<platform::TextOp>();
    const std::u16string expected[] = {u"Groceries:", u"bread", u"milk @done", u"buy before noon"};
    for (std::uint64_t row = 0; row < 4; ++row) {
        SCOPED_TRACE(platform::utf8(expected[row]));
        bool found = false, struck = false;
        for (const platform::TextOp& run : runs) {
            const platform::Point at = run.transform.apply(run.origin);
            if (run.text != expected[row] || !platform::contains(textRect(row), at)) continue;
            found = true;
            struck = struck || run.style.strike;
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(struck, row == 2);
    }
}

}  // namespace
}  // namespace outline_view
