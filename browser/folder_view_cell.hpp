#pragma once
// A row of the folder screen: the drawn name, the accessory (a folder mark or
// a sync spinner) at the padded right edge, a faint rule along the bottom,
// and the delete button of a swipe placed just past the padded edge.

#include <memory>
#include <string>

#include "browser/folder_cell_view_content.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {

class FolderViewCell : public platform::TableViewCell, public shell::RefreshesFromDefaults {
public:
    static constexpr const char* kReuseIdentifier = "CellIdentifier";
    // How far the delete button reaches past the padded right edge.
    static constexpr double kDeleteButtonOverhang = 6;

    FolderViewCell();

    FolderCellViewContent& folderCellViewContent() const { return *content_; }
    bool showingDeleteConfirmation() const { return showingDeleteConfirmation_; }

    // The row's entry: its shown name and colour, and whether it is a folder
    // (for what the row says to accessibility).
    void showEntry(std::u16string name, platform::Color color, bool isDirectory);

    void refreshFromDefaults() override;
    void prepareForReuse() override;
    void willTransitionToState(std::uint32_t mask) override;
    void layoutSubviews() override;
    void draw(platform::Context& context, platform::Rect dirty) override;

    std::string className() const override { return "FolderViewCell"; }

private:
    std::shared_ptr<FolderCellViewContent> content_;
    bool showingDeleteConfirmation_ = false;
};

}  // namespace browser
