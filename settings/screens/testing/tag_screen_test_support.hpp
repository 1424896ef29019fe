#pragma once
// Test support for the tag colour and font screens: a phone with the
// default tags set, a settings sheet over a window's root, and the per-tag
// arrays read back as the row drawing reads them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outline_view/default_tags.hpp"
#include "outline_view/per_tag_arrays.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/table_view.hpp"
#include "settings/testing/settings_sheet_test_support.hpp"
#include "settings/screens/tag_table_view_controller.hpp"
#include "shell/application_hub.hpp"

namespace settings {

class TagScreenFixture : public SettingsSheetFixture {
protected:
    explicit TagScreenFixture(std::string_view preset = "iphone12-14") : SettingsSheetFixture(preset) {
        shell::applicationHub();   // registers the defaults, as at launch
        setDefaultTags(u"done high italic low underline");
        showRoot();
    }

    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    static void setDefaultTags(std::u16string tags) {
        defaults().set(outline_view::DefaultTagsKey, platform::Value(std::move(tags)));
    }
    static platform::Color paper() { return shell::applicationHub().paperColor(); }
    static platform::Color darkPaper() { return shell::applicationHub().darkPaperColor(); }
    static std::vector<std::optional<platform::Color>> colors(std::vector<platform::Color> entries) {
        return {entries.begin(), entries.end()};
    }

    void tapRow(TagTableViewController& screen, int row) {
        screen.tableView().layoutIfNeeded();
        screen.tableView().tapRow({0, row});
        finishTransitions();
    }
    void back() {
        sheet->pop(true);
        finishTransitions();
    }
    platform::TableViewCell& cellAt(TagTableViewController& screen, int row) {
        screen.tableView().layoutIfNeeded();
        platform::TableViewCell* cell = screen.tableView().cellForRow({0, row});
        EXPECT_NE(cell, nullptr) << row;
        return *cell;
    }
    template <class Screen>
    Screen* top() {
        return dynamic_cast<Screen*>(sheet->top());
    }
};

}  // namespace settings
