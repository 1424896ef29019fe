#pragma once
// The less common settings: sort orders, task symbols, autocorrection, the
// document browser's style, the extra key row, the app lock, the status bar,
// the default tags, reminders, display and detection switches, the
// orientation lock, the extension of new documents and the log. Most rows
// only store their key; the rows with a handler also tell the hub or the
// part that caches the setting.

#include <memory>
#include <string>
#include <vector>

#include "settings/screens/settings_navigation_controller.hpp"
#include "settings/table/if_generic_table_view_controller.hpp"

namespace platform {
class Switch;
class TextField;
}  // namespace platform

namespace settings {

class AdvancedSettingsViewController : public IFGenericTableViewController {
public:
    // The titles of the two task-symbol choices, in row order: 14 for done
    // tasks, 17 for the others.
    static std::vector<std::u16string> doneTaskSymbolTitles();
    static std::vector<std::u16string> openTaskSymbolTitles();
    // Whether the text can name the extension of new files: not empty, and no
    // separator, dot, space or control character.
    static bool isValidFileExtension(std::u16string_view extension);

    // The screen on its own in a new settings sheet over a new store.
    static std::shared_ptr<MyADNavigationController> viewControllerForDisplayingADSettings();

    void constructTableGroups() override;
    void viewWillAppear(bool animated) override;
    void dismissModalViewControllerAction() override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    void sortByChanged();
    void sortFoldersChanged();
    void setByChanged();
    void setByChangedNotDone();
    void autocorrectionChanged();
    // Restyles the open document browsers ("Browser Style").
    void browserStyleChanged();
    void passcodeCellChanged(platform::Switch& toggle);
    void showStatusBarChanged(platform::Switch& toggle);
    void scrollsHeadingsChanged(platform::Switch& toggle);
    void changeUserInterfaceMode(platform::Switch& toggle);
    void showIconBadgeNumberChanged(platform::Switch& toggle);
    void lockOrientationChanged();
    void allCapsHeadingsChanged(platform::Switch& toggle);
    void showFileExtensionsChanged(platform::Switch& toggle);
    // When editing of "New File Extension" ends: a valid extension is handed
    // to both extension setters; any other text is refused with a message and
    // the field shows the extension in force again.
    void defaultFileExtensionFieldUpdated(platform::TextField& field);
};

}  // namespace settings
