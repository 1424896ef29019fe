#include "browser/folder_view.hpp"

#include <cmath>

#include "platform/ui/device_profile.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/color_helpers.hpp"
#include "shell/theme.hpp"

namespace browser {

FolderView::FolderView() : TableView(platform::TableStyle::Plain) {
    separatorStyle = platform::SeparatorStyle::None;
    contentInset = {};
    canCancelContentTouches = false;
    alwaysBounceVertical = true;
    scrollsToTop = true;
    refreshFromDefaults();
}

double FolderView::rowHeightForTheme() { return std::trunc(2 * shell::theme().leading()); }

void FolderView::setPadding(platform::EdgeInsets padding) {
    padding_ = padding;
    setNeedsLayout();
    for (const auto& subview : subviews()) subview->setNeedsLayout();
}

void FolderView::refreshFromDefaults() {
    platform::Window* host = window();
    const bool padFillingScreen = platform::UiContext::current()->device().idiom == platform::Idiom::Pad && host &&
                                  host->isFullScreen();
    shell::Theme& theme = shell::theme();
    setBackgroundColor(padFillingScreen ? shell::dm_colorWithColorLight(theme.paperColor(), theme.darkPaperColor())
                                        : platform::Color::clear());
    rowHeight = rowHeightForTheme();
    setNeedsLayout();
    if (dataSource) reloadData();
}

void FolderView::layoutSubviews() {
    if (rowHeight != rowHeightForTheme()) refreshFromDefaults();
    TableView::layoutSubviews();
}

}  // namespace browser
