#pragma once
// The hub of the file store: the local document folder (the local root) and
// the Dropbox folder it mirrors (the server root), path translation and the
// sync's path key, the local file operations, the remembered open folder and
// document, the class-wide sync settings, the shadow store and the
// coalesced path-change notifications. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/error.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/dropbox_sync_client.hpp"
#include "sync/path_controller_ui.hpp"
#include "sync/folder_sync_host.hpp"
#include "sync/shadow_metadata.hpp"
#include "sync/sync_queues.hpp"
#include "sync/sync_services.hpp"

namespace syncing {

class ShadowStore;

inline constexpr std::string_view SyncAutomaticallyDefaultsKey = "SyncAutomaticallyDefaultsKey";
inline constexpr std::string_view TextFileDefaultExtensionDefaultsKey = "TextFileDefaultExtensionDefaultsKey";
inline constexpr std::string_view TextFileExtensionsDefaultsKey = "TextFileExtensionsDefaultsKey";
inline constexpr std::string_view ServerRootDefaultsKey = "ServerRootDefaultsKey";
inline constexpr std::string_view OpenDirectoryPathKey = "OpenDirectoryPathKey";
inline constexpr std::string_view OpenFilePathKey = "OpenFilePathKey";
// The Dropbox client's set-up: the app key and the service's base addresses (absent: the real service).
// The program has no Dropbox app of its own: the user names theirs, or the local server's key is used.
inline constexpr std::string_view DropboxAppKeyDefaultsKey = "DropboxAppKeyDefaultsKey";
inline constexpr std::u16string_view DefaultDropboxAppKey = u"";
inline constexpr std::string_view DropboxAPIBaseDefaultsKey = "DropboxAPIBaseDefaultsKey";
inline constexpr std::string_view DropboxContentBaseDefaultsKey = "DropboxContentBaseDefaultsKey";
inline constexpr std::string_view DropboxOAuthBaseDefaultsKey = "DropboxOAuthBaseDefaultsKey";

class PathController : public FolderSyncHost, public std::enable_shared_from_this<PathController> {
    struct Passkey {};

public:
    // Class-wide (once per platform context): configures the Dropbox client, registers
    // the sync settings and mirrors the server root and the extension list with the
    // keychain, a stored keychain value winning. Every entry point below runs it first.
    static void classSetUp();
    // Sets the Dropbox client up again from the settings, for settings registered after the class set-up.
    static void setUpDropboxClient();

    static std::u16string defaultTextFileType();
    // Ignores an empty or invalid extension (settings screens call this while typing).
    static void setDefaultTextFileType(std::u16string_view extension);
    // Valid until the next setTextFileTypes.
    static const std::set<std::u16string>& textFileTypes();
    // Stores the list trimmed, lower-cased, without repeats, with the default extension,
    // sorted, and copies it into the keychain.
    static void setTextFileTypes(std::u16string_view commaSeparated);
    // True when the path's extension is not a synced one.
    static bool isPermanentPlaceholder(std::string_view path);
    static platform::Error documentsFolderCannotBeRenamedError();
    static platform::Error syncedFoldersCannotBeRenamedError();

    // Absent arguments: the Documents folder, the keychain's server root (else "/"), and
    // "ShadowMetadata.sqlite" in the application-support folder. Null when the local root
    // is not a folder and cannot be made.
    static std::shared_ptr<PathController> create(std::optional<std::string> localRoot = {},
                                                  std::optional<std::u16string> serverRoot = {},
                                                  std::optional<std::string> persistentStorePath = {});
    PathController(Passkey, std::string localRoot, std::string persistentStorePath);
    ~PathController() override;   // cancels the pending post and every queued step
    PathController(const PathController&) = delete;
    PathController& operator=(const PathController&) = delete;

    std::u16string description() const;

    // Roots and path translation. The local root is standardised and precomposed.
    const std::string& localRoot() const override { return localRoot_; }
    const std::u16string& serverRoot() const { return serverRoot_; }
    const std::string& persistentStorePath() const { return persistentStorePath_; }
    // Drops "\" and ";", roots the rest at "/". Changing a set root while linked is a
    // programming error (NSInternalInconsistencyException).
    void setServerRoot(std::u16string_view serverRoot);
    // True when the path is the local root (if allowRoot) or lies below it, by whole
    // components after standardising, so "Documents2" or "Documents/../x" stay outside.
    bool isInsideLocalRoot(std::string_view localPath, bool allowRoot) const;
    std::string serverPathToLocal(std::u16string_view serverPath) const;
    // A path outside the local root comes back unchanged (precomposed).
    std::u16string localPathToServer(std::string_view localPath) const override;
    // The key of the shadow index and activity map: "/" for the local root, then the
    // path below it lower-cased and precomposed. Empty for a path outside the local root.
    std::u16string localPathToNormalized(std::string_view localPath) const override;

    // The remembered folder and document (local paths). A path outside the local root
    // is not remembered.
    std::optional<std::string> openFolderPath() const;
    std::optional<std::string> openFilePath() const;
    void setOpenFolderPath(std::optional<std::string> localPath);
    void setOpenFilePath(std::optional<std::string> localPath);

