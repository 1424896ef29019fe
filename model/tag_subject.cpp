#include "model/tag_subject.hpp"

namespace model {

platform::Value TagSubject::value(std::string_view key) const {
    if (key == kName) return platform::Value(std::u16string(name_));
    if (key == kValue) return value_ ? platform::Value(std::u16string(*value_)) : platform::Value();
    if (key == kNumberValue) return platform::Value(value_ ? Tag::numberValueOf(*value_) : 0.0);
    return {};
}

std::optional<std::u16string_view> TagSubject::text(std::string_view key, std::u16string& /*scratch*/) const {
    if (key == kName) return name_;
    if (key == kValue) return value_;
    return std::nullopt;
}

}  // namespace model
