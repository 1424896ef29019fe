#pragma once
// A settings row with a text field. Every keystroke is stored at once, so
// a screen reading the key in its update call sees the text typed so far.

#include <memory>
#include <string>

#include "platform/ui/text_field.hpp"
#include "settings/table/if_cell_controller.hpp"

namespace settings {

class IFCellModel;

class IFTextCellController : public IFCellController, public platform::TextInputDelegate {
public:
    static constexpr platform::Size kFieldSize{20, 21};
    static constexpr double kInkShade = 0.72;
    static constexpr int kAutocorrectionOff = 1;

    IFTextCellController(std::u16string label, std::u16string placeholder, std::string key,
                         std::shared_ptr<IFCellModel> model);
    ~IFTextCellController() override;

    bool enabled = true;
    // Stores the number the text reads as; a text that is none removes the key.
    bool numericValues = false;
    platform::KeyboardType keyboardType = platform::KeyboardType::ASCIICapable;
    platform::ReturnKey returnKeyType = platform::ReturnKey::Default;
    platform::Autocapitalization autocapitalizationType = platform::Autocapitalization::None;
    int autocorrectionType = kAutocorrectionOff;
    bool secureTextEntry = false;
    platform::ClearButtonMode clearButtonMode = platform::ViewMode::WhileEditing;
    IFUpdateAction updateAction;
    // Told with the field when its editing ends, after the last keystroke was stored.
    IFUpdateAction endEditingAction;

    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;

    bool shouldReturn(platform::TextInput& field) override;
    void didEndEditing(platform::TextInput& field) override;

private:
    void store(platform::TextField& field);

    std::u16string label_, placeholder_;
    std::string key_;
    std::shared_ptr<IFCellModel> model_;
    // The field this row made last, so it can let go of it as its delegate.
    std::weak_ptr<platform::TextField> field_;
};

}  // namespace settings
