#pragma once
// What the title and search controllers share as the delegate of their text
// field: the answers they give by default, and the snippet-expansion client
// that stands in front of them while snippet expansion is on. Nothing is
// expanded on the desktop; the client passes every call on unchanged.

#include <memory>

#include "platform/foundation/observer_token.hpp"
#include "platform/ui/text_input.hpp"

namespace platform {
class SnippetExpansionClient;
}

namespace browser {

class TextFieldViewController : public platform::TextInputDelegate {
public:
    // The name and callback scheme the snippet app knows the app by.
    static constexpr const char16_t* kSnippetClientName = u"Rellumo";
    static constexpr const char* kSnippetCallbackScheme = "rellumo-get-snippets-xc";

    TextFieldViewController();
    ~TextFieldViewController() override;
    TextFieldViewController(const TextFieldViewController&) = delete;
    TextFieldViewController& operator=(const TextFieldViewController&) = delete;

    // The client in front of this controller; none while expansion is off.
    platform::SnippetExpansionClient* textExpander() const { return textExpander_.get(); }

    // Attaches or detaches the client as the setting says.
    void textExpanderEnabledChanged();

protected:
    // After the subclass made its view, with this controller as the field's
    // delegate: follows the snippet setting from now on.
    void attachTextField(platform::TextInput& field);

private:
    void detachTextExpander();

    platform::TextInput* field_ = nullptr;   // in the subclass's view
    std::unique_ptr<platform::SnippetExpansionClient> textExpander_;
    platform::ObserverToken settingObserver_;
};

}  // namespace browser
