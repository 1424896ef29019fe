/*
 * Takes a file handed to the app and shows it, first copying it up into Documents when it came
 * through the inbox. importFile tries its cases in order: a path that is not a regular file, an
 * own document, a failed read, a free destination, a destination that is the source itself, and
 * last a name clash put to the user. What the answer needs lives in a shared Import that the
 * alert's actions keep alive. Import::writeTo does the writing, and clears the inbox and presents
 * the document only once that has succeeded.
 */
#include "shell/file_import.hpp"

#include <filesystem>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/ui/alert_controller.hpp"
#include "shell/next_available_file_name.hpp"
#include "support/logger.hpp"

namespace shell {
namespace {

using platform::FileManager;
namespace path = platform::path;

// Asking the container for its inbox would make the folder.
std::string inboxPath() { return path::append(FileManager::shared().documents(), "Inbox"); }

// Compares resolved parent folders, so only direct children of the inbox match:
// Documents/Projects/Inbox/idea.txt does not, and neither does Inbox/sub/a.txt. A path that cannot
// be resolved, such as a missing inbox, gives false.
bool liesInInbox(const std::string& source) {
    const FileManager& files = FileManager::shared();
    const std::optional<std::string> inbox = files.realpath(inboxPath());
    const std::optional<std::string> parent = files.realpath(path::deletingLastComponent(source));
    return inbox && parent && *inbox == *parent;
}

struct Import {
    std::string source, destination, base, extension;
    bool fromInbox = false;
    std::shared_ptr<const platform::Bytes> bytes;
    FileImportSite site;

    // The imported file leaves the inbox; the inbox goes once nothing else is in it.
    void clearInbox() const {
        // A file taken where it stands is not the app's to delete.
        if (!fromInbox) return;
        // A failed removal is only logged, because after a write the document is already in place
        // and can still be shown.
        if (auto removed = FileManager::shared().remove(source); !removed)
            RELLUMO_LOG(LogLevelWarn, u"The imported file stays in the inbox: " + removed.error().localizedDescription);
        // The error_code overload keeps a folder that still holds other files from throwing; that
        // failure is expected and dropped.
        std::error_code ignored;
        std::filesystem::remove(inboxPath(), ignored);   // only when empty
    }

    void writeTo(const std::string& target) const {
        // Returning here skips clearInbox, so a failed write leaves the source where it was.
        if (auto written = FileManager::shared().writeAtomically(target, *bytes); !written) {
            site.presentAlert(errorAlert(written.error()));
            return;
        }
        clearInbox();
        site.presentDocument(target);
    }
};

}  // namespace

std::shared_ptr<platform::UIViewController> errorAlert(const platform::Error& error) {
    auto alert = platform::AlertController::make(std::nullopt, error.localizedDescription, platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    return alert;
}

bool isOwnDocument(const std::string& path) {
    // The inbox is itself inside Documents, so without this test its files would pass the check
    // below and be shown without moving up.
    if (liesInInbox(path)) return false;
    const FileManager& files = FileManager::shared();
    const std::optional<std::string> documents = files.realpath(files.documents());
    const std::optional<std::string> real = files.realpath(path);
    // Resolved paths are compared, so a link in Documents to a file elsewhere is not an own
    // document and goes on through importFile.
    return documents && real && path::isWithin(*documents, *real) && *real != *documents;
}

void importFile(const std::string& sourcePath, FileImportSite site) {
    FileManager& files = FileManager::shared();
    // Reading a named pipe would wait for a writer.
    if (const platform::FileInfo info = files.stat(sourcePath, true); info.exists && !info.isRegular) {
        site.presentAlert(errorAlert(platform::Error{
            "NSCocoaErrorDomain", 256,
            platform::format(platform::localized(u"“%@” is not a document, so it can't be opened."),
                             {platform::u16(path::lastComponent(sourcePath))}),
            {}}));
        return;
    }
    if (isOwnDocument(sourcePath)) {
        site.presentDocument(sourcePath);
        return;
    }
    // A missing file gets this far, since the check above stops only paths that exist, and its
    // error is shown here.
    platform::Result<platform::Bytes> read = files.read(sourcePath);
    if (!read) {
        site.presentAlert(errorAlert(read.error()));
        return;
    }
    auto import = std::make_shared<Import>();
    import->source = sourcePath;
    import->bytes = std::make_shared<const platform::Bytes>(std::move(*read));
    import->site = std::move(site);
    import->fromInbox = liesInInbox(sourcePath);
    const std::string name = path::lastComponent(sourcePath);
    const std::string stem = path::deletingExtension(name);
    import->extension = path::extension(sourcePath);
    // Inbox/Trip.txt gets the destination Documents/Trip.txt and the base Documents/Trip.
    if (import->fromInbox) {
        import->destination = path::append(files.documents(), name);
        import->base = path::append(files.documents(), stem);
    } else {
        import->destination = sourcePath;
        import->base = path::append(path::deletingLastComponent(sourcePath), stem);
    }

    if (!files.stat(import->destination).exists) {
        import->writeTo(import->destination);
        return;
    }
    // The file is its own destination (a file outside the inbox, or a link in Documents to it):
    // replacing it with itself would only turn a link into a copy, so it is shown as it is.
    std::error_code unknown;
    // On an error this overload returns false, so the user is asked rather than the file being
    // taken for its own destination.
    if (std::filesystem::equivalent(sourcePath, import->destination, unknown)) {
        import->site.presentDocument(import->destination);
        return;
    }
    auto alert = platform::AlertController::make(
        platform::format(u"%@ already exist", {stem}),
        u"A file with the same name already exists in this folder location. Do you want to overwrite the existing "
        u"file or want to keep both?",
        platform::AlertStyle::Alert);
    alert->addAction(u"Replace", platform::ActionStyle::Default, [import] { import->writeTo(import->destination); });
    // The free name is looked up when the button is pressed, so names taken while the alert was
    // open count too. With Trip.txt and Trip-1.txt there, it is Trip-2.txt.
    alert->addAction(u"Keep Both", platform::ActionStyle::Default,
                     [import] { import->writeTo(getNextAvailableFileName(import->base, import->extension)); });
    alert->addAction(u"Stop", platform::ActionStyle::Cancel, [import] { import->clearInbox(); });
    import->site.presentAlert(std::move(alert));
}

}  // namespace shell
