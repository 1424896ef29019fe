/*
 * Puts settings rows on a test screen, works their controls or taps them as a user would, and
 * checks what lands in the store, who is reported to the update action and which screen gets
 * pushed. The tests share a fixture with an in-memory store, a screen and a log of update calls,
 * and rows usually read and write the key "key". A row has to be shown before its control can be
 * fetched, and pushes and pops have to finish before the top of the sheet is examined. Settings
 * that affect the look are written before the cells are built, or are followed by a reload.
 */
#include "settings/table/if_cell_controller.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/text_field.hpp"
#include "settings/color_picker/color_swatch_view.hpp"
#include "settings/color_picker/hex_color_view_controller.hpp"
#include "settings/table/if_button_cell_controller.hpp"
#include "settings/table/if_choice_cell_controller.hpp"
#include "settings/table/if_choice_table_view_controller.hpp"
#include "settings/table/if_color_cell_controller.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "settings/table/if_link_cell_controller.hpp"
#include "settings/table/if_slider_cell_controller.hpp"
#include "settings/table/if_switch_cell_controller.hpp"
#include "settings/table/testing/if_table_test_support.hpp"
#include "settings/table/if_temporary_model.hpp"
#include "settings/table/if_text_cell_controller.hpp"
#include "settings/table/if_up_down_cell_controller.hpp"
#include "settings/testing/close_button_check.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"

namespace settings {
namespace {

using platform::Color;
using platform::Value;

// Expected colour of value texts and text fields while ChangeTintColor is off.
const Color kFixedValueColor = Color::rgba(0.2, 0.31, 0.52, 1);

// GoogleTest builds a new fixture object for each test, so the store, screen and update log start
// out empty every time.
class IFCellControllerTest : public IFScreenFixture {
protected:
    // Shows one row as the only row of a screen.
    template <class Row>
    std::shared_ptr<Row> showRow(std::shared_ptr<Row> row) {
        // Row types without an updateAction member drop this branch at compile time, so one helper
        // serves both kinds of row.
        if constexpr (requires { row->updateAction; }) {
            row->updateAction = [this](platform::Responder& sender) {
                // The store is read while the action runs, so a test can tell whether the new
                // value was written before the action was called.
                updates.push_back(&sender);
                seenInUpdate.push_back(model->objectForKey("key"));
            };
        }
        screen->groups = {{row}};
        show(screen);
        return row;
    }
    // Fetches the control of the first row. Tests call this again after a reload instead of
    // keeping the old reference, because the row may then have another control.
    template <class Control>
    Control& control() {
        return controlAt<Control>(*screen, 0, 0);
    }
    // Waits for the push to end, so that the top of the sheet is the new screen when this returns.
    void tapRow() {
        screen->tableView().tapRow({0, 0});
        finishTransitions();
    }
    // Empty when the key is absent, which differs from a stored false or 0.
    std::optional<Value> stored() const { return model->objectForKey("key"); }

