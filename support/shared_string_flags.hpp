#pragma once
// The process-wide strings that pass state between subsystems, compared by
// value. Each starts as its own name. One set per installed platform context,
// so every test starts from the initial values.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Values other than a flag's own name.
inline constexpr std::string_view DoNotSyncSpinnerViewValue = "DoNotSyncSpinnerView";
inline constexpr std::string_view NoMessageValue = "NOMESSAGE";
inline constexpr std::string_view AppleRemindersShouldReadValue = "AppleRemindersShouldRead";
inline constexpr std::string_view DoNotLaunchEditorValue = "DoNotLaunchEditor";
inline constexpr std::string_view WentFromSplitViewValue = "WentFromSplitView";

struct SharedStringFlags {
    std::string CurrentDocumentURL = "CurrentDocumentURL";   // the window mode before scenes
    // The folder list's sync spinners show while it holds its own name; a folder creation
    // that met an existing folder sets DoNotSyncSpinnerViewValue until the next activation.
    // Only the spinners read it: it is no gate of the sync, so a save queues its folder's
    // sync whenever automatic sync is on.
    std::string BringSyncSpinnerView = "BringSyncSpinnerView";
    std::string BeginFullSyncNoAlert = "BeginFullSyncNoAlert";
    std::string DoNotReadAppleReminders = "DoNotReadAppleReminders";
    std::string OpenNewCloudFile = "OpenNewCloudFile";
    std::string SplitViewFilePath = "SplitViewFilePath";
    std::string GoingToFullView = "GoingToFullView";
    // (With scenes each scene delegate keeps its own pair.)
    // The mode the document browser last set in any window (a class property of the
    // scene delegate); null at first.
    std::optional<std::string> NewCloudFilePath1;
};

SharedStringFlags& sharedStringFlags();

}  // namespace shell
