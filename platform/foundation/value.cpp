#include "platform/foundation/value.hpp"

namespace platform {

std::optional<bool> Value::asBool() const {
    if (auto b = std::get_if<bool>(&storage_)) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> Value::asInteger() const {
    if (auto i = std::get_if<std::int64_t>(&storage_)) return *i;
    if (auto b = std::get_if<bool>(&storage_)) return *b ? 1 : 0;
    return std::nullopt;
}

std::optional<double> Value::asReal() const {
    if (auto d = std::get_if<double>(&storage_)) return *d;
    if (auto i = asInteger()) return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<platform::Date> Value::asDate() const {
    if (auto d = std::get_if<platform::Date>(&storage_)) return *d;
    return std::nullopt;
}

const Array* Value::asArray() const {
    if (auto a = std::get_if<std::shared_ptr<const Array>>(&storage_)) return a->get();
    return nullptr;
}

const Dict* Value::asDict() const {
    if (auto d = std::get_if<std::shared_ptr<const Dict>>(&storage_)) return d->get();
    return nullptr;
}

const Value* Value::find(std::string_view key) const {
    const Dict* dict = asDict();
    if (!dict) return nullptr;
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

bool operator==(const Value& a, const Value& b) {
    if (a.type() != b.type()) {
        // Numbers compare by value across integer, real and bool, as the platform's numbers did.
        if (a.isNumber() && b.isNumber()) return *a.asReal() == *b.asReal();
        return false;
    }
    switch (a.type()) {
        case Value::Type::Array: return *a.asArray() == *b.asArray();
        case Value::Type::Dict: return *a.asDict() == *b.asDict();
        default: return a.storage_ == b.storage_;
    }
}

}  // namespace platform
