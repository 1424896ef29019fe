#pragma once
// The row of a menu's separator item: a thin line across its middle.

#include "platform/ui/table_view_cell.hpp"

namespace browser {

class SeparatorMenuViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SeparatorCell";

    SeparatorMenuViewCell();

    void draw(platform::Context& context, platform::Rect dirty) override;
    std::string className() const override { return "SeparatorMenuViewCell"; }
};

}  // namespace browser
