#pragma once
// The file chooser of the desktop: the host's file dialog, over the desktop
// window that shows the picker, listing the files of the picker's types. The
// choice goes back to the picker on the platform's run loop.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/document_picker_view_controller.hpp"

class QWindow;

namespace platform {

class Window;

class QtDocumentPickerPresenter : public DocumentPickerPresenter {
public:
    // `desktopWindow` finds the desktop window of a platform window (nullptr: none).
    explicit QtDocumentPickerPresenter(std::function<QWindow*(const Window&)> desktopWindow);

    // Without the widget application (the dialog needs it) the picker is cancelled.
    void present(DocumentPickerViewController& picker) override;

    // The dialog's filter for the extensions, e.g. "Documents (*.txt *.ft)".
    static std::string nameFilter(const std::vector<std::string>& extensions);

private:
    std::function<QWindow*(const Window&)> desktopWindow_;
};

}  // namespace platform
