#include "model/tag_subject.hpp"

namespace model {

platform::Value TagSubject::value(std::string_view key) const {
    if (key == kName) return platform::Value(tag_->name());
    if (key == kValue) return tag_->value() ? platform::Value(*tag_->value()) : platform::Value();
    if (key == kNumberValue) return platform::Value(tag_->numberValue());
    return {};
}

std::optional<std::u16string_view> TagSubject::text(std::string_view key, std::u16string& /*scratch*/) const {
    if (key == kName) return tag_->name();
    if (key == kValue && tag_->value()) return *tag_->value();
    return std::nullopt;
}

}  // namespace model