    std::shared_ptr<IFTemporaryModel> model = std::make_shared<IFTemporaryModel>();
    std::shared_ptr<TestScreen> screen = std::make_shared<TestScreen>();
    // The pointers are only compared for identity. In rows hooked by showRow, entry n here belongs
    // to entry n of seenInUpdate.
    std::vector<platform::Responder*> updates;
    std::vector<std::optional<Value>> seenInUpdate;
};

TEST_F(IFCellControllerTest, ASwitchShowsOffWhenUnsetAndStoresWhatTheUserSets) {
    showRow(std::make_shared<IFSwitchCellController>(u"Sync", "key", model));
    auto& toggle = control<platform::Switch>();
    EXPECT_FALSE(toggle.on());
    EXPECT_EQ(cellAt(*screen, 0, 0).selectionStyle, platform::SelectionStyle::None);
    flip(toggle);
    EXPECT_EQ(stored(), Value(true));
    // Stops the test on a wrong count, because the next line indexes the log.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], &toggle);
    flip(toggle);
    // Turning the switch off stores an explicit false; the key is not removed.
    EXPECT_EQ(stored(), Value(false));
}

TEST_F(IFCellControllerTest, ASwitchChangedElsewhereShowsTheStoredValueAtItsNextLayoutAndStoresTheUsersFlip) {
    showRow(std::make_shared<IFSwitchCellController>(u"Sync", "key", model));
    auto& toggle = control<platform::Switch>();
    // Writing to the store does not touch the switch, so the new value shows only after the layout
    // below.
    model->setObject(Value(true), "key");
    platform::TableViewCell& cell = cellAt(*screen, 0, 0);
    // Without this mark layoutIfNeeded could find nothing to do and the switch would keep its old
    // state.
    cell.setNeedsLayout();
    cell.layoutIfNeeded();
    EXPECT_TRUE(toggle.on());

    // Changed again before the cell laid out: the user turns off what is shown on.
    model->setObject(Value(false), "key");
    // The store holds false while the switch shows on. A row that negated the stored value would
    // write true here; the expected false shows that the switch's own new state is written.
    flip(toggle);
    EXPECT_FALSE(toggle.on());
    EXPECT_EQ(stored(), Value(false));
    // One more layout reads the store again and must not turn the switch back on.
    cell.setNeedsLayout();
    cell.layoutIfNeeded();
    EXPECT_FALSE(toggle.on());
}

TEST_F(IFCellControllerTest, AChoiceOutOfRangeStoresZeroAndShowsTheFirstChoice) {
    // With three choices the valid indexes are 0 to 2, so 3 is the first one past the end, 5 lies
    // well beyond it and -1 lies below.
    for (std::int64_t index : {5, 3, -1}) {
        model->setObject(Value(index), "key");
        auto row = std::make_shared<IFChoiceCellController>(u"Sort", std::vector<std::u16string>{u"A", u"B", u"C"},
                                                            std::nullopt, "key", model);
        screen->groups = {{row}};
        screen->clearTableGroups();
        // The screen is shown in the first round only. Later rounds find the sheet in place and
        // rely on reloadData to build a cell for the new row.
        if (!sheet) show(screen);
        screen->tableView().reloadData();
        auto& text = control<platform::Label>();
        EXPECT_EQ(text.text(), u"A") << index;
        // Drawing the row is enough to correct the store; no tap takes place.
        EXPECT_EQ(stored(), Value(0)) << index;
    }
    // The highest valid index has to be kept, which guards the upper bound against being one too
    // strict.
    model->setObject(Value(2), "key");
    screen->tableView().reloadData();
    EXPECT_EQ(control<platform::Label>().text(), u"C");
}

// Runs the same three rows with the setting off and then on. Off gives both value texts the fixed
// colour; on gives the choice text the 0.7 ink shade and the link text the 0.6 shade.
TEST_F(IFCellControllerTest, ValueTextsTakeTheirInkShadesWithChangeTintColor) {
    struct Case {
        bool tint;
        Color choice, link;
    };
    shell::ApplicationViewController& hub = shell::applicationHub();
    for (const Case& c : {Case{false, kFixedValueColor, kFixedValueColor},
                          Case{true, hub.inkColorByPercent(0.7), hub.inkColorByPercent(0.6)}}) {
        // Has to be set before the reload, since the cells take their colours when they are built.
        platform::UserDefaults::standard().set(shell::ChangeTintColor, Value(c.tint));
        auto choice = std::make_shared<IFChoiceCellController>(u"Sort", std::vector<std::u16string>{u"A"}, std::nullopt,
                                                               "key", model);
        auto link = std::make_shared<IFLinkCellController>(u"More", std::make_shared<TestScreen>(), model);
        link->choice = u"Value";
        // A link row with no choice text must have no value view at all, not an empty label.
        auto plain = std::make_shared<IFLinkCellController>(u"Plain", std::make_shared<TestScreen>(), model);
        screen->groups = {{choice, link, plain}};
        screen->clearTableGroups();
        if (!sheet) show(screen);
        screen->tableView().reloadData();
        auto& choiceCell = static_cast<IFControlTableViewCell&>(cellAt(*screen, 0, 0));
        auto& linkCell = static_cast<IFControlTableViewCell&>(cellAt(*screen, 0, 1));
        auto& plainCell = static_cast<IFControlTableViewCell&>(cellAt(*screen, 0, 2));
        auto* choiceText = dynamic_cast<platform::Label*>(choiceCell.view().get());
        auto* linkText = dynamic_cast<platform::Label*>(linkCell.view().get());
        // Both casts give null for a missing or different view, and the checks below dereference
        // the results.
        ASSERT_TRUE(choiceText && linkText);
        EXPECT_EQ(choiceText->textColor(), c.choice);
        EXPECT_EQ(linkText->textColor(), c.link);
        EXPECT_EQ(linkText->text(), u"Value");
        EXPECT_EQ(plainCell.view(), nullptr);
        // The value text gets what the row label leaves of 255 points: a label 40 points wide
        // leaves 215.
        double labelWidth = platform::measureLine(u"Sort", hub.font()).width;
        EXPECT_DOUBLE_EQ(choiceText->frame().size.width, 255 - labelWidth);
        EXPECT_EQ(choiceText->alignment(), platform::Alignment::Right);
        EXPECT_EQ(choiceCell.accessoryType(), platform::Accessory::DisclosureIndicator);
    }
}

TEST_F(IFCellControllerTest, AChoiceListWithValuesChecksAndWritesValuesNotRowNumbers) {
    // This is the second of the three values, so the list must open with its checkmark on row 1.
    model->setObject(Value(u"medium"), "key");
    std::vector<Value> values{Value(u"small"), Value(u"medium"), Value(u"large")};
    showRow(std::make_shared<IFChoiceCellController>(u"Size", std::vector<std::u16string>{u"S", u"M", u"L"}, values,
                                                     "key", model));
    tapRow();
    auto* list = dynamic_cast<IFChoiceTableViewController*>(sheet->top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title, u"Size");
    platform::TableView& table = list->tableView();
    // Lays the table out first, because the checks below dereference the cells that cellForRow
    // returns.
    table.layoutIfNeeded();
    // Reads the accessories afresh on each call, so the same helper serves before and after the
    // tap.
    auto checks = [&] {
        std::vector<bool> checked;
        for (int row = 0; row < 3; ++row)
            checked.push_back(table.cellForRow({0, row})->accessoryType() == platform::Accessory::Checkmark);
        return checked;
    };
    EXPECT_EQ(checks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(table.rectForRow({0, 0}).size.height, 44);

    // Row 2 must store the text "large" and not the number 2.
    table.tapRow({0, 2});
    EXPECT_EQ(stored(), Value(u"large"));
    ASSERT_EQ(updates.size(), 1u);
    // The list passes its table as the sender, not the row or the tapped cell.
    EXPECT_EQ(updates[0], &table);
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true}));
    // A choice does not pop the list.
    EXPECT_EQ(sheet->top(), list);

