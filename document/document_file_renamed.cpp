// The open document's file renamed on another device: the sync removes it and
// brings the new name as an empty file, filled by a download later. The
// document waits for the download and follows the file that holds its text.

#include "browser/item_services.hpp"
#include "document/document_file.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"

namespace document {

bool DocumentFile::awaitsRenamedFile(const std::string& file) {
    if (renameSearch_) {
        if (renameSearch_->gonePath() == file) return true;
        renameSearch_.reset();
    }
    // An empty document would match any empty file the sync brings.
    if (file == renameSearched_ || !delegate_.fileOutline() || known_.empty()) return false;
    browser::ItemServices* services = browser::itemServices();
    syncing::PathController* controller = services ? services->pathController() : nullptr;
    if (!controller) return false;
    std::weak_ptr<syncing::PathController> sync = controller->weak_from_this();
    renameSearch_ = RenamedFileSearch::begin(file, known_, encoding_, [sync](const std::string& path) {
        std::shared_ptr<syncing::PathController> alive = sync.lock();
        return alive && alive->stateForPath(path) == syncing::PathStateTemporaryPlaceholder;
    });
    if (!renameSearch_) return false;

    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // Each batch of the sync's changes may hold a download that came in.
    pathsChangedObserver_ = center.observe(std::string(syncing::PathsChangedNotification), nullptr,
                                           [this](const platform::Notification&) { lookForRenamedFile(false); });
    // The sync of the file's folder has run every step it scheduled: what it did not bring, it will not.
    const std::u16string folder = controller->localPathToNormalized(platform::path::deletingLastComponent(file));
    folderSyncEndedObserver_ = center.observe(
        std::string(syncing::EndingFolderSyncNotification), nullptr, [this, sync, folder](const platform::Notification& ended) {
            std::shared_ptr<syncing::PathController> alive = sync.lock();
            auto path = ended.userInfo.find(std::string(syncing::PathKey));
            const std::u16string* text = path == ended.userInfo.end() ? nullptr : path->second.asString();
            lookForRenamedFile(!alive || (text && alive->localPathToNormalized(platform::utf8(*text)) == folder));
        });
    return true;
}

void DocumentFile::lookForRenamedFile(bool syncEnded) {
    if (!renameSearch_ || syncing_ || readingFile_) return;
    const RenamedFileSearch::Outcome outcome = renameSearch_->look(syncEnded);
    if (outcome.found == RenamedFileSearch::Found::Waiting) return;
    const std::string gone = renameSearch_->gonePath();
    stopAwaitingRenamedFile();
    if (gone != delegate_.filePath()) return;
    if (outcome.found == RenamedFileSearch::Found::Renamed) {
        // As a rename made here: the document goes on under the new name.
        delegate_.fileMoved(outcome.path);
    } else if (outcome.found == RenamedFileSearch::Found::Resembling) {
        delegate_.fileFailed(platform::localized(u"Document Moved"),
                             platform::format(platform::localized(u"\"%@\" is no longer here: it was renamed on "
                                                                  u"another device, perhaps to \"%@\"."),
                                              {platform::u16(platform::path::lastComponent(gone)),
                                               platform::u16(platform::path::lastComponent(outcome.path))}));
    }
    // The renamed file is read and takes what was typed meanwhile; otherwise the file is gone as any.
    syncWithDisk(!delegate_.userIsTyping());
}

void DocumentFile::stopAwaitingRenamedFile() {
    if (!renameSearch_) return;
    renameSearched_ = renameSearch_->gonePath();
    renameSearch_.reset();
    pathsChangedObserver_.reset();
    folderSyncEndedObserver_.reset();
}

}  // namespace document
