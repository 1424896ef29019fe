/*
 * Supplies fallback values for the document screen's switches and the default tag list, using a
 * marker kept in the platform context to make repeat calls return early.
 */
#include "document/document_defaults.hpp"

#include <memory>
#include <string>

#include "outline_view/default_tags.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/user_defaults.hpp"

namespace document {
namespace {

// Carries no data: its presence in the context, looked up by type, is the whole record.
struct Registered {};

}  // namespace

void registerDocumentDefaults() {
    auto& context = platform::context();
    if (context.extension<Registered>()) return;
    // A new context starts without the marker, so the defaults are registered again for it.
    context.setExtension(std::make_unique<Registered>());
    platform::UserDefaults::standard().registerDefaults(platform::Dict{
        {std::string(AddDateToDoneTagKey), platform::Value(false)},
        {std::string(SwipeToReminderOption), platform::Value(false)},
        {std::string(AppleRemindersOption), platform::Value(true)},
        {std::string(LiveSearchEnabledKey), platform::Value(true)},
        {std::string(outline_view::DefaultTagsKey), platform::Value(u"done high italic low underline")},
    });
}

}  // namespace document
