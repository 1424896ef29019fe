/*
 * Maps local paths to server paths and lookup keys, changes local files, and asks for the folder
 * syncs that carry the changes to Dropbox. Class-wide settings live in the user defaults, are
 * partly mirrored in the keychain, and need classSetUp before they are read. create makes the
 * local folder, sets the server root and opens the shadow store, in that order. Removing and
 * moving change the disk first, then mark the record, and only then ask for a sync of the parent
 * folder. A request for a folder whose sync is running is held until that one has ended.
 */
#include "sync/path_controller.hpp"

#include <algorithm>
#include <cerrno>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "support/logger.hpp"
#include "support/string_helpers.hpp"
#include "sync/conflict_names.hpp"
#include "sync/file_system_helpers.hpp"
#include "sync/keychain_manager.hpp"
#include "sync/path_operation.hpp"
#include "sync/shadow_store.hpp"
#include "sync/text_file_types.hpp"

namespace syncing {

namespace {

using platform::u16;
using platform::utf8;

// The class-wide state, one per platform context.
struct PathControllerClassState {
    std::optional<std::u16string> defaultExtension;
    // Parsed from the stored list on demand and dropped when setTextFileTypes writes a new list,
    // so the next reader parses that one.
    std::optional<std::set<std::u16string>> textFileTypes;
};

PathControllerClassState& classState() {
    auto& context = platform::context();
    if (auto* state = context.extension<PathControllerClassState>()) return *state;
    return context.setExtension(std::make_unique<PathControllerClassState>());
}

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

std::u16string storedString(std::string_view key) { return defaults().string(key).value_or(u""); }

// The keychain wins: a value found there overwrites the one in the user defaults. Only when it has
// none does the current value, possibly just the registered default, go the other way. The default
// for the key must therefore be registered before this call.
void mirrorWithKeychain(std::string_view key) {
    auto& keychain = KeychainManager::sharedKeychainManager();
    if (auto stored = keychain.valueForKey(key)) {
        defaults().set(key, platform::Value(*stored));
        defaults().synchronize();
    } else {
        keychain.setValue(storedString(key), key);
    }
}

}  // namespace

// The app key comes from the stored setting or its registered default, so classSetUp must have
// registered it first. An address that is not stored leaves the configuration's own value in
// place.
void PathController::setUpDropboxClient() {
    platform::DropboxConfig config;
    config.appKey = utf8(storedString(DropboxAppKeyDefaultsKey));
    if (auto base = defaults().string(DropboxAPIBaseDefaultsKey)) config.apiBase = utf8(*base);
    if (auto base = defaults().string(DropboxContentBaseDefaultsKey)) config.contentBase = utf8(*base);
    if (auto base = defaults().string(DropboxOAuthBaseDefaultsKey)) config.oauthBase = utf8(*base);
    platform::DropboxClient::setup(std::move(config));
}

namespace {

// Empty pieces are kept, so n commas give n + 1 pieces: "ft,,txt" gives "ft", "" and "txt", and an
// empty text gives one empty piece.
std::vector<std::u16string> splitAtCommas(std::u16string_view text) {
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(u',', start);
        pieces.emplace_back(text.substr(start, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - start));
        if (comma == std::u16string_view::npos) return pieces;
        start = comma + 1;
    }
}

// A comma would split the extension in two when the stored list is read back, and a dot or slash
// would change what counts as the extension of a path. Whitespace, control characters and line
// separators are refused at any position.
bool isValidExtension(std::u16string_view extension) {
    if (extension.empty()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char32_t c = platform::codePointAt(extension, i);
        if (c == U'/' || c == U',' || c == U'.' || c == U'\\' || platform::isWhitespace(c) || platform::isControl(c) ||
            (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029)
            return false;
    }
    return true;
}

platform::Error itemExistsError(std::string_view path) {
    return platform::Error{"NSPOSIXErrorDomain", EEXIST,
                           platform::localized(u"The item couldn't be created because an item with the same name already exists."),
                           {{"NSFilePath", platform::Value(u16(path))}}};
}

platform::Error renameError(std::u16string_view english) {
    const std::u16string description = platform::localized(english);
    return platform::Error{"", 1, description, {{"NSLocalizedDescription", platform::Value(description)}}};
}

}  // namespace

// Class-wide settings.

void PathController::classSetUp() {
    struct ClassSetUpDone {};
    auto& context = platform::context();
    // The mark belongs to the context, so the set-up runs once in each context, and it is set
    // before the work so that a nested call returns at once. Registering comes before the
    // mirroring and the client's set-up, because both read the defaults.
    if (context.extension<ClassSetUpDone>()) return;
    context.setExtension(std::make_unique<ClassSetUpDone>());
    defaults().registerDefaults({
        {std::string(DropboxAppKeyDefaultsKey), platform::Value(std::u16string(DefaultDropboxAppKey))},
        {std::string(SyncAutomaticallyDefaultsKey), platform::Value(true)},
        {std::string(TextFileDefaultExtensionDefaultsKey), platform::Value(u"txt")},
        {std::string(TextFileExtensionsDefaultsKey), platform::Value(u"ft,nodewick,txt")},
        {std::string(ServerRootDefaultsKey), platform::Value(u"/" + u16(platform::processName()))},
    });
    mirrorWithKeychain(ServerRootDefaultsKey);
    mirrorWithKeychain(TextFileExtensionsDefaultsKey);
    setUpDropboxClient();
}

std::u16string PathController::defaultTextFileType() {
    classSetUp();
    auto& state = classState();
    if (!state.defaultExtension) state.defaultExtension = storedString(TextFileDefaultExtensionDefaultsKey);
    return *state.defaultExtension;
}

// An invalid extension or the present one changes nothing. The new default must also be among the
// text file types. If that set isn't loaded yet, the list is rewritten in either case, and
// setTextFileTypes drops the duplicate.
void PathController::setDefaultTextFileType(std::u16string_view extension) {
    if (!isValidExtension(extension) || extension == defaultTextFileType()) return;
    auto& state = classState();
    state.defaultExtension = std::u16string(extension);
    defaults().set(TextFileDefaultExtensionDefaultsKey, platform::Value(std::u16string(extension)));
    if (!state.textFileTypes || !state.textFileTypes->contains(std::u16string(extension)))
        setTextFileTypes(storedString(TextFileExtensionsDefaultsKey) + u"," + std::u16string(extension));
}

// The reference points into the cache, which setTextFileTypes empties: copy the set to keep it
// across a change.
const std::set<std::u16string>& PathController::textFileTypes() {
    classSetUp();
    auto& state = classState();
    if (!state.textFileTypes) {
        const auto pieces = splitAtCommas(storedString(TextFileExtensionsDefaultsKey));
        state.textFileTypes = std::set<std::u16string>(pieces.begin(), pieces.end());
    }
    return *state.textFileTypes;
}

// Trims and lowercases each piece, drops duplicates, adds the default extension if it is missing,
// and stores the sorted list in the defaults and the keychain. With the default "txt", the text "
// TXT, md ,txt" gives "txt", "md" and a duplicate, and is stored as "md,txt".
void PathController::setTextFileTypes(std::u16string_view commaSeparated) {
    classSetUp();
    classState().textFileTypes.reset();
    std::vector<std::u16string> list;
    for (const auto& piece : splitAtCommas(commaSeparated)) {
        std::u16string extension = platform::lower(platform::trimWhitespaceAndNewlines(piece));
        if (std::find(list.begin(), list.end(), extension) == list.end()) list.push_back(std::move(extension));
    }
    const std::u16string defaultExtension = defaultTextFileType();
    if (std::find(list.begin(), list.end(), defaultExtension) == list.end()) list.insert(list.begin(), defaultExtension);
    std::sort(list.begin(), list.end());
    std::u16string joined;
    for (std::size_t i = 0; i < list.size(); ++i) joined += (i ? u"," : u"") + list[i];
    defaults().set(TextFileExtensionsDefaultsKey, platform::Value(joined));
    KeychainManager::sharedKeychainManager().setValue(storedString(TextFileExtensionsDefaultsKey), TextFileExtensionsDefaultsKey);
}

bool PathController::isPermanentPlaceholder(std::string_view path) {
    return !hasTextFileType(path, textFileTypes());
}

platform::Error PathController::documentsFolderCannotBeRenamedError() {
    return renameError(u"The Documents folder can't be renamed. You can rename all files and non-synced folders.");
}

platform::Error PathController::syncedFoldersCannotBeRenamedError() {
    return renameError(
        u"Synced folders can't be renamed from this app. Rename them on the Dropbox web site or with another Dropbox "
        u"client that supports renaming.");
}

bool PathController::syncAutomatically() {
    classSetUp();
    return defaults().boolean(SyncAutomaticallyDefaultsKey);
}

void PathController::setSyncAutomatically(bool on) {
    classSetUp();
    defaults().set(SyncAutomaticallyDefaultsKey, platform::Value(on));
}

// Making and releasing.

std::shared_ptr<PathController> PathController::create(std::optional<std::string> localRoot,
                                                       std::optional<std::u16string> serverRoot,
                                                       std::optional<std::string> persistentStorePath) {
    classSetUp();
    std::string root = localRoot ? *localRoot : documentDirectory().value_or(platform::FileManager::shared().documents());
    root = utf8(platform::nfc(u16(platform::path::standardized(root))));
    std::string storePath;
    if (persistentStorePath)
        storePath = *persistentStorePath;
    else if (auto support = applicationSupportDirectory())
        storePath = platform::path::append(*support, "ShadowMetadata.sqlite");
    auto controller = std::make_shared<PathController>(Passkey{}, root, storePath);

    auto& files = platform::FileManager::shared();
    // Null is returned only when the local folder is missing and can't be made. A store that fails
    // to open still gives a controller, with shadowStoreError_ set and requests for folder syncs
    // dropped.
    if (!files.stat(root, true).isDirectory) {
        if (auto made = files.createDirectory(root, true); !made) {
            RELLUMO_LOG(shell::LogLevelError, u"Failed to create local directory for " + controller->description() + u" " +
                                                  made.error().localizedDescription);
            return nullptr;
        }
    }
    // The keychain is asked here, not the user defaults; classSetUp has already offered it the
    // stored root if it held none. When the keychain gives nothing, the root is "/".
    controller->setServerRoot(
        serverRoot ? *serverRoot : KeychainManager::sharedKeychainManager().valueForKey(ServerRootDefaultsKey).value_or(u"/"));
    controller->openShadowStore();
    return controller;
}

namespace {

platform::Error rebuiltStoreError(const platform::Error& damage) {
    platform::Error error;
    error.domain = ShadowStoreErrorDomain;
    error.code = ShadowStoreDamagedErrorCode;
    error.localizedDescription = damage.localizedDescription + u" " +
                                 platform::localized(u"They are rebuilt from Dropbox: every document on this device is "
                                                     u"kept, and where one differs from Dropbox both versions are kept.");
    return error;
}

}  // namespace

// A damaged store is set aside and a new one opened, while any other failure is only recorded.
// After a rebuild both shadowStore_ and shadowStoreError_ are set, so an error does not mean that
// no store is open.
void PathController::openShadowStore() {
    shadowStoreError_.reset();
    auto store = ShadowStore::open(persistentStorePath_);
    if (!store && store.error().code == ShadowStoreDamagedErrorCode) {
        // Never read in part: with a fresh store every item counts as new on both sides, so
        // the next sync keeps every local file and brings what the server has.
        RELLUMO_LOG(shell::LogLevelError, u"Setting the damaged shadow store aside: " + store.error().localizedDescription);
        const platform::Error damage = store.error();
        if (auto aside = ShadowStore::setFilesAside(persistentStorePath_); !aside) {
            shadowStoreError_ = damage;
            RELLUMO_LOG(shell::LogLevelError, u"Failed to set the damaged shadow store aside " +
                                                  aside.error().localizedDescription);
            return;
        }
        store = ShadowStore::open(persistentStorePath_);
        if (store) shadowStoreError_ = rebuiltStoreError(damage);
    }
    if (store) {
        shadowStore_ = std::move(*store);
        return;
    }
    shadowStoreError_ = store.error();
    RELLUMO_LOG(shell::LogLevelError, u"Failed to open the shadow store " + u16(persistentStorePath_) + u" " +
                                          store.error().localizedDescription);
}

void PathController::resetShadowStore() {
    // The path is read before the store is released, and the store is released before its files
    // are removed. What was gathered per path under the old records is cleared with them, and then
    // a new store is opened at once.
    const std::string storePath = shadowStore_ ? shadowStore_->path() : persistentStorePath_;
    ++linkGeneration_;
    shadowStore_.reset();
    normalizedPathsToPathActivity_.clear();
    normalizedPathsToUnsyncedNames_.clear();
    movedFoldersToBring_.clear();
    if (!storePath.empty()) ShadowStore::removeFiles(storePath);
    openShadowStore();
}

PathController::PathController(Passkey, std::string localRoot, std::string persistentStorePath)
    : localRoot_(std::move(localRoot)), persistentStorePath_(std::move(persistentStorePath)) {}

PathController::~PathController() {
    // Pending performs are registered under this object's address, so they must go before it does.
    // Without a platform context the run loop is not asked.
    if (platform::hasContext()) platform::RunLoop::main().cancelPerforms(this);
    syncQueues_.cancelAll();
}

std::u16string PathController::description() const { return u"<PathController " + u16(localRoot_) + u">"; }

// Roots and paths.

void PathController::setServerRoot(std::u16string_view serverRoot) {
    // Drops each backslash and semicolon, then puts the rest under "/": "No;tes" becomes "/Notes".
    // The first root can be set at any time, and so can the same one again; a different one throws
    // while an account is linked.
    std::u16string cleaned;
    for (char16_t c : serverRoot)
        if (c != u'\\' && c != u';') cleaned += c;
    std::u16string root = platform::nfc(u16(platform::path::append("/", utf8(cleaned))));
    if (!serverRoot_.empty() && root != serverRoot_ && platform::DropboxClient::authorized())
        throw platform::Exception("NSInternalInconsistencyException", "Shouldn't be linked when changing server root");
    serverRoot_ = std::move(root);
}

std::string PathController::standardizedLocal(std::string_view localPath) const {
    return utf8(platform::nfc(u16(platform::path::standardized(localPath))));
}

bool PathController::isInsideLocalRoot(std::string_view localPath, bool allowRoot) const {
    const std::string path = standardizedLocal(localPath);
    return platform::path::isWithin(localRoot_, path) && (allowRoot || path != localRoot_);
}

// Names below the roots keep their spelling: a decomposed name on disk is another
// name than its precomposed twin, on disk and on the server alike.
std::string PathController::serverPathToLocal(std::u16string_view serverPath) const {
    // The server root is cut off by its length and not compared, so the caller must pass a path
    // below it. With the root "/Rellumo", eight units long, "/Rellumo/plan.txt" leaves
    // "/plan.txt". A path shorter than the root leaves nothing to append.
    const std::u16string_view rest = serverPath.substr(std::min(serverPath.size(), serverRoot_.size()));
    return platform::path::append(localRoot_, utf8(rest));
}

std::u16string PathController::localPathToServer(std::string_view localPath) const {
    if (!isInsideLocalRoot(localPath, true)) return platform::nfc(u16(localPath));
    const std::string spelled = platform::path::standardized(localPath);
    // If the path spells the root in decomposed form, its length differs from that of localRoot_
    // and the cut below would fall in the wrong place. The fully precomposed path is used then, at
    // the cost of the spelling of the names below the root.
    const bool rootAsStored = spelled.starts_with(localRoot_) &&
                              (spelled.size() == localRoot_.size() || spelled[localRoot_.size()] == '/' || localRoot_ == "/");
    const std::string path = rootAsStored ? spelled : standardizedLocal(localPath);
    return u16(platform::path::append(utf8(serverRoot_), path.substr(localRoot_.size())));
}

// Gives the key of the per-path maps and sets: with a leading slash, "/" for the local root
// itself, and empty for a path outside it, which callers must not take for a folder.
std::u16string PathController::localPathToNormalized(std::string_view localPath) const {
    if (!isInsideLocalRoot(localPath, true)) return {};
    const std::string rest = standardizedLocal(localPath).substr(localRoot_.size());
    // The local root "/" itself leaves its own slash in the rest.
    std::u16string key = shell::normalizedDropboxPath(std::u16string_view(u16(rest)));
    if (key.empty()) return u"/";
    return key.front() == u'/' ? key : u"/" + key;
}

// The remembered folder and document.

std::optional<std::string> PathController::rememberedPath(std::string_view key) const {
    // The stored value is relative to the roots, so it still leads to the item after the local
    // folder has moved. A stored "/notes/a.txt" is put under the server root and mapped back
    // through serverPathToLocal.
    auto relative = defaults().string(key);
    if (!relative) return std::nullopt;
    return serverPathToLocal(u16(platform::path::append(utf8(serverRoot_), utf8(*relative))));
}

void PathController::rememberPath(std::string_view key, const std::optional<std::string>& localPath) {
    const std::u16string server = localPathToServer(*localPath);
    defaults().set(key, platform::Value(server.substr(std::min(server.size(), serverRoot_.size()))));
}

std::optional<std::string> PathController::openFolderPath() const { return rememberedPath(OpenDirectoryPathKey); }
std::optional<std::string> PathController::openFilePath() const { return rememberedPath(OpenFilePathKey); }

PathControllerUI::Idiom PathController::idiom() const { return ui_ ? ui_->idiom() : PathControllerUI::Idiom::Pad; }

// On a phone only one of folder and document is remembered: setting either clears the other. The
// two setters cannot call each other endlessly, because clearing returns before it reaches the
// other one.
void PathController::setOpenFolderPath(std::optional<std::string> localPath) {
    if (!localPath) {
        defaults().remove(OpenDirectoryPathKey);
        return;
    }
    if (!isInsideLocalRoot(*localPath, true)) return;
    rememberPath(OpenDirectoryPathKey, localPath);
    if (idiom() == PathControllerUI::Idiom::Phone) {
        setOpenFilePath(std::nullopt);
        return;
    }
    // A view in no window counts as full screen, so without a ui the document stays.
    if (ui_ && !ui_->windowIsFullScreen() && ui_->windowIsInLocalDocMode()) setOpenFilePath(std::nullopt);
}

void PathController::setOpenFilePath(std::optional<std::string> localPath) {
    if (!localPath) {
        defaults().remove(OpenFilePathKey);
        return;
    }
    if (!isInsideLocalRoot(*localPath, true)) return;
    rememberPath(OpenFilePathKey, localPath);
    if (idiom() != PathControllerUI::Idiom::Pad) setOpenFolderPath(std::nullopt);
}

// Local file operations.

platform::Result<std::string> PathController::createItemAtPath(std::optional<std::string> path, bool folder) {
    if (ui_) ui_->endTextEditing();
    postQueuedPathChangedNotifications();
    // Without a path, a free name is found in the open folder, or in the local root when no folder
    // is remembered. A path given by the caller is not altered: if something stands there, the
    // call fails with EEXIST.
    if (!path) {
        const std::u16string name = folder ? platform::localized(u"Untitled Folder")
                                           : platform::localized(u"Untitled") + u"." + defaultTextFileType();
        const std::string parent = openFolderPath().value_or(localRoot_);
        auto free = conflictPathForPath(platform::path::append(parent, utf8(name)), false);
        if (!free) return free.error();
        path = *free;
    }
    auto& files = platform::FileManager::shared();
    if (files.stat(*path).exists) return itemExistsError(*path);
    auto made = folder ? files.createDirectory(*path, true) : files.createFile(*path, {}, false);
    if (!made) return made.error();
    enqueuePathChangedNotification(*path, CreatedPathsKey);
    return *path;
}

void PathController::noteRemovedInApp(std::string_view path) {
    auto record = shadowMetadataForLocalPath(path, false);
    if (!record) return;
    record->setRemovedInApp(true);
    saveState();
}

// The removal comes first, so a failure leaves the record unmarked. The mark is saved before the
// sync is requested, so that the sync finds it. The parent is synced because a folder sync handles
// the items directly inside its folder.
platform::Result<void> PathController::removeItemAtPath(std::string_view path) {
    if (auto removed = platform::FileManager::shared().remove(path); !removed) return removed;
    noteRemovedInApp(path);
    if (syncAutomatically()) enqueueFolderSyncPathOperationRequest(platform::path::deletingLastComponent(path));
    enqueuePathChangedNotification(path, RemovedPathsKey);
    return {};
}

platform::Result<void> PathController::moveItemAtPath(std::string_view from, std::string_view to) {
    if (standardizedLocal(from) == localRoot_ || standardizedLocal(to) == localRoot_)
        return documentsFolderCannotBeRenamedError();
    // Only a record that held a file's content and now marks a folder is refused; a synced folder's
    // rename reaches the server through the folder syncs below, which carry what it holds.
    if (auto record = shadowMetadataForLocalPath(from, false);
        record && record->lastSyncIsDirectory() && record->lastSyncHash())
        return syncedFoldersCannotBeRenamedError();
    if (auto moved = my_moveItemAtPath(from, to); !moved) return moved;
    // A rename that keeps the normalized key is still the same item here, so nothing is marked as
    // removed. A moved folder is noted under its new key, and serverFolderMade picks it up from
    // there.
    if (localPathToNormalized(from) != localPathToNormalized(to)) {
        noteRemovedInApp(from);
        if (platform::FileManager::shared().stat(to).isDirectory) movedFoldersToBring_.insert(localPathToNormalized(to));
    }
    enqueueMovedPathNotification(from, to);
    if (syncAutomatically()) {
        const std::string fromParent = platform::path::deletingLastComponent(from);
        const std::string toParent = platform::path::deletingLastComponent(to);
        enqueueFolderSyncPathOperationRequest(fromParent);
        // Renaming /Docs/a to /Docs/b asks for one sync of /Docs; moving it to /Docs/x/a asks for
        // /Docs and /Docs/x.
        if (standardizedLocal(toParent) != standardizedLocal(fromParent)) enqueueFolderSyncPathOperationRequest(toParent);
    }
    const std::string source = standardizedLocal(from);
    if (auto folder = openFolderPath(); folder && standardizedLocal(*folder) == source) setOpenFolderPath(std::string(to));
    if (auto file = openFilePath(); file && standardizedLocal(*file) == source) setOpenFilePath(std::string(to));
    return {};
}

// True means that nothing is left at the path, also when nothing was there. Folders are worked
// depth first and go only once empty: with an unchanged a.txt and an edited b.txt inside, a.txt is
// removed, b.txt and the folder stay, and the result is false.
bool PathController::removeUnchangedItemsAtPath(std::string_view path) {
    auto& files = platform::FileManager::shared();
    const auto info = files.stat(path);
    if (!info.exists) return true;
    auto record = shadowMetadataForLocalPath(path, false);
    if (!info.isDirectory) {
        const bool placeholder = record && (record->pathState() == PathStateTemporaryPlaceholder ||
                                            record->pathState() == PathStatePermanentPlaceholder ||
                                            record->placeholderMark() != PlaceholderMark::None);
        // One nanosecond of difference, or a record without a sync date, makes the file count as
        // edited and keeps it.
        const bool unchanged = record && record->lastSyncDate() && *record->lastSyncDate() == info.mtimeNs;
        // Text written into a placeholder (a failed download leaves one) is the user's.
        const bool removable = placeholder ? info.size == 0 && !info.isSymlink : unchanged;
        if (!removable) return false;
        if (!files.remove(path)) return false;
        enqueuePathChangedNotification(path, RemovedPathsKey);
        return true;
    }
    if (!record || !record->lastSyncID()) return false;
    auto entries = files.contents(path);
    if (!entries) return false;
    for (const auto& entry : *entries) (void)removeUnchangedItemsAtPath(platform::path::append(path, entry.diskName));
    // The folder is listed again instead of adding up the results, so a file that appeared
    // meanwhile also keeps it.
    auto left = files.contents(path);
    if (!left || !left->empty()) return false;
    if (!files.remove(path)) return false;
    enqueuePathChangedNotification(path, RemovedPathsKey);
    return true;
}

// Services of the later parts.

bool PathController::isServerReachable() const {
    auto services = syncServices_.lock();
    return services && services->isServerReachable();
}

SyncClient* PathController::syncClient() { return platform::DropboxClient::authorized() ? &dropboxSyncClient_ : nullptr; }

void PathController::enqueueFolderSyncPathOperationRequest(const std::string& localFolderPath) {
    // Without records every file would look new on both sides.
    auto services = syncServices_.lock();
    if (!shadowStore_ || !services) return;
    // The folder as it is spelled on disk: a precomposed twin of a decomposed name does not exist.
    const std::string& path = localFolderPath;
    const std::u16string key = localPathToNormalized(path);
    // A running sync may have scanned the folder already and would miss the change, so the request
    // is held. The map keeps one entry for each normalized key: five requests during one sync
    // become one afterwards, with the spelling of the first.
    if (!key.empty() && isFolderSyncRunning(key)) {
        heldFolderSyncs_.emplace(key, path);
        return;
    }
    services->enqueueFolderSyncPathOperationRequest(path);
}

void PathController::serverFolderMade(const std::string& localFolderPath) {
    // Erasing is also the test: a folder that was not noted as moved erases nothing, and the call
    // returns. Each direct subfolder is then noted in turn, which carries the move down level by
    // level: for a moved b that holds c/d, b notes c, and c notes d once it is made.
    if (movedFoldersToBring_.erase(localPathToNormalized(localFolderPath)) == 0 || !syncAutomatically()) return;
    if (auto entries = platform::FileManager::shared().contents(localFolderPath)) {
        for (const auto& entry : *entries)
            if (entry.isDirectory && !entry.isSymlink)
                movedFoldersToBring_.insert(localPathToNormalized(platform::path::append(localFolderPath, entry.diskName)));
    }
    enqueueFolderSyncPathOperationRequest(localFolderPath);
}

// Only an executing sync counts; one still waiting on the queue has not scanned yet and will see
// the change.
bool PathController::isFolderSyncRunning(const std::u16string& normalizedPath) const {
    for (const auto& operation : syncQueues_.folderSyncPathOperationOperationQueue.operations()) {
        const auto* step = dynamic_cast<const PathOperation*>(operation.get());
        if (step && step->isExecuting() && localPathToNormalized(step->localPath()) == normalizedPath) return true;
    }
    return false;
}

void PathController::requestHeldFolderSyncs() {
    if (heldFolderSyncs_.empty()) return;
    // The ending sync is still on its queue during its end notification: ask once it has left.
    platform::RunLoop::main().post([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        // The requests are gathered first, because enqueueFolderSyncPathOperationRequest can add
        // to heldFolderSyncs_ and must not do so while the loop walks it. A folder whose sync is
        // running again stays held until a later call.
        std::map<std::u16string, std::string> held;
        for (auto it = self->heldFolderSyncs_.begin(); it != self->heldFolderSyncs_.end();) {
            if (self->isFolderSyncRunning(it->first)) {
                ++it;
            } else {
                held.insert(*it);
                it = self->heldFolderSyncs_.erase(it);
            }
        }
        for (const auto& [key, path] : held) self->enqueueFolderSyncPathOperationRequest(path);
    });
}

}  // namespace syncing
