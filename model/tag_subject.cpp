/*
 * Answers predicate tests about a tag from either UTF-16 views or byte views; narrow_ tells which
 * set is filled. Text and number tests both go through text(), which widens bytes into the
 * caller's scratch.
 */
#include "model/tag_subject.hpp"

#include "platform/foundation/unit_blocks.hpp"

namespace model {

namespace {

// A byte a character: each byte is the character of that number.
std::u16string_view widened(std::string_view bytes, std::u16string& into) {
    // The view returned points into the caller's string, so it lasts only until that string
    // changes or dies.
    into.resize(bytes.size());
    platform::unit_blocks::widen(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), into.data());
    return into;
}

}  // namespace

platform::Value TagSubject::value(std::string_view key) const {
    std::u16string scratch;
    if (key == kNumberValue) {
        const auto value = text(kValue, scratch);
        return platform::Value(value ? Tag::numberValueOf(*value) : 0.0);
    }
    const auto part = text(key, scratch);
    // The view may point into scratch, which ends with this call, so the result takes its own
    // copy.
    return part ? platform::Value(std::u16string(*part)) : platform::Value();
}

std::optional<std::u16string_view> TagSubject::text(std::string_view key, std::u16string& scratch) const {
    if (key == kName) return narrow_ ? widened(narrowName_, scratch) : name_;
    if (key == kValue) {
        if (!narrow_) return value_;
        if (narrowValue_) return widened(*narrowValue_, scratch);
    }
    return std::nullopt;
}

std::optional<std::string_view> TagSubject::bytes(std::string_view key, std::string& /*scratch*/) const {
    if (!narrow_) return std::nullopt;
    if (key == kName) return narrowName_;
    if (key == kValue) return narrowValue_;
    return std::nullopt;
}

}  // namespace model
