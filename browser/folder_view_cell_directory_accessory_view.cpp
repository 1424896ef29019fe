/*
 * Shows the folder mark from one tinted image held in the platform context, so that rows do not
 * each tint their own. Making a view uses the image already there, while refreshFromDefaults drops
 * it first and so forces a new tint.
 */
#include "browser/folder_view_cell_directory_accessory_view.hpp"

#include <memory>
#include <optional>

#include "platform/foundation/platform_context.hpp"
#include "platform/graphics/image.hpp"
#include "shell/color_helpers.hpp"
#include "shell/image_helpers.hpp"
#include "shell/theme.hpp"

namespace browser {
namespace {

struct DirectoryAccessoryImage {
    std::optional<platform::Image> image;
};

// Gives the holder kept in the context and adds an empty one on first use; the image itself is
// filled in later.
DirectoryAccessoryImage& shared() {
    auto& context = platform::context();
    if (auto* found = context.extension<DirectoryAccessoryImage>()) return *found;
    return context.setExtension(std::make_unique<DirectoryAccessoryImage>());
}

}  // namespace

FolderViewCellDirectoryAccessoryView::FolderViewCellDirectoryAccessoryView() { myRefreshFromDefaults(); }

void FolderViewCellDirectoryAccessoryView::myRefreshFromDefaults() {
    DirectoryAccessoryImage& accessory = shared();
    if (!accessory.image) {
        shell::Theme& theme = shell::theme();
        accessory.image = shell::colorizeImage(
            platform::Image::named("directoryAccessoryImage.png"),
            shell::dm_colorWithColorLight(theme.inkColorByPercent(0.6), theme.darkInkColorByPercent(0.6)));
    }
    setImage(accessory.image);
    // The row's layout reads the size from this view's frame, so the frame must fit the image.
    sizeToFit();
    setNeedsDisplay();
}

void FolderViewCellDirectoryAccessoryView::refreshFromDefaults() {
    shared().image.reset();
    myRefreshFromDefaults();
}

}  // namespace browser
