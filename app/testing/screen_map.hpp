#pragma once
// Where things are in the program's first window on the desktop profile
// (1024 x 768 points, one point a pixel), for program tests that click.
// The one place that knows the layout: a layout change moves these numbers.

namespace app::testing::screen {

struct Spot {
    double x;
    double y;
};

// The system document browser: its first row opens the app's Documents.
inline constexpr Spot DocumentsRow{100, 66};

// The folder pane at the left of a full-screen window: rows from the top.
inline constexpr double FolderRowX = 100;
inline constexpr double FolderFirstRowY = 83;
inline constexpr double FolderRowHeight = 48;
inline constexpr Spot folderRow(int row) { return {FolderRowX, FolderFirstRowY + FolderRowHeight * row}; }

// The document pane: the outline's rows, their text starting at TextX.
inline constexpr double OutlineTextX = 398;
inline constexpr double OutlineFirstRowY = 80;
inline constexpr double OutlineRowHeight = 26;
inline constexpr Spot outlineRow(int row, double x = OutlineTextX) { return {x, OutlineFirstRowY + OutlineRowHeight * row}; }

// The document pane's search bar, shown over its title: the field and its clear button.
inline constexpr Spot SearchField{450, 35};
inline constexpr Spot SearchClearButton{934, 35};

}  // namespace app::testing::screen
