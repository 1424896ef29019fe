#pragma once
// A dynamically typed value: what user defaults, notification user info,
// the cloud store, JSON and property lists carry.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;
using BytesView = std::span<const std::uint8_t>;

struct Date {
    double secondsSince1970 = 0;
    friend auto operator<=>(const Date&, const Date&) = default;
};

class Value;
using Array = std::vector<Value>;
using Dict = std::map<std::string, Value, std::less<>>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dict };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : storage_(b) {}
    Value(int i) : storage_(std::int64_t{i}) {}
    Value(long i) : storage_(std::int64_t{i}) {}
    Value(long long i) : storage_(std::int64_t{i}) {}
    Value(unsigned i) : storage_(std::int64_t{i}) {}
    Value(double d) : storage_(d) {}
    Value(std::u16string s) : storage_(std::move(s)) {}
    Value(const char16_t* s) : storage_(std::u16string(s)) {}
    Value(Bytes data) : storage_(std::move(data)) {}
    Value(platform::Date date) : storage_(date) {}
    Value(Array array) : storage_(std::make_shared<Array>(std::move(array))) {}
    Value(Dict dict) : storage_(std::make_shared<Dict>(std::move(dict))) {}

    Type type() const { return static_cast<Type>(storage_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Real || type() == Type::Bool; }

    // Typed access; nullopt / nullptr when the value holds another type.
    std::optional<bool> asBool() const;
    std::optional<std::int64_t> asInteger() const;   // integers and bools; reals are not narrowed
    std::optional<double> asReal() const;            // any number
    const std::u16string* asString() const { return std::get_if<std::u16string>(&storage_); }
    const Bytes* asData() const { return std::get_if<Bytes>(&storage_); }
    std::optional<platform::Date> asDate() const;
    const Array* asArray() const;
    const Dict* asDict() const;

    // Lookup in a dictionary value; nullptr when absent or not a dictionary.
    const Value* find(std::string_view key) const;

    friend bool operator==(const Value& a, const Value& b);

private:
    // Containers are shared and copied on write by whoever builds a new value,
    // so copying a Value is cheap.
    std::variant<std::monostate, bool, std::int64_t, double, std::u16string, Bytes, platform::Date,
                 std::shared_ptr<const Array>, std::shared_ptr<const Dict>>
        storage_;
};

}  // namespace platform
