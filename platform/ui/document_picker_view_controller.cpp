/*
 * Carries one import of an outside document from the host's question to the delegate's answer.
 * Once on screen, the picker hands itself to the presenter stored in the current platform context,
 * and the host replies through choose or cancel. choose tests the extension, copies the file into
 * the inbox and wraps either outcome in a closure, which finish runs against the delegate once the
 * picker is dismissed. The flags asked_ and answered_ are never reset, so one picker object serves
 * one import.
 */
#include "platform/ui/document_picker_view_controller.hpp"

#include <algorithm>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/uti.hpp"
#include "platform/ui/view.hpp"

namespace platform {
namespace {

// The context keeps its extensions by type, so this wrapper is the key under which the presenter
// is stored and found again.
struct DocumentPickerPresenterSlot {
    std::shared_ptr<DocumentPickerPresenter> presenter;
};

}  // namespace

void DocumentPickerPresenter::install(PlatformContext& context, std::shared_ptr<DocumentPickerPresenter> presenter) {
    auto slot = std::make_unique<DocumentPickerPresenterSlot>();
    slot->presenter = std::move(presenter);
    context.setExtension(std::move(slot));
}

DocumentPickerPresenter* DocumentPickerPresenter::current() {
    auto* slot = context().extension<DocumentPickerPresenterSlot>();
    return slot ? slot->presenter.get() : nullptr;
}

// Probes names in order until one is unused: with "notes.txt" and "notes-1.txt" present, the
// result is "notes-2.txt". A name without an extension simply gets the number at its end. The path
// is only looked up, not created, so two calls without a copy between them give the same answer.
std::string freeImportPath(const std::string& folder, const std::string& name) {
    const std::string wanted = path::append(folder, name);
    FileManager& files = FileManager::shared();
    if (!files.stat(wanted).exists) return wanted;
    const std::string stem = path::deletingExtension(name), ext = path::extension(name);
    for (int n = 1;; ++n) {
        std::string candidate = stem + "-" + std::to_string(n);
        if (!ext.empty()) candidate = path::appendingExtension(candidate, ext);
        std::string full = path::append(folder, candidate);
        if (!files.stat(full).exists) return full;
    }
}

DocumentPickerViewController::DocumentPickerViewController(std::vector<std::string> documentTypes,
                                                           DocumentPickerMode mode)
    : documentTypes_(std::move(documentTypes)), mode_(mode) {}

DocumentPickerViewController::~DocumentPickerViewController() = default;

// Looks at the extension alone, so a missing file can pass here and fail later in the copy. An
// extension without a known type is refused.
bool DocumentPickerViewController::accepts(const std::string& filePath) const {
    std::optional<std::string> type = uti::forExtension(path::extension(filePath));
    if (!type) return false;
    return std::any_of(documentTypes_.begin(), documentTypes_.end(),
                       [&](const std::string& accepted) { return uti::conforms(*type, accepted); });
}

// Keeps the order of documentTypes_ and drops repeats, since one extension may belong to several
// of the types.
std::vector<std::string> DocumentPickerViewController::acceptedExtensions() const {
    std::vector<std::string> extensions;
    for (const std::string& type : documentTypes_)
        for (std::string& ext : uti::extensionsConformingTo(type))
            if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end())
                extensions.push_back(std::move(ext));
    return extensions;
}

void DocumentPickerViewController::loadView() {
    // The host's chooser is the picker's face; the sheet itself shows nothing.
    auto plain = std::make_shared<View>();
    plain->setBackgroundColor(Color::clear());
    setView(std::move(plain));
}

void DocumentPickerViewController::viewDidAppear(bool) {
    // A view can appear more than once, and the host must not be asked a second time.
    if (asked_) return;
    asked_ = true;
    if (DocumentPickerPresenter* presenter = DocumentPickerPresenter::current()) presenter->present(*this);
}

void DocumentPickerViewController::choose(const std::string& filePath) {
    if (answered_) return;
    answered_ = true;
    // Set before the type check, so chosenPath() also names a file that was refused or could not
    // be copied.
    chosenPath_ = filePath;
    if (!accepts(filePath)) {
        Error refused{"DocumentPickerDomain", 1,
                      format(localized(u"“%@” is not a text document."), {u16(path::lastComponent(filePath))}),
                      {{"NSFilePath", Value(u16(filePath))}}};
        finish([this, refused](DocumentPickerDelegate& to) { to.didFailToPickDocument(*this, refused); });
        return;
    }
    const std::string copy = freeImportPath(FileManager::shared().inbox(), path::lastComponent(filePath));
    Result<void> copied = FileManager::shared().copy(filePath, copy);
    if (!copied) {
        Error failed = copied.error();
        finish([this, failed](DocumentPickerDelegate& to) { to.didFailToPickDocument(*this, failed); });
        return;
    }
    finish([this, copy](DocumentPickerDelegate& to) { to.didPickDocumentAtURL(*this, Url::file(copy)); });
}

void DocumentPickerViewController::cancel() {
    if (answered_) return;
    answered_ = true;
    finish([this](DocumentPickerDelegate& to) { to.wasCancelled(*this); });
}

// The captured shared pointer keeps the picker alive until the report has run, so the picker must
// be owned by a shared_ptr. The delegate is read only when the report runs: clearing it before
// then silences the answer.
void DocumentPickerViewController::finish(std::function<void(DocumentPickerDelegate&)> tell) {
    std::shared_ptr<UIViewController> self = shared_from_this();
    auto report = [self, tell = std::move(tell)] {
        auto* picker = static_cast<DocumentPickerViewController*>(self.get());
        if (picker->delegate) tell(*picker->delegate);
    };
    // A picker that nobody presents has nothing to dismiss; its report is posted instead, so the
    // delegate is not called from inside choose or cancel.
    if (presentingViewController())
        dismiss(true, std::move(report));
    else
        RunLoop::main().post(std::move(report));
}

}  // namespace platform
