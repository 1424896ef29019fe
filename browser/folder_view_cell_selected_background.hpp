#pragma once
// The bar behind a selected folder row: a faint ink band inside the padding,
// one point below the row's top and one above its rule, that melts into the
// table's background at both ends.

#include "platform/ui/view.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {

class FolderViewCellSelectedBackground : public platform::View, public shell::RefreshesFromDefaults {
public:
    FolderViewCellSelectedBackground();

    void refreshFromDefaults() override;
    void draw(platform::Context& context, platform::Rect dirty) override;

    std::string className() const override { return "FolderViewCellSelectedBackground"; }
};

}  // namespace browser
