#pragma once
// A tag as predicates see it: its name, value and number value.

#include <optional>
#include <string>
#include <string_view>

#include "model/tag.hpp"
#include "platform/foundation/predicate.hpp"

namespace model {

class TagSubject final : public platform::pred::Subject {
public:
    static constexpr std::string_view kName = "name";
    static constexpr std::string_view kValue = "value";
    static constexpr std::string_view kNumberValue = "numberValue";

    explicit TagSubject(const Tag& tag) : name_(tag.name()) {
        if (tag.value()) value_ = *tag.value();
    }
    // A tag as it stands in a text, as parsing it would make it.
    explicit TagSubject(const Tag::InText& tag) : name_(tag.name), value_(tag.value) {}

    platform::Value value(std::string_view key) const override;
    // The name and a value that is there, as views of the tag.
    std::optional<std::u16string_view> text(std::string_view key, std::u16string& scratch) const override;

private:
    std::u16string_view name_;
    std::optional<std::u16string_view> value_;
};

}  // namespace model
