#pragma once
// The small turning indicator of a folder-list row while a sync step runs on
// its path. Its frames are drawn in a light shade of the theme's ink.

#include "platform/ui/image_view.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace syncing {

class SyncSpinnerView : public platform::ImageView, public shell::RefreshesFromDefaults {
public:
    // The nine frames, one turn in 0.75 s, tinted for the current theme.
    SyncSpinnerView();

    // Re-tints the frames (normal and highlighted) with the ink at 15 per cent.
    void refreshFromDefaults() override;
    // The tint is baked into the frames, so they follow an appearance change.
    void traitCollectionDidChange() override;

    std::string className() const override { return "SyncSpinnerView"; }
};

}  // namespace syncing