    // The Close button is made in viewWillAppear, so the call is made by hand before looking for
    // it.
    list->viewWillAppear(false);
    EXPECT_TRUE(hasCloseButton(*list));
}

TEST_F(IFCellControllerTest, AChoiceListWithoutValuesWritesTheRowNumber) {
    // The stored text "1" converts to the integer 1, so the second row is expected to be checked
    // although the store holds no number.
    model->setObject(Value(u"1"), "key");
    showRow(std::make_shared<IFChoiceCellController>(u"Sort", std::vector<std::u16string>{u"A", u"B"}, std::nullopt,
                                                     "key", model));
    tapRow();
    auto* list = dynamic_cast<IFChoiceTableViewController*>(sheet->top());
    ASSERT_NE(list, nullptr);
    list->tableView().layoutIfNeeded();
    EXPECT_EQ(list->tableView().cellForRow({0, 1})->accessoryType(), platform::Accessory::Checkmark);
    list->tableView().tapRow({0, 0});
    // The tap replaces the text with a number, the row's position.
    EXPECT_EQ(stored(), Value(0));

    // Back on the screen, the row shows the new choice.
    sheet->pop(true);
    finishTransitions();
    // The label is fetched again, as the one from before the push may no longer be in the table.
    EXPECT_EQ(control<platform::Label>().text(), u"A");
}

