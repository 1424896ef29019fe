#pragma once
// A row of the saved-search list: the name above, the query below, both
// editable in place. Each field knows the row it shows, so an edit ending
// after the table has moved on still finds its entry.

#include <memory>
#include <string>

#include "platform/geometry/index_path.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "platform/ui/text_field.hpp"

namespace settings {

class ToDoCell : public platform::TableViewCell {
public:
    static constexpr int kNameTag = 1, kQueryTag = 2;
    static constexpr double kRowHeight = 72;

    class Field : public platform::TextField {
    public:
        using TextField::TextField;
        platform::IndexPath indexPath;
        std::string className() const override { return "ToDoCell.Field"; }
    };

    explicit ToDoCell(std::string reuseIdentifier);

    Field& toDoTextField() { return *toDoTextField_; }
    Field& toDoTextField1() { return *toDoTextField1_; }

    void layoutSubviews() override;
    std::string className() const override { return "ToDoCell"; }

private:
    std::shared_ptr<Field> toDoTextField_, toDoTextField1_;
};

}  // namespace settings
