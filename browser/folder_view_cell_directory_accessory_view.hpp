#pragma once
// The mark at the right end of a folder's row: one image tinted with the
// ink, shared by every row until the colours are refreshed.

#include "platform/ui/image_view.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {

class FolderViewCellDirectoryAccessoryView : public platform::ImageView, public shell::RefreshesFromDefaults {
public:
    FolderViewCellDirectoryAccessoryView();

    // Shows the shared image, making it first when there is none.
    void myRefreshFromDefaults();
    // The colours may have changed: the shared image is made anew.
    void refreshFromDefaults() override;

    std::string className() const override { return "FolderViewCellDirectoryAccessoryView"; }
};

}  // namespace browser
