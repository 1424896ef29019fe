/*
 * Opens a document from literal text and lets a test name items, rows and menu entries by what
 * they say. openText has to come first, since it sets the controller and outline that the row and
 * selection helpers work through. Items are found in the tree by content and then turned into row
 * numbers. Menu helpers turn an entry's text into a point in the window, which the touch injector
 * then taps or holds, waiting out the menu's fade before and after.
 */
#pragma once
// The fixture of the document's tool bar, menus and item commands: a
// document opened from its text, items found by content, rows selected by
// content, and the shared popup menu read and driven by touches.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browser/hud_background_view.hpp"
#include "browser/menu_view.hpp"
#include "browser/menu_view_item.hpp"
#include "document/testing/document_test_support.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/ui/table_view.hpp"

namespace document::testing {

class DocumentToolsTest : public DocumentTest {
protected:
    using Texts = std::vector<std::u16string>;

    explicit DocumentToolsTest(std::string_view preset = "iphone8-12") : DocumentTest(preset) {}

    // Writes the same file on each call, so a test can open several texts in turn and read the
    // saved result from "Tools.txt". The controller and outline of the earlier call are replaced.
    std::shared_ptr<TaskViewController> openText(std::u16string_view text) {
        writeText("Tools.txt", text);
        controller = open("Tools.txt");
        outline = controller->taskView();
        return controller;
    }
    model::Section* line(std::u16string_view content) const { return DocumentTest::line(*controller, content); }
    // The contents of the rows shown, in order.
    Texts rows() const {
        Texts texts;
        for (const model::Section* section : controller->sections().sections()) texts.push_back(section->content());
        return texts;
    }
    void select(const Texts& contents) {
        outline_view::RowIndexes selected;
        for (const std::u16string& content : contents) selected.insert(controller->sections().rowOf(line(content)));
        outline->setSelectedRows(std::move(selected));
        settle();
    }
    Texts selected() const {
        Texts texts;
        for (model::Section* section : outline->selectedSections()) texts.push_back(section->content());
        return texts;
    }

    // The shared menu, once its fade has ended.
    browser::MenuView& menu() const { return *browser::MenuView::sharedInstance(); }
    // Waits slightly longer than the fade, so that its end falls inside the wait.
    void letMenuFade() {
        settle();
        advanceBy(browser::HUDBackgroundView::kFadeDuration + 0.05);
        settle();
    }
    Texts menuTexts() const {
        Texts texts;
        // Separators are listed as "---" and keep their place, so indexes here match those of
        // menuEnabled().
        for (const auto& item : menu().items()) texts.push_back(item->separator ? u"---" : item->text);
        return texts;
    }
    std::vector<bool> menuEnabled() const {
        std::vector<bool> enabled;
        for (const auto& item : menu().items()) enabled.push_back(item->enabled);
        return enabled;
    }
    // An item's index doubles as its table row, because separators take rows too. If no entry has
    // the text, the test is marked failed and a default point is returned, so the caller's touch
    // still goes ahead.
    platform::Point menuRow(std::u16string_view text) {
        letMenuFade();
        const auto& items = menu().items();
        for (std::size_t row = 0; row < items.size(); ++row)
            if (items[row]->text == text) {
                platform::TableView& table = menu().menuItemsTableView();
                const platform::Rect inWindow = table.convert(table.rectForRow({0, static_cast<int>(row)}), nullptr);
                return {inWindow.midX(), inWindow.midY()};
            }
        ADD_FAILURE() << "no menu row " << platform::utf8(text);
        return {};
    }
    void choose(std::u16string_view text) {
        touches.tap(menuRow(text));
        letMenuFade();
    }
    void longPressRow(std::u16string_view text) {
        touches.longPress(menuRow(text), 0.6);
        letMenuFade();
    }
    // A tool-bar item's centre in window coordinates.
    platform::Point toolbarItemCentre(std::size_t index) {
        // An index past the last item throws, as at() checks its range.
        const std::shared_ptr<platform::View>& item = container->toolbar()->toolbarItems().at(index);
        const platform::Rect inWindow = item->convert(item->bounds(), nullptr);
        return {inWindow.midX(), inWindow.midY()};
    }

    platform::TouchInjector touches{*window, static_cast<platform::VirtualRunLoop&>(platform::RunLoop::main())};
    std::shared_ptr<TaskViewController> controller;
    std::shared_ptr<outline_view::DocumentTaskView> outline;
};

}  // namespace document::testing