TEST_F(IFCellControllerTest, ATextRowStoresEveryKeystrokeAndShowsANumbersDecimalText) {
    // The value is a number, but the field has to show it as the text "42".
    model->setObject(Value(42), "key");
    showRow(std::make_shared<IFTextCellController>(u"Name", u"none", "key", model));
    auto& field = control<platform::TextField>();
    EXPECT_EQ(field.text(), u"42");
    EXPECT_EQ(field.placeholder(), u"none");
    EXPECT_EQ(field.keyboardType, platform::KeyboardType::ASCIICapable);
    EXPECT_EQ(field.autocapitalization, platform::Autocapitalization::None);
    EXPECT_EQ(field.clearButtonMode(), platform::ViewMode::WhileEditing);
    EXPECT_EQ(field.textColor(), kFixedValueColor);
    EXPECT_EQ(field.alignment(), platform::Alignment::Left);

    // Empties the field without counting as typing: the two inserts below account for both of the
    // updates expected.
    field.setText(u"");
    field.insertText(u"a");
    field.insertText(u"b");
    EXPECT_EQ(stored(), Value(u"ab"));
    ASSERT_EQ(seenInUpdate.size(), 2u);
    // The first update already saw "a" in the store, so each keystroke is written before its
    // action runs and not only when editing ends.
    EXPECT_EQ(seenInUpdate[0], Value(u"a"));
    EXPECT_EQ(updates[1], &field);
}

TEST_F(IFCellControllerTest, ANumericTextRowStoresNumbersAndRemovesTheKeyForOtherText) {
    auto row = showRow(std::make_shared<IFTextCellController>(u"Size", u"", "key", model));
    // Set after the row is on screen, so the row has to consult it when text is typed and not only
    // when the cell is built.
    row->numericValues = true;
    auto& field = control<platform::TextField>();
    struct Case {
        std::u16string typed;
        std::optional<Value> stored;
    };
    // "12" becomes a whole number and "1.5" a fraction. "1.5x" only starts with a number, so it
    // counts as other text and removes the key, as empty text does.
    for (const Case& c : {Case{u"12", Value(12)}, Case{u"1.5", Value(1.5)}, Case{u"1.5x", std::nullopt},
                          Case{u"", std::nullopt}}) {
        // Clears what the previous case typed; otherwise "1.5" would be added to "12" and read as
        // 121.5.
        field.setText(u"");
        // Puts a value under the key first, so an empty result proves that the key was removed and
        // not merely left unset.
        model->setObject(Value(7), "key");
        // Empty text is reached by typing one character and deleting it, so the field goes through
        // real edits.
        if (c.typed.empty()) {
            field.insertText(u"x");
            field.deleteBackward();
        } else {
            field.insertText(c.typed);
        }
        EXPECT_EQ(stored(), c.stored) << platform::utf8(c.typed);
    }
}

