#pragma once
// The folder screen's table: rows one text line high at twice the theme's
// line height, no separators (the cells draw their own rule), the paper
// background only where an iPad window fills its screen. Cells lay out
// within its padding. A click gives it the keys, as a desktop list takes
// them: Delete then offers the selected row's Delete button, as its swipe
// does, and Return or Delete again presses it; Esc takes it away.

#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/table_view.hpp"
#include "shell/provides_padding.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {

class FolderView : public platform::TableView,
                   public shell::ProvidesPadding,
                   public shell::RefreshesFromDefaults,
                   public platform::ContextMenuResponder {
public:
    FolderView();

    platform::EdgeInsets padding() const override { return padding_; }
    // Lays itself and its direct subviews out again.
    void setPadding(platform::EdgeInsets padding);

    // The whole part of twice the line height (not rounded).
    static double rowHeightForTheme();

    // The background, the row height, and all rows again.
    void refreshFromDefaults() override;
    // A changed line height (a rotation, a setting) refreshes first.
    void layoutSubviews() override;

    bool canBecomeFirstResponder() const override { return true; }
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    std::vector<platform::KeyCommand> keyCommands() const override;
    bool canPerformAction(platform::Selector action, const void* sender) const override;
    bool perform(platform::Selector action, const void* sender) override;
    // A row's menu is the one of the screen that lists the rows (its data source), when it offers one.
    bool contextMenuRequested(const platform::ContextMenuRequest& request) override;

    std::string className() const override { return "FolderView"; }

private:
    platform::EdgeInsets padding_;
};

}  // namespace browser
