#pragma once
// The drawn part of a folder row: the entry's name in one line of the
// theme's font, vertically centred, cut at the tail, in the colour the
// listing gives it for the entry's sync state.

#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/ui/view.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {

class FolderCellViewContent : public platform::View, public shell::RefreshesFromDefaults {
public:
    explicit FolderCellViewContent(platform::Rect frame = {});

    const std::u16string& name() const { return name_; }
    void setName(std::u16string name);
    // None draws in the ink pair.
    const std::optional<platform::Color>& color() const { return color_; }
    void setColor(std::optional<platform::Color> color);

    void refreshFromDefaults() override { setNeedsDisplay(); }
    void draw(platform::Context& context, platform::Rect dirty) override;

    std::string className() const override { return "FolderCellViewContent"; }

private:
    std::u16string name_;
    std::optional<platform::Color> color_;
};

}  // namespace browser
