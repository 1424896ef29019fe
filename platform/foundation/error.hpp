/*
 * Separates failures that are returned as values from those that are thrown. A function returns a
 * Result built from either its value or an Error, and the caller tests ok() before reading one
 * side; reading the wrong side trips an assert. Exception instead travels by throw and can be
 * caught as std::exception.
 */
#pragma once
// Errors returned by operations (the platform's error objects), the named
// exceptions the system raises, and Result<T> for operations that can fail.

#include <cassert>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/foundation/value.hpp"

namespace platform {

struct Error {
    std::string domain;
    std::int64_t code = 0;
    std::u16string localizedDescription;
    Dict userInfo;
};

// A named exception ("Bad Section String", "InvalidTagName",
// "NSInternalInconsistencyException") with a human-readable reason.
class Exception : public std::exception {
public:
    Exception(std::string name, std::string reason) : name_(std::move(name)), reason_(std::move(reason)) {
        // Built from the members, as the parameters have been moved from. Name "InvalidTagName"
        // and reason "empty" give "InvalidTagName: empty".
        what_ = name_ + ": " + reason_;
    }
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string name_, reason_, what_;
};

template <typename T>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a function can return a plain value or an Error directly.
    // T cannot be Error itself, as the two would then be the same constructor.
    Result(T value) : storage_(std::move(value)) {}
    Result(Error error) : storage_(std::move(error)) {}

    // Index 0 is the value and index 1 the Error, in the order of the variant's types.
    bool ok() const { return storage_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { assert(ok()); return std::get<0>(storage_); }
    const T& value() const { assert(ok()); return std::get<0>(storage_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { assert(!ok()); return std::get<1>(storage_); }

private:
    std::variant<T, Error> storage_;
};

// There is no value to store for void, so only an optional Error is kept; a default-constructed
// Result means success.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    // Call only when ok() is false, for on success there is no Error to refer to.
    const Error& error() const { assert(error_); return *error_; }

private:
    std::optional<Error> error_;
};

}  // namespace platform
