#pragma once
// The system's picker of a document from outside the app. Presented, it asks
// the host's file chooser (DocumentPickerPresenter) for one file of its
// content types; in import mode the chosen file is copied into
// Documents/Inbox under a free name, the picker dismisses itself, and its
// delegate gets the copy on a later turn.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/url.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {

class DocumentPickerViewController;
class PlatformContext;

enum class DocumentPickerMode { Import };

struct DocumentPickerDelegate {
    virtual ~DocumentPickerDelegate() = default;
    // In import mode the URL is the copy in the inbox, which the delegate now owns.
    virtual void didPickDocumentAtURL(DocumentPickerViewController& picker, const Url& url) = 0;
    virtual void wasCancelled(DocumentPickerViewController&) {}
    // The chosen file could not be copied in; nothing was handed over.
    virtual void didFailToPickDocument(DocumentPickerViewController&, const Error&) {}
};

// The host's side: shows its chooser for a picker on screen and answers
// through the picker's choose or cancel, on this or a later turn.
class DocumentPickerPresenter {
public:
    virtual ~DocumentPickerPresenter() = default;
    virtual void present(DocumentPickerViewController& picker) = 0;

    // One per platform context; without one a presented picker waits for its
    // choose or cancel.
    static void install(PlatformContext& context, std::shared_ptr<DocumentPickerPresenter> presenter);
    static DocumentPickerPresenter* current();
};

class DocumentPickerViewController : public UIViewController {
public:
    DocumentPickerViewController(std::vector<std::string> documentTypes, DocumentPickerMode mode);
    ~DocumentPickerViewController() override;

    const std::vector<std::string>& documentTypes() const { return documentTypes_; }
    DocumentPickerMode mode() const { return mode_; }
    // Not owned.
    DocumentPickerDelegate* delegate = nullptr;

    // Whether a file of this name is of one of the picker's types, by its extension.
    bool accepts(const std::string& path) const;
    // The extensions of those types, lower-case and without the dot, for the host's filter.
    std::vector<std::string> acceptedExtensions() const;

    // The host's answers; the first one of a presentation counts, later ones are
    // ignored. A file of another type is refused as a failure.
    void choose(const std::string& path);
    void cancel();
    // The file the user chose, of which the delegate gets a copy; empty until chosen.
    const std::string& chosenPath() const { return chosenPath_; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    // Dismisses the picker, then tells the delegate.
    void finish(std::function<void(DocumentPickerDelegate&)> tell);

    std::vector<std::string> documentTypes_;
    DocumentPickerMode mode_;
    bool answered_ = false, asked_ = false;
    std::string chosenPath_;
};

// A free path in `folder` for `name`: the name itself, else the stem followed
// by "-1", "-2", ... before the extension.
std::string freeImportPath(const std::string& folder, const std::string& name);

}  // namespace platform