    // No path: an "Untitled" file (or "Untitled Folder") with a free name in the open
    // folder, else the local root. An existing item is never replaced.
    platform::Result<std::string> createItemAtPath(std::optional<std::string> path, bool folder);
    // Removing or moving an item away here is the user's intent: its record is marked so
    // that the sync deletes it on the server even when its folder is left empty.
    platform::Result<void> removeItemAtPath(std::string_view path);
    // Refuses moving the local root or onto it, and a folder whose record holds a file's content
    // hash; renames that change only case work.
    platform::Result<void> moveItemAtPath(std::string_view from, std::string_view to);
    // Removes what the server still has unchanged: placeholders still empty, files whose
    // modification time equals their last-synced date, and synced folders that become
    // empty. True when nothing is left at the path.
    bool removeUnchangedItemsAtPath(std::string_view path) override;

    static bool syncAutomatically();
    static void setSyncAutomatically(bool on);

    // Path-change notifications, posted once per run-loop turn.
    void enqueuePathChangedNotification(std::string_view localPath, std::string_view changeType) override;
    void enqueueMovedPathNotification(std::string_view fromPath, std::string_view toPath);
    void postQueuedPathChangedNotifications();
    // BeginingFolderSyncNotification or EndingFolderSyncNotification, from this controller.
    void postFolderSyncNotification(std::string_view name, const std::string& folderPath) override;

    // Shadow records, states and activities.
    ShadowStore* shadowStore() override { return shadowStore_.get(); }
    // What the user must hear of the store: why it could not be opened (then it is missing
    // and no folder sync is queued), or that it was damaged and started afresh.
    const std::optional<platform::Error>& shadowStoreError() const { return shadowStoreError_; }
    std::shared_ptr<ShadowMetadata> shadowMetadataForLocalPath(std::string_view localPath, bool createNewLocalIfNeeded);
    void deleteShadowMetadataForLocalPath(std::string_view localPath);
    PathState stateForPath(std::string_view localPath);
    std::optional<platform::Error> errorForPath(std::string_view localPath);
    PathActivity pathActivityForPath(std::string_view localPath);
    void setPathActivity(PathActivity activity, std::string_view localPath) override;
    bool saveState();
    // Unlinking: closes the store, forgets every activity and unsynced item, removes the store
    // files and opens a fresh empty store. Steps made before it then touch no file and no record.
    void resetShadowStore();
    std::uint64_t linkGeneration() const override { return linkGeneration_; }

    // Services of the later sync parts and of the ui layer.
    // Not owned: the services (the process's sync coordinator) own this controller.
    void setSyncServices(const std::shared_ptr<SyncServices>& services) { syncServices_ = services; }
    void setUserInterface(std::shared_ptr<PathControllerUI> ui) { ui_ = std::move(ui); }
    bool isServerReachable() const override;
    // The Dropbox client while it is linked, else null.
    SyncClient* syncClient() override;
    // The four queues of the sync steps.
    SyncQueues& syncQueues() override { return syncQueues_; }
    // Hands the request to the sync services. While a sync of that folder runs, it may
    // already have read the folder, so the request is held and handed on once it ends.
    void enqueueFolderSyncPathOperationRequest(const std::string& localFolderPath) override;
    // A folder renamed here brings what it holds once the sync has made it on the server,
    // without waiting for the user to open it; so do its subfolders in turn.
    void serverFolderMade(const std::string& localFolderPath) override;
    // Each item is in PathStateError with its error, record or not, until the folder's next
    // reconciliation; the items it took back and the new ones are queued under StateChangedPathsKey.
    void setUnsyncedItems(const std::string& folderPath, std::vector<UnsyncedItem> items) override;

private:
    void openShadowStore();
    void noteRemovedInApp(std::string_view path);
    std::string standardizedLocal(std::string_view localPath) const;
    std::optional<std::string> rememberedPath(std::string_view key) const;
    void rememberPath(std::string_view key, const std::optional<std::string>& localPath);
    PathControllerUI::Idiom idiom() const;
    bool isFolderSyncRunning(const std::u16string& normalizedPath) const;
    void requestHeldFolderSyncs();

    std::string localRoot_;
    std::u16string serverRoot_;
    std::string persistentStorePath_;
    std::unique_ptr<ShadowStore> shadowStore_;
    std::optional<platform::Error> shadowStoreError_;
    std::uint64_t linkGeneration_ = 0;
    std::unordered_map<std::u16string, PathActivity> normalizedPathsToPathActivity_;
    // The items reconciliations left alone, by normalized path; names that collide share one.
    struct UnsyncedName {
        std::u16string normalizedFolder;
        platform::Error error;
        std::vector<std::string> localPaths;
    };
    std::unordered_map<std::u16string, UnsyncedName> normalizedPathsToUnsyncedNames_;
    SyncQueues syncQueues_;
    DropboxSyncClient dropboxSyncClient_;
    std::weak_ptr<SyncServices> syncServices_;
    std::shared_ptr<PathControllerUI> ui_;
    // Normalized paths of folders renamed here (and of their subfolders) not yet made on the server.
    std::set<std::u16string> movedFoldersToBring_;
    // Folder syncs asked for while a sync of the same folder ran: normalized path -> local path.
    std::map<std::u16string, std::string> heldFolderSyncs_;

    // The batch of changes waiting for the next turn; null while nothing is pending.
    // A move is held as "from\0to"; each entry once per key, in first-queued order.
    struct PendingChanges {
        std::map<std::string, std::vector<std::string>, std::less<>> paths;
        std::set<std::pair<std::string, std::string>> seen;   // (change key, entry)
    };
    std::optional<PendingChanges> pendingPathChangedNotificationUserInfo_;
};

}  // namespace syncing
