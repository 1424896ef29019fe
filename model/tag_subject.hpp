#pragma once
// A tag as predicates see it: its name, value and number value.

#include <string_view>

#include "model/tag.hpp"
#include "platform/foundation/predicate.hpp"

namespace model {

class TagSubject final : public platform::pred::Subject {
public:
    static constexpr std::string_view kName = "name";
    static constexpr std::string_view kValue = "value";
    static constexpr std::string_view kNumberValue = "numberValue";

    explicit TagSubject(const Tag& tag) : tag_(&tag) {}

    platform::Value value(std::string_view key) const override;

private:
    const Tag* tag_;
};

}  // namespace model
