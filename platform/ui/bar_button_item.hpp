#pragma once
// A button of a navigation bar or a tool bar: a system item, a title, an
// image or a custom view, with the action it runs when tapped.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/image.hpp"
#include "platform/ui/text_attributes.hpp"

namespace platform {

class BarButtonItem;
class View;

enum class SystemItem { Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace };
enum class ItemStyle { Plain, Done };

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> system(SystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> titled(std::u16string title, ItemStyle style, Action action = {});
    static std::shared_ptr<BarButtonItem> image(Image image, ItemStyle style, Action action = {});
    static std::shared_ptr<BarButtonItem> custom(std::shared_ptr<View> view);

    std::u16string title;
    ItemStyle style = ItemStyle::Plain;
    Action action;   // readable, so that an item can be copied with its action
    TextAttributes titleAttributes;
    bool enabled = true;
    std::optional<Image> itemImage;
    std::shared_ptr<View> customView;
    std::optional<SystemItem> systemItem;
    double width = 0;   // a fixed space's width

    bool isSpace() const { return systemItem == SystemItem::FlexibleSpace || systemItem == SystemItem::FixedSpace; }
    // A tap: the action, when enabled.
    void trigger();
    // What a bar shows: the custom view, or a button made on first use;
    // nullptr for spaces.
    std::shared_ptr<View> view();

private:
    std::shared_ptr<View> button_;
};

}  // namespace platform
