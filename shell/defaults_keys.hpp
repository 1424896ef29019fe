/*
 * Gives the code that reads and writes the settings one shared spelling for each key, grouped by
 * whether and when a default is registered. The text, not the constant's name, is what a value is
 * stored under: changing the text leaves values already saved under the old one unfound. The group
 * a key stands in tells a reader whether it must cope with an absent value.
 */
#pragma once
// The user-defaults keys of the settings hub. Each constant holds its own
// name. ApplicationViewController registers the defaults of most of them.

#include <string_view>

namespace shell {

// Registered by the hub.
inline constexpr std::string_view AllCapsHeadingsDefaultsKey = "AllCapsHeadingsDefaultsKey";
// Not every key ends in "DefaultsKey", so the text cannot be built from a setting's name by a
// rule; use the constant.
inline constexpr std::string_view DarkNightKeyboard = "DarkNightKeyboard";
inline constexpr std::string_view NightModeStatusBar = "NightModeStatusBar";
inline constexpr std::string_view ItalicFontForNotes = "ItalicFontForNotes";
inline constexpr std::string_view FullFocusHideTitlebarMode = "FullFocusHideTitlebarMode";
inline constexpr std::string_view DraggableScrollerDefaultsKey = "DraggableScrollerDefaultsKey";
inline constexpr std::string_view AutocorrectionTypeDefaultsKey = "AutocorrectionTypeDefaultsKey";
inline constexpr std::string_view DocumentBrowserStyleDefaultsKey = "DocumentBrowserStyleDefaultsKey";
inline constexpr std::string_view SecondaryBrightnessDefaultsKey = "SecondaryBrightnessDefaultsKey";
inline constexpr std::string_view FontSizeDefaultsKey = "FontSizeDefaultsKey";
inline constexpr std::string_view InkColorDefaultsKey = "InkColorDefaultsKey";
// Each dark colour has an entry of its own beside the light one: storing under one key leaves the
// other as it was.
inline constexpr std::string_view DarkInkColorDefaultsKey = "DarkInkColorDefaultsKey";
inline constexpr std::string_view PaperColorDefaultsKey = "PaperColorDefaultsKey";
inline constexpr std::string_view DarkPaperColorDefaultsKey = "DarkPaperColorDefaultsKey";
inline constexpr std::string_view EditorColorDefaultsKey = "EditorColorDefaultsKey";
inline constexpr std::string_view DarkEditorColorDefaultsKey = "DarkEditorColorDefaultsKey";
inline constexpr std::string_view ShowStatusBarDefaultsKey = "ShowStatusBarDefaultsKey";
inline constexpr std::string_view SaveQueryUsingSearchButton = "SaveQueryUsingSearchButton";
inline constexpr std::string_view TintColorDefaultsKey = "TintColorDefaultsKey";
inline constexpr std::string_view TintDocumentBrowserDefaultsKey = "TintDocumentBrowserDefaultsKey";
inline constexpr std::string_view ShowFileExtensionsDefaultsKey = "ShowFileExtensionsDefaultsKey";
inline constexpr std::string_view TintDoneItems = "TintDoneItems";
inline constexpr std::string_view SystemDarkModeOption = "SystemDarkModeOption";
inline constexpr std::string_view TagsDetectorKey = "TagsDetectorKey";
inline constexpr std::string_view LinksDetectorKey = "LinksDetectorKey";
// These four are the colour-exclusive flags that the next group depends on, with separate ones for
// notes and projects and for light and dark.
inline constexpr std::string_view ColorForNotesExclusive = "ColorForNotesExclusive";
inline constexpr std::string_view DarkColorForNotesExclusive = "DarkColorForNotesExclusive";
inline constexpr std::string_view ColorForProjectsExclusive = "ColorForProjectsExclusive";
inline constexpr std::string_view DarkColorForProjectsExclusive = "DarkColorForProjectsExclusive";
inline constexpr std::string_view SortByDefaultsKey = "SortByDefaultsKey";
inline constexpr std::string_view FontNameDefaultsKey = "FontNameDefaultsKey";
// The "A" before "Key" is part of the stored text and has to stay for saved values to be found.
inline constexpr std::string_view TextFileDefaultExtensionDefaultsAKey = "TextFileDefaultExtensionDefaultsAKey";
inline constexpr std::string_view ExtendedKeyboardDefaultsKey = "ExtendedKeyboardDefaultsKey";
// Differs from the key above only by the inner "Keys"; both are string views, so the compiler does
// not notice a mix-up.
inline constexpr std::string_view ExtendedKeyboardKeysDefaultsKey = "ExtendedKeyboardKeysDefaultsKey";
inline constexpr std::string_view ScrollsHeadingsDefaultsKey = "ScrollsHeadingsDefaultsKey";
inline constexpr std::string_view ShowIconBadgeNumberDefaultsKey = "ShowIconBadgeNumberDefaultsKey";
inline constexpr std::string_view LineHeightMultipleDefaultsKey = "LineHeightMultipleDefaultsKey";
inline constexpr std::string_view SpaceMarginMultipleDefaultsKey = "SpaceMarginMultipleDefaultsKey";

// Registered by the hub only while the matching colour-exclusive flag is on.
inline constexpr std::string_view NoteColorDefaultsKey = "NoteColorDefaultsKey";
// While its flag is off, a key of this group has no registered default, so a reader must be ready
// to find nothing unless a value was stored earlier.
inline constexpr std::string_view DarkNoteColorDefaultsKey = "DarkNoteColorDefaultsKey";
inline constexpr std::string_view ProjectColorDefaultsKey = "ProjectColorDefaultsKey";
inline constexpr std::string_view DarkProjectColorDefaultsKey = "DarkProjectColorDefaultsKey";

// Never registered: an absent bool reads NO, an absent integer 0.
inline constexpr std::string_view TextExpanderEnabledDefaultsKey = "TextExpanderEnabledDefaultsKey";
inline constexpr std::string_view SortFoldersDefaultsKey = "SortFoldersDefaultsKey";
inline constexpr std::string_view LockOrientationDefaultsKey = "LockOrientationDefaultsKey";
// One "ed" apart from the key above. Neither has a registered default, so reading the wrong one
// can quietly yield NO or 0 instead of an error.
inline constexpr std::string_view LockedOrientationDefaultsKey = "LockedOrientationDefaultsKey";
inline constexpr std::string_view DocumentFocusModeDefaultsKey = "DocumentFocusModeDefaultsKey";
inline constexpr std::string_view ChangeTintColor = "ChangeTintColor";
// The rule of NO and 0 covers bools and integers; code that reads another kind of value must
// handle its absence itself.
inline constexpr std::string_view StoredTagAndColors = "StoredTagAndColors";
inline constexpr std::string_view DarkStoredTagAndColors = "DarkStoredTagAndColors";
inline constexpr std::string_view StoredTagAndFonts = "StoredTagAndFonts";
// Kept in the cloud-mirrored store.
inline constexpr std::string_view StoredFilterKeyXYZ = "StoredFilterKeyXYZ";

}  // namespace shell
