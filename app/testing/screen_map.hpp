#pragma once
// Where things are in the program's first window on the desktop profile
// (1024 x 768 points, one point a pixel), for program tests that click.
// The one place that knows the layout: a layout change moves these numbers.

#include <cstdint>

namespace app::testing::screen {

struct Spot {
    double x;
    double y;
};

// The system document browser: its first row opens the app's Documents ("Rellumo")...
inline constexpr Spot DocumentsRow{100, 66};
// ... which it lists in rows from the top, in name order; a document's row opens it.
inline constexpr double BrowserRowX = 100;
inline constexpr double BrowserFirstRowY = 59;
inline constexpr double BrowserRowHeight = 44;
inline constexpr Spot browserRow(int row) { return {BrowserRowX, BrowserFirstRowY + BrowserRowHeight * row}; }
// Inside Documents, "Create Document" at the right of its bar.
inline constexpr Spot CreateDocumentButton{940, 22};
// Inside a folder of the browser, its back button at the left of its bar.
inline constexpr Spot BrowserBackButton{80, 22};

// The document browser's settings button, and the settings sheet over it: the root's rows, and
// the Dropbox screen's button while not linked.
inline constexpr Spot SettingsButton{20, 22};
inline constexpr Spot SettingsDropboxRow{400, 228};
inline constexpr Spot SettingsAdvancedRow{400, 360};
inline constexpr Spot DropboxLinkButton{512, 272};
// The sheet's "Done", which closes it.
inline constexpr Spot SettingsDone{748, 96};
// The root's "Help" row, and the help screen's "View As a Page" at the foot of the sheet.
inline constexpr Spot SettingsHelpRow{400, 492};
inline constexpr Spot HelpViewAsAPage{362, 672};
inline constexpr Spot AdvancedPasscodeSwitch{727, 448};
// On a device with biometrics that row is "Passcode & Touch ID", whose screen's first row sets the code.
inline constexpr Spot AdvancedBiometricLockRow{400, 448};
inline constexpr Spot SetLockCodeRow{400, 140};
// The settings screens' rows.
inline constexpr double SettingsRowHeight = 44;
// The advanced screen scrolled down by this many notches of the mouse wheel: "Enable Apple Reminders".
inline constexpr int AdvancedRemindersScroll = 5;
inline constexpr Spot AdvancedRemindersSwitch{727, 424};

// The font and colour settings sheet (the desktop action "Open Font Settings") scrolled to its end:
// its "Tint Document Browser" switch.
inline constexpr Spot FontSettingsSheet{500, 500};
inline constexpr Spot TintDocumentBrowserSwitch{727, 554};

// Once a document is open: the folder pane at the left of a full-screen window, rows from the top.
inline constexpr double FolderRowX = 100;
inline constexpr double FolderFirstRowY = 83;
inline constexpr double FolderRowHeight = 48;
inline constexpr Spot folderRow(int row) { return {FolderRowX, FolderFirstRowY + FolderRowHeight * row}; }

// A folder row whose item the sync could not sync names it in the highlight red.
inline constexpr std::uint32_t SyncErrorRowColour = 0xff3b30;

// The folder pane's tool bar: its "New Folder" button.
inline constexpr Spot NewFolderButton{195, 733};
// Its settings button, at the tool bar's left end.
inline constexpr Spot FolderSettingsButton{49, 733};

// A folder row dragged to the left, or given Delete, shows its Delete button at its right end.
inline constexpr double FolderRowDeleteX = 250;
inline constexpr double FolderRowDragFromX = 280;
inline constexpr double FolderRowDragToX = 100;
inline constexpr std::uint32_t DeleteButtonColour = 0xff3b30;

// The document pane: the outline's rows, their text starting at TextX.
inline constexpr double OutlineTextX = 398;
inline constexpr double OutlineFirstRowY = 80;
inline constexpr double OutlineRowHeight = 26;
inline constexpr Spot outlineRow(int row, double x = OutlineTextX) { return {x, OutlineFirstRowY + OutlineRowHeight * row}; }
// Right of a one-line row's text: a double click there types at its end.
inline constexpr double OutlineRowEndX = 900;
inline constexpr Spot outlineRowEnd(int row) { return outlineRow(row, OutlineRowEndX); }

// The document pane's title bar: "Add Task" at its right.
inline constexpr Spot AddTaskButton{952, 35};
// Its tool bar's actions button, the menu it opens, and just right of the date picker that menu's row opens.
inline constexpr Spot ActionsButton{957, 733};
inline constexpr Spot ActionsDatePicker{890, 503};
inline constexpr Spot BesideDatePicker{852, 250};
// That menu's "Share" and "Delete", and the Share menu's "Send a Copy".
inline constexpr Spot ActionsShare{871, 307};
inline constexpr Spot ActionsDelete{875, 688};
inline constexpr Spot ShareSendACopy{872, 626};

// The document's title, which opens the title menu; its rows from the top ("Rename" first in a
// window of Documents, "Export To Cloud Storage" first for a single document).
inline constexpr Spot DocumentTitle{672, 35};
inline constexpr double TitleMenuFirstRowY = 68;
inline constexpr double TitleMenuRowHeight = 31;
inline constexpr Spot titleMenuRow(int row, double x = DocumentTitle.x) {
    return {x, TitleMenuFirstRowY + TitleMenuRowHeight * row};
}
// "Sync All Now", below a separator at the end of a Documents window's title menu.
inline constexpr Spot TitleMenuSyncAllNow{672, 202};
// The share sheet under the title: its "Save As...", "Mail" and "Open With Another App" buttons.
inline constexpr Spot ShareSheetSaveAs{671, 154};
inline constexpr Spot ShareSheetMail{671, 208};
inline constexpr Spot ShareSheetOpenWithAnotherApp{671, 296};

// A single document from the document browser ("Home" is its second row) fills the window:
// its title is at the middle, its rows start at the left (outlineRowEnd still ends them).
namespace single {
inline constexpr Spot DocumentTitle{512, 35};
// Its "Done" at the title bar's left, which closes it.
inline constexpr Spot DoneButton{100, 36};
inline constexpr Spot titleMenuRow(int row) { return screen::titleMenuRow(row, DocumentTitle.x); }
}  // namespace single

// A rectangle of the window, for telling whether something is drawn there.
struct Area {
    int x, y, width, height;
};
// The settings sheet's "Close" (or "Done") at the right of its bar, drawn in the bars' blue; the
// help page shown as a page leaves nothing written there.
inline constexpr Area SettingsCloseTitle{720, 87, 56, 18};
inline constexpr std::uint32_t BarButtonColour = 0x007aff;
// A selected outline row's tint, which shows nowhere else.
inline constexpr std::uint32_t SelectedRowColour = 0xeabcc1;
// The first rows of the document pane.
inline constexpr Area OutlineRows{375, 70, 595, 180};
// The document pane's title bar left of the document's title, where a "Done" would show.
inline constexpr Area DocumentPaneTitleBarLeft{345, 26, 90, 20};
// Where an alert centred over the window shows its message, and its first button.
inline constexpr Area AlertMessage{390, 295, 250, 60};
inline constexpr Spot AlertFirstButton{512, 361};
// The alert that a document cannot be shown, its message four lines long: its OK.
inline constexpr Spot DocumentErrorAlertOK{512, 378};
// The statistics alert (Ctrl+9) over the document, taller than the others: its message and its OK.
inline constexpr Area StatisticsAlertMessage{390, 320, 250, 120};
inline constexpr Spot StatisticsAlertOK{512, 466};
// The same alert whole, its counts' last line included ("Statistics" is the fourth row of a
// Documents window's title menu).
inline constexpr Area StatisticsAlert{380, 288, 264, 190};
// The print panel (Ctrl+P) under the document's title: its pages, and its Print button.
inline constexpr Area PrintPanelPages{530, 125, 280, 40};
inline constexpr Spot PrintPanelPrint{670, 188};
// A context menu opened by a right click at `clicked`: its entries from the top, right of and
// below the pointer.
inline constexpr double ContextMenuEntryHeight = 22;
inline constexpr Spot contextMenuEntry(Spot clicked, int entry) {
    return {clicked.x + 30, clicked.y + 11 + ContextMenuEntryHeight * entry};
}
// Where it shows its entries' names.
inline constexpr Area contextMenuEntries(Spot clicked) {
    return {static_cast<int>(clicked.x) + 20, static_cast<int>(clicked.y) + 4, 80, 36};
}
// Where one of its entries shows its name.
inline constexpr Area contextMenuEntryName(Spot clicked, int entry) {
    return {static_cast<int>(clicked.x) + 20, static_cast<int>(clicked.y + 4 + ContextMenuEntryHeight * entry), 100, 14};
}
// A folder row's Delete button.
inline constexpr Area folderRowDeleteButton(int row) {
    return {212, static_cast<int>(FolderFirstRowY + FolderRowHeight * row) - 14, 74, 28};
}
// Where a folder row shows its item's name.
inline constexpr Area folderRowName(int row) {
    return {30, static_cast<int>(FolderFirstRowY + FolderRowHeight * row) - 8, 170, 16};
}
// One row of the document pane.
inline constexpr Area outlineRowArea(int row) {
    return {375, static_cast<int>(OutlineFirstRowY + OutlineRowHeight * row) - 8, 595, 16};
}

// A lock fills the window with its background: the program's own passcode screen, or the lock
// component's code screen.
inline constexpr Spot LockBackground{20, 700};
inline constexpr std::uint32_t PasscodeScreenColour = 0xe0e3e8;
inline constexpr std::uint32_t LockCodeScreenColour = 0xefeff4;
// Where each shows the digits typed so far.
inline constexpr Area PasscodeBoxes{380, 254, 264, 54};
inline constexpr Area LockCodeCharacters{436, 310, 152, 24};

// The same on the "ipad-14" device profile (834 x 1194 points, its status bar 24 points high, its
// on-screen keyboard 320 points high with the extra key row of 50 points on top).
namespace tablet {
inline constexpr int Width = 834, Height = 1194;
inline constexpr double StatusBar = 24;
inline constexpr Spot DocumentsRow{100, 66 + StatusBar};
inline constexpr Spot browserRow(int row) { return {BrowserRowX, BrowserFirstRowY + StatusBar + BrowserRowHeight * row}; }
inline constexpr Spot outlineRow(int row) { return {500, OutlineFirstRowY + StatusBar + OutlineRowHeight * row}; }
// The strip's background, and its second key (the first character, ":").
inline constexpr Spot ExtraKeyRow{0, 826};
inline constexpr std::uint32_t ExtraKeyRowColour = 0xd1d5db;
inline constexpr Spot ExtraColonKey{138, 849};
// The character keys after the 104-point "tab" key, 69 points each, in the order of the default
// characters ":", "-", "@", "(", ")", "&", '"'.
inline constexpr int AtSignKey = 2, OpeningParenthesisKey = 3, ClosingParenthesisKey = 4;
inline constexpr Spot extraCharacterKey(int index) { return {104 + 69 * (index + 0.5), ExtraColonKey.y}; }
}  // namespace tablet

// The same window grown by the window manager to 1100 x 920: the document pane's tool bar follows
// its foot, and the menus its buttons open show whole above them.
namespace grown {
inline constexpr int Width = 1100, Height = 920;
inline constexpr Spot ActionsButton{1033, 885};
// The actions menu's first row ("Focus In") and its last ("Delete", just above the button).
inline constexpr Area ActionsFirstRow{920, 378, 80, 18};
inline constexpr Area ActionsLastRow{920, 831, 80, 18};
// The saved searches menu (Ctrl+4) with none saved: its one row, disabled, in half ink.
inline constexpr Area SavedSearchesRow{860, 835, 120, 10};
inline constexpr std::uint32_t DisabledRowColour = 0x8b8b8a;
// The document browser's bar, right of where the window's first width ended.
inline constexpr Area BrowserBarRightEnd{1030, 2, 60, 4};
inline constexpr std::uint32_t BrowserBarColour = 0xf7f7f7;
// The folder pane's title bar divider and its first row's rule, both left of the panes' edge.
inline constexpr int FolderPaneDividerY = 59, FolderFirstRuleY = 107, FolderPaneInnerEnd = 340;
// The document pane's title bar and tool bar, whole.
inline constexpr Area DocumentPaneTitleBar{345, 0, 755, 58};
inline constexpr Area DocumentPaneToolBar{345, 862, 755, 58};
}  // namespace grown

// The document pane's search bar, shown over its title: the field and its clear button.
inline constexpr Spot SearchField{450, 35};
inline constexpr Spot SearchClearButton{934, 35};

}  // namespace app::testing::screen
