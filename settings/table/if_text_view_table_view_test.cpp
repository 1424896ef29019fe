/*
 * Checks how the settings table shares touches with a view being edited, and how a settings cell
 * places its right-hand control. The touch tests put a recording view into a table, call the
 * table's touch handlers directly, and read from the recorded letters which phases reached the
 * view. The cell test lays out a single cell without a table and compares frames.
 */
#include "settings/table/if_text_view_table_view.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/touch.hpp"
#include "platform/ui/window.hpp"
#include "settings/table/if_control_table_view_cell.hpp"

namespace settings {
namespace {

using platform::Rect;

// Stands in for the field being edited.
class RecordingView : public platform::View {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
    void touchesBegan(const platform::TouchSet&, const platform::Event&) override { phases += 'b'; }
    void touchesMoved(const platform::TouchSet&, const platform::Event&) override { phases += 'm'; }
    void touchesEnded(const platform::TouchSet&, const platform::Event&) override { phases += 'e'; }
    void touchesCancelled(const platform::TouchSet&, const platform::Event&) override { phases += 'c'; }
    std::string phases;
};

class IFTextViewTableViewTest : public platform::UiTestContext {
protected:
    IFTextViewTableViewTest() : window(std::make_shared<platform::Window>(Rect(0, 0, 320, 480))) {
        window->makeKeyAndVisible();
        window->addSubview(table);
        table->addSubview(field);
        settle();
    }
    // Calls the table's handlers itself, with no hit test by the window, so what reaches the field
    // is the table's own doing. The touch and the event live only for this call.
    void send(char phase, platform::Point point) {
        platform::Touch touch;
        touch.locationInWindow = point;
        touch.window = window.get();
        platform::Event event;
        event.allTouches = {&touch};
        switch (phase) {
            case 'b': table->touchesBegan(event.allTouches, event); break;
            case 'm': table->touchesMoved(event.allTouches, event); break;
            case 'e': table->touchesEnded(event.allTouches, event); break;
            default: table->touchesCancelled(event.allTouches, event); break;
        }
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<IFTextViewTableView> table =
        std::make_shared<IFTextViewTableView>(platform::TableStyle::Grouped, Rect(0, 0, 320, 480));
    std::shared_ptr<RecordingView> field = std::make_shared<RecordingView>(Rect(100, 100, 100, 30));
};

TEST_F(IFTextViewTableViewTest, TheEditingFieldKeepsItsTouchesUntilTheyEnd) {
    ASSERT_TRUE(field->becomeFirstResponder());
    send('b', {150, 110});
    send('b', {150, 110});   // a second touch while one is tracked is dropped
    send('m', {160, 110});
    send('e', {160, 110});
    EXPECT_EQ(field->phases, "bme");
    // Tracking has stopped: a move now is the table's own.
    send('m', {160, 110});
    EXPECT_EQ(field->phases, "bme");

    // A new touch can be tracked once the last has ended, and a cancel also reaches the field,
    // adding 'b' and 'c'.
    send('b', {150, 110});
    send('c', {150, 110});
    EXPECT_EQ(field->phases, "bmebc");
}

TEST_F(IFTextViewTableViewTest, TouchesOnOtherViewsStayWithTheTable) {
    send('b', {150, 110});   // the field is not being edited
    send('e', {150, 110});
    ASSERT_TRUE(field->becomeFirstResponder());
    send('b', {20, 300});    // outside the field
    send('e', {20, 300});
    // Neither touch got through: the first hit the field while it was not first responder, the
    // second at (20, 300) missed its frame, which spans 100 to 200 across and 100 to 130 down.
    EXPECT_EQ(field->phases, "");
}

class IFControlTableViewCellTest : public platform::UiTestContext {};

TEST_F(IFControlTableViewCellTest, TheControlSitsAtTheRightAndAStretchingOneTakesTheRoomLeft) {
    IFControlTableViewCell cell(platform::CellStyle::Default, "TextDataCell");
    cell.setFrame(Rect(0, 0, 320, 44));
    cell.textLabel().setText(u"Name");
    double labelWidth = cell.textLabel().sizeThatFits({INFINITY, INFINITY}).width;

    auto fixed = std::make_shared<platform::View>(Rect(0, 0, 94, 27));
    cell.setView(fixed);
    cell.layoutIfNeeded();
    double content = cell.contentView().bounds().size.width;
    EXPECT_EQ(fixed->frame(), Rect(content - 94 - 8, 8, 94, 27));

    auto stretching = std::make_shared<platform::View>(Rect(0, 0, 20, 21));
    stretching->setAutoresizingMask(platform::autoresizing::FlexibleWidth);
    cell.setView(stretching);
    cell.layoutIfNeeded();
    // Setting another view takes the earlier one out of the cell.
    EXPECT_EQ(fixed->superview(), nullptr);
    // The stretching view starts 22 past the label's width and ends 8 before the right edge: with
    // a content width of 320 and a label 50 wide it gets 320 - 80 = 240 and sits at 72.
    double width = content - (labelWidth + 30);
    EXPECT_EQ(stretching->frame(), Rect(content - width - 8, 11, width, 21));
}

}  // namespace
}  // namespace settings
