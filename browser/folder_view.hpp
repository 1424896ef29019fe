#pragma once
// The folder screen's table: rows one text line high at twice the theme's
// line height, no separators (the cells draw their own rule), the paper
// background only where an iPad window fills its screen. Cells lay out
// within its padding.

#include "platform/ui/table_view.hpp"
#include "shell/provides_padding.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {

class FolderView : public platform::TableView, public shell::ProvidesPadding, public shell::RefreshesFromDefaults {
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

    std::string className() const override { return "FolderView"; }

private:
    platform::EdgeInsets padding_;
};

}  // namespace browser