TEST_F(IFCellControllerTest, ADisabledTextRowIsRightAlignedAndReadOnlyAndReturnResigns) {
    auto row = std::make_shared<IFTextCellController>(u"Version", u"", "key", model);
    // Set before the screen is shown, so the cell is built for a disabled row.
    row->enabled = false;
    // Uses a key of its own, so the two rows do not share a value.
    auto editable = std::make_shared<IFTextCellController>(u"Name", u"", "other", model);
    screen->groups = {{row, editable}};
    show(screen);
    auto& cell = static_cast<IFControlTableViewCell&>(cellAt(*screen, 0, 0));
    auto* readOnly = dynamic_cast<platform::TextField*>(cell.view().get());
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(readOnly->alignment(), platform::Alignment::Right);
    EXPECT_FALSE(readOnly->editable());

    auto& other = static_cast<IFControlTableViewCell&>(cellAt(*screen, 0, 1));
    auto* field = dynamic_cast<platform::TextField*>(other.view().get());
    ASSERT_NE(field, nullptr);
    // The field must hold the focus first, or the check after Return would pass without proving
    // anything.
    ASSERT_TRUE(field->becomeFirstResponder());
    // A newline stands for the Return key.
    field->insertText(u"\n");
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(IFCellControllerTest, TextRowsSetTheKeyboardLookOfLaterFields) {
    platform::UserDefaults::standard().set(shell::DarkNightKeyboard, Value(true));
    showRow(std::make_shared<IFTextCellController>(u"Name", u"", "key", model));
    // The control itself is not needed; fetching it makes sure the row's cell has been built,
    // which is what sets the keyboard look.
    control<platform::TextField>();
    // The look is a static default of TextInput and not a property of this one field, hence the
    // words "later fields" in the test name.
    EXPECT_EQ(platform::TextInput::defaultKeyboardAppearance(), platform::KeyboardAppearance::Dark);
    platform::UserDefaults::standard().set(shell::DarkNightKeyboard, Value(false));
    // The changed setting takes effect when the row is built again.
    screen->tableView().reloadData();
    control<platform::TextField>();
    EXPECT_EQ(platform::TextInput::defaultKeyboardAppearance(), platform::KeyboardAppearance::Default);
}

TEST_F(IFCellControllerTest, AStepperAndASliderStoreTheirValuesAsFloats) {
    model->setObject(Value(u"12.5"), "key");
    // Steps by 0.5 between 10 and 13. The stored text "12.5" reads as the number 12.5, so one step
    // up reaches the maximum.
    auto stepper = std::make_shared<IFUpDownCellController>(
        u"Size", 0.5f, 10, 13, nullptr, u"pt", "key", model);
    showRow(stepper);
    EXPECT_EQ(screen->tableView().rectForRow({0, 0}).size.height, 90);
    auto& upDown = control<UpDownStepper>();
    EXPECT_FLOAT_EQ(upDown.value(), 12.5f);
    EXPECT_EQ(upDown.text(), u"12.5 pt");
    EXPECT_EQ(upDown.frame().size, UpDownStepper::kSize);
    upDown.stepUp();
    upDown.stepUp();   // at the maximum: no change, nothing stored
    EXPECT_EQ(stored(), Value(13.0));
    // Two steps were asked for but one changed the value, so there is a single update.
    EXPECT_EQ(updates.size(), 1u);

    auto slider = std::make_shared<IFSliderCellController>(u"Brightness", 0, 2, "key", model);
    // The slider does not go through showRow, so it borrows the stepper's action to write to the
    // same log.
    slider->updateAction = stepper->updateAction;
    screen->groups = {{slider}};
    screen->updateAndReload();
    auto& bar = control<platform::Slider>();
    EXPECT_FLOAT_EQ(bar.value(), 2);   // 13 clamped to the range
    EXPECT_EQ(bar.frame().size, IFSliderCellController::kSliderSize);
    // Setting the value does not notify the row; sending ValueChanged plays the part of the user's
    // drag. 0.25 is exact in a float, so the stored number can be compared for equality.
    bar.setValue(0.25f);
    bar.sendActions(platform::ControlEvent::ValueChanged);
    EXPECT_EQ(stored(), Value(0.25));
    EXPECT_EQ(updates.back(), &bar);
}

TEST_F(IFCellControllerTest, AColourRowPushesThePickerAndStoresEachColourArchived) {
    Color start = Color::rgba(0, 0, 1);
    model->setObject(Value(shell::archivedColor(start)), "key");
    auto row = std::make_shared<IFColorCellController>(u"Ink", "key", model);
    // Placed first so that the colour row is row 1, which lets the picker's user tag be told apart
    // from a plain 0.
    auto other = std::make_shared<IFButtonCellController>(u"Other", nullptr);
    row->updateAction = [this](platform::Responder& sender) { updates.push_back(&sender); };
    screen->groups = {{other, row}};
    show(screen);
    auto& cell = static_cast<IFControlTableViewCell&>(cellAt(*screen, 0, 1));
    auto* swatch = dynamic_cast<ColorSwatchView*>(cell.view().get());
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->color(), start);

    screen->tableView().tapRow({0, 1});
    finishTransitions();
    auto* picker = dynamic_cast<HexColorViewController*>(sheet->top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->hexColor(), start);
    EXPECT_EQ(picker->userTag(), 1);
    EXPECT_EQ(picker->colorTag(), HexColorViewController::kSettingsColorRow);
    EXPECT_EQ(picker->navigationItem().title, u"Ink");
    auto& close = picker->navigationItem().rightItem;
    ASSERT_TRUE(close);
    EXPECT_EQ(close->title, screen->navigationItem().rightItem->title);
    EXPECT_EQ(close->style, screen->navigationItem().rightItem->style);

    Color chosen = Color::rgba(1, 0, 0);
    // The colour is handed to the delegate directly, which tests the row without working the
    // picker's own controls.
    ASSERT_EQ(picker->delegate(), row.get());
    picker->delegate()->colorPicker(*picker, chosen, 1);
    std::optional<Value> archived = stored();
    // The colour is stored as archived bytes; asData gives null for a missing kind of value such
    // as text or a number.
    const platform::Bytes* data = archived ? archived->asData() : nullptr;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(shell::unarchivedColor(*data), chosen);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], picker);

    // The copied close button closes the whole sheet.
    close->trigger();
    finishTransitions();
    // The sheet is presented by root, so null here means that the whole sheet has gone and not
    // just the picker.
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(IFCellControllerTest, ALinkRowHandsItsStoreToTheSameChildOnEveryTap) {
    auto child = std::make_shared<TestScreen>();
    showRow(std::make_shared<IFLinkCellController>(u"Advanced", child, model));
    tapRow();
    EXPECT_EQ(sheet->top(), child.get());
    // The child receives the very same store object, so changes made in it reach the parent's
    // values.
    EXPECT_EQ(child->model(), model);
    EXPECT_EQ(child->navigationItem().title, u"Advanced");
    // Goes back and taps again, to show that the row pushes the child it was given and does not
    // make a new one.
    sheet->pop(true);
    finishTransitions();
    tapRow();
    EXPECT_EQ(sheet->top(), child.get());
    // The tapped row must not stay highlighted after the push.
    EXPECT_FALSE(screen->tableView().indexPathForSelectedRow());
}

