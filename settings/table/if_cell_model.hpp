#pragma once
// The store a settings row reads its value from and writes its changes to,
// one value per key. Storing no value removes the key.

#include <optional>
#include <string_view>

#include "platform/foundation/value.hpp"

namespace settings {

class IFCellModel {
public:
    virtual ~IFCellModel() = default;
    virtual void setObject(std::optional<platform::Value> value, std::string_view key) = 0;
    virtual std::optional<platform::Value> objectForKey(std::string_view key) const = 0;
};

}  // namespace settings
