/*
 * Turns requests into argument vectors for outside programs, or into a file the user places, and
 * answers through callbacks. Printing without lp goes on to chooseSaveLocation and then copies the
 * PDF; composing mail ends in open, with either a mailto address or a draft file written first. So
 * open is where schemes are filtered and files are checked against the container. Requests turned
 * down before a program or dialog starts are answered through the main run loop, so the callback
 * does not run inside the call.
 */
#include "platform/host/qt/desktop_system_services.hpp"

#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/desktop/mail_draft.hpp"
#include "platform/services/desktop/url_scheme_handler.hpp"

namespace platform {
namespace {

// Failures made here share one domain and code; only the description tells them apart.
Error serviceError(std::u16string description) { return Error{"SystemServices", 2, std::move(description), {}}; }

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void later(std::function<void()> work) { RunLoop::main().post(std::move(work)); }

// A name in `folder` not yet taken: "Name.pdf", then "Name 2.pdf", ...
std::string unusedName(const std::string& folder, const std::string& name) {
    // The extension comes without its dot, hence the one added below. A name without an extension
    // gets just the number, as in "Notes 2".
    const std::string stem = path::deletingExtension(name), extension = path::extension(name);
    std::string candidate = path::append(folder, name);
    for (int n = 2; FileManager::shared().stat(candidate).exists; ++n)
        candidate = path::append(folder, stem + " " + std::to_string(n) + (extension.empty() ? "" : "." + extension));
    return candidate;
}

std::string trimmedLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

DesktopSystemServices::DesktopSystemServices(std::shared_ptr<ProgramRunner> runner, std::string containerRoot,
                                             std::string home, SaveLocationDialog saveDialog)
    : runner_(std::move(runner)),
      containerRoot_(std::move(containerRoot)),
      home_(std::move(home)),
      saveDialog_(std::move(saveDialog)) {}

// xdg-open wins when both are there. hasMailProgram passes an empty target only to learn whether
// an opener exists.
std::vector<std::string> DesktopSystemServices::openerCommand(const std::string& target) const {
    if (runner_->find("xdg-open")) return {"xdg-open", target};
    if (runner_->find("gio")) return {"gio", "open", target};
    return {};
}

std::optional<std::string> DesktopSystemServices::fileInContainer(const Url& url) const {
    FileManager& files = FileManager::shared();
    // Both paths are resolved, so a link or ".." is judged by where it leads, and a container
    // reached through a link still matches. A missing file has no real path and is refused, as is
    // the container itself. The caller gets the resolved path, the one that was checked.
    auto real = files.realpath(url.path());
    auto root = files.realpath(containerRoot_);
    if (!real || !root || !path::isWithin(*root, *real) || *real == *root) return std::nullopt;
    return real;
}

void DesktopSystemServices::open(const Url& url, std::function<void(bool)> done) {
    // Schemes ignore case, so "MAILTO:" passes too; the target keeps the address as it was
    // written.
    const std::string scheme = lowerAscii(url.scheme);
    std::string target;
    if (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel" || scheme == "sms") {
        target = url.absoluteString;
    } else if (url.isFile()) {
        if (auto file = fileInContainer(url)) target = *file;
    }
    std::vector<std::string> command = target.empty() ? std::vector<std::string>() : openerCommand(target);
    // Empty for either of two reasons: the URL was refused and left no target, or there is no
    // opener.
    if (command.empty()) {
        later([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    runner_->run(std::move(command), [done = std::move(done)](ProgramResult result) {
        if (done) done(result.succeeded());
    });
}

void DesktopSystemServices::print(PrintJob job, std::function<void(Result<PrintOutcome>)> done) {
    if (runner_->find("lp")) {
        std::vector<std::string> command{"lp", "-t", utf8(job.name)};
        if (job.greyscale) command.insert(command.end(), {"-o", "print-color-mode=monochrome"});
        // The "--" ends the options, so a path that starts with a dash is still read as a file.
        command.insert(command.end(), {"--", job.pdfPath});
        runner_->run(std::move(command), [done = std::move(done)](ProgramResult result) {
            if (result.succeeded()) return done(PrintOutcome{PrintOutcome::Kind::Printed, {}});
            // Program messages end in a line break, which would otherwise end up inside the
            // description. With no message the sentence just ends in a full stop.
            std::string reason = trimmedLine(result.errorOutput);
            done(serviceError(u"The pages could not be printed" + (reason.empty() ? u"." : u": " + u16(reason))));
        });
        return;
    }
    std::u16string name = !job.documentName.empty() ? job.documentName : !job.name.empty() ? job.name : u"Print";
    // Only the path is kept, and the PDF is read after the user has answered, so the file must
    // stay in place until done is called.
    chooseSaveLocation(name + u".pdf", [pdf = job.pdfPath, done = std::move(done)](std::optional<std::string> target) {
        if (!target) return done(PrintOutcome{PrintOutcome::Kind::Cancelled, {}});
        // Written whole or not at all: a file the user chose to replace stays until the new one is there.
        FileManager& files = FileManager::shared();
        Result<Bytes> bytes = files.read(pdf);
        if (!bytes) return done(bytes.error());
        if (auto written = files.writeAtomically(*target, *bytes); !written) return done(written.error());
        done(PrintOutcome{PrintOutcome::Kind::Saved, *target});
    });
}

bool DesktopSystemServices::hasMailProgram() const {
    // Nothing is run for this. The environment is read at each call, so a mail program installed
    // meanwhile is noticed.
    return !openerCommand("").empty() && hasUrlSchemeHandler("mailto", XdgSearchPaths::fromEnvironment(home_));
}

void DesktopSystemServices::composeMail(MailMessage message, std::function<void(Result<void>)> done) {
    // Copies done instead of moving it, since the draft's failure paths below still need it.
    auto opened = [done](bool ok) {
        if (ok) done({});
        else done(serviceError(u"No mail program could be opened."));
    };
    if (auto url = mailtoURL(message)) {
        if (auto parsed = Url::parse(*url)) return open(*parsed, opened);
    }
    // Too long for an address, or with attachments: a draft file.
    std::random_device random;
    auto eml = emlText(message, "=_rellumo_" + std::to_string(random()) + std::to_string(random()));
    if (!eml) return later([done, error = eml.error()] { done(error); });
    FileManager& files = FileManager::shared();
    // A new folder for each draft lets the file bear the plain subject without meeting an earlier
    // one. It has to lie inside the container, or open would refuse the draft.
    const std::string folder = files.uniqueTempPath();
    std::string name = utf8(trimWhitespaceAndNewlines(message.subject));
    // The subject must stay one path part: "a/b" becomes "a-b.eml". An empty name, or one whose
    // leading dot would hide the file, becomes "Message".
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '-';
    if (name.empty() || name.front() == '.') name = "Message";
    const std::string file = path::append(folder, name + ".eml");
    if (auto made = files.createDirectory(folder, true); !made) return later([done, error = made.error()] { done(error); });
    if (auto written = files.writeAtomically(file, Bytes(eml->begin(), eml->end())); !written)
        return later([done, error = written.error()] { done(error); });
    open(Url::file(file), opened);
}

std::string DesktopSystemServices::documentsFolder() const {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as if it were not set.
    std::string config = configHome && configHome[0] == '/' ? configHome : path::append(home_, ".config");
    std::ifstream dirs(path::append(config, "user-dirs.dirs"));
    for (std::string line; std::getline(dirs, line);) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        // Cuts the key and the closing quote: XDG_DOCUMENTS_DIR="$HOME/Papers" leaves
        // $HOME/Papers, and with a home of /home/u the next line makes it /home/u/Papers.
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) value = home_ + value.substr(5);
        // An entry that is not an existing folder is passed over and the reading goes on; with
        // none left, the home folder is used.
        if (!value.empty() && value.front() == '/' && FileManager::shared().stat(value, true).isDirectory) return value;
    }
    return home_;
}

void DesktopSystemServices::chooseSaveLocation(std::u16string suggestedName,
                                               std::function<void(std::optional<std::string>)> done) {
    std::string name = utf8(suggestedName);
    // Keeps the suggestion inside the folder: "../a/b.pdf" becomes "..-a-b.pdf" and then, for its
    // leading dot, "Untitled..-a-b.pdf".
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '-';
    if (name.empty() || name.front() == '.') name.insert(0, "Untitled");
    // A host without a dialog answers as if the user had cancelled.
    if (!saveDialog_) return later([done = std::move(done)] { done(std::nullopt); });
    saveDialog_(unusedName(documentsFolder(), name), [done = std::move(done)](std::optional<std::string> chosen) {
        // A relative path would depend on the process's working directory, so it counts as
        // cancelled.
        const bool absolute = chosen && !chosen->empty() && chosen->front() == '/';
        done(absolute ? std::move(chosen) : std::nullopt);
    });
}

}  // namespace platform