TEST_F(IFCellControllerTest, AButtonRowRunsItsActionUnlessItShowsADetailDisclosure) {
    std::vector<IFButtonCellController*> taps;
    // Both actions write to one list, so a call from the detail row would show up as a second
    // entry.
    auto row = std::make_shared<IFButtonCellController>(
        u"Link Dropbox", [&](IFButtonCellController& tapped) { taps.push_back(&tapped); });
    auto detail = std::make_shared<IFButtonCellController>(
        u"Info", [&](IFButtonCellController& tapped) { taps.push_back(&tapped); });
    detail->accessoryType = platform::Accessory::DetailDisclosureButton;
    screen->groups = {{row, detail}};
    show(screen);
    EXPECT_EQ(cellAt(*screen, 0, 0).textLabel().alignment(), platform::Alignment::Center);
    EXPECT_EQ(cellAt(*screen, 0, 1).selectionStyle, platform::SelectionStyle::None);
    screen->tableView().tapRow({0, 0});
    screen->tableView().tapRow({0, 1});
    // Both rows were tapped, yet only the plain button is listed, and it is passed to its own
    // action.
    EXPECT_EQ(taps, (std::vector<IFButtonCellController*>{row.get()}));
    EXPECT_FALSE(screen->tableView().indexPathForSelectedRow());
}

TEST_F(IFCellControllerTest, ARowLabelTakesTheAppFontAndTheInkWithChangeTintColor) {
    // Set before the row is shown, because the label and the switch take their colours when the
    // cell is built.
    platform::UserDefaults::standard().set(shell::ChangeTintColor, Value(true));
    showRow(std::make_shared<IFSwitchCellController>(u"Sync", "key", model));
    platform::Label& label = cellAt(*screen, 0, 0).textLabel();
    EXPECT_EQ(label.font().pointSize(), shell::applicationHub().font().pointSize());
    EXPECT_EQ(label.textColor(), shell::applicationHub().inkColor());
    // The tint reaches the control as well as the label.
    EXPECT_EQ(control<platform::Switch>().onTint, shell::applicationHub().inkColor());
}

}  // namespace
}  // namespace settings
