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
    // The same in a text kept a byte a character: read as bytes, and widened
    // only for a test that asks for text.
    explicit TagSubject(const Tag::InBytes& tag) : narrow_(true), narrowName_(tag.name), narrowValue_(tag.value) {}

    platform::Value value(std::string_view key) const override;
    // The name and a value that is there, as views of the tag, or widened
    // into scratch from bytes.
    std::optional<std::u16string_view> text(std::string_view key, std::u16string& scratch) const override;
    // The name and a value that is there, where the tag was read as bytes.
    std::optional<std::string_view> bytes(std::string_view key, std::string& scratch) const override;

private:
    bool narrow_ = false;
    std::u16string_view name_;
    std::optional<std::u16string_view> value_;
    std::string_view narrowName_;
    std::optional<std::string_view> narrowValue_;
};

}  // namespace model
