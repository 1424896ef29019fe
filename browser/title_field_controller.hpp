#pragma once
// The title controller of a folder or document screen: it holds the item's
// path, shows its display name in the title field, opens the item's title
// menu on a tap, and renames the item when the edited title is done. The
// typed title is checked as it is typed (highlighted while the name is taken
// or invalid); a refused rename puts the old title back. A title left as
// editing found it, or given up with Escape, renames nothing.

#include <memory>
#include <string>

#include "browser/path_view_controller.hpp"
#include "browser/text_field_view_controller.hpp"
#include "browser/title_field_wrapper.hpp"
#include "platform/foundation/observer_token.hpp"

namespace browser {

class TitleFieldController : public PathViewController, public TextFieldViewController {
public:
    TitleFieldController();

    const std::string& path() const override { return path_; }
    bool isDirectory() const { return isDirectory_; }
    void setPath(const std::string& path, bool isDirectory) override;
    std::shared_ptr<PathViewWrapper> pathViewWrapper() override;
    std::shared_ptr<TitleFieldWrapper> titleFieldWrapper();
    void loadView() override;

    // Shows the title in the field; a changed title is announced to the delegate.
    void setTitle(const std::u16string& title) override;

    // The delegate's menu under the title; nothing when it has none.
    void showPopupMenu();
    // Where the title would rename the item to, and whether that may be done.
    std::string pathFromTitle(std::u16string_view title) const;
    bool isValidPath(const std::string& path) const;
    // The ink while the title names a valid path, else the highlight colour.
    void updateTextColorForNewTitle(std::u16string_view title);

    // Renames a single document from the system document browser, which then
    // opens it again at its new path; a failure is shown and the old title returns.
    void renameFileWithName(const std::string& from, const std::string& to);

    void didBeginEditing(platform::TextInput& input) override;
    bool shouldChange(platform::TextInput& input, platform::Range range, std::u16string_view text) override;
    bool shouldReturn(platform::TextInput& input) override;
    void didEndEditing(platform::TextInput& input) override;
    // Puts the title back as editing found it, so that ending the editing renames nothing.
    bool escapePressed(platform::TextInput& input) override;

private:
    // The error alert over the window in which the title is edited.
    void presentError(const platform::Error& error);
    void restoreTitle();

    std::string path_;
    bool isDirectory_ = false;
    // The editable name the field held as editing began.
    std::u16string titleAtEditingStart_;
    platform::ObserverToken extensionsObserver_;
};

}  // namespace browser
