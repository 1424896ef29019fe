#pragma once
// A still picture of what was on screen: the visible windows as they were
// composited when the snapshot was taken. Later changes to those windows
// do not reach it, so it can cover a change of root while it fades out.

#include "platform/graphics/display_list.hpp"
#include "platform/ui/view.hpp"

namespace platform {

class SnapshotView : public View {
public:
    SnapshotView(Rect frame, DisplayList picture);

    void draw(Context& context, Rect dirty) override;
    const DisplayList& picture() const { return picture_; }

    std::string className() const override { return "SnapshotView"; }

private:
    DisplayList picture_;
};

}  // namespace platform
