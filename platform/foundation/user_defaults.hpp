#pragma once
// The user's settings: stored values over registered defaults, kept in a JSON file.
//
// A write is visible at once and posts NSUserDefaultsDidChangeNotification
// synchronously. The file is written atomically by synchronize(), which also runs
// 1 s after the last change (on the run loop); the app calls it on background
// and on terminate. Main thread only: background code gets dictionaryRepresentation().

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/lifetime_token.hpp"
#include "platform/foundation/value.hpp"

namespace platform {

inline constexpr std::string_view NSUserDefaultsDidChangeNotification = "NSUserDefaultsDidChangeNotification";

class UserDefaults {
public:
    static UserDefaults& standard();   // context().defaults()

    // filePath: Library/Preferences/<bundle id>.json; empty keeps the values in memory only.
    // An unreadable file is moved aside to "<file>.unreadable" so that no save overwrites it.
    explicit UserDefaults(std::string filePath = {});
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Merged into the registered values; a later registration of a key replaces the
    // earlier one. Registered values are never stored and never hide a stored value.
    void registerDefaults(const Dict&);

    std::optional<Value> object(std::string_view) const;   // the stored value, else the registered one
    // The conversions of the platform's defaults:
    bool boolean(std::string_view) const;     // a non-zero number; a string starting "Y", "y", "T", "t" or 1-9
    std::int64_t integer(std::string_view) const;   // a real truncated; a string's leading integer
    double real(std::string_view) const;      // any number; a string's leading decimal number
    std::optional<std::u16string> string(std::string_view) const;   // strings; a number's decimal text
    std::optional<Array> array(std::string_view) const;
    std::optional<Bytes> data(std::string_view) const;

    void set(std::string_view, Value);        // a null value removes the key
    void remove(std::string_view);
    bool synchronize();                       // false when the file could not be written

    Dict dictionaryRepresentation() const;    // registered values overlaid with the stored ones

private:
    void changed();
    void load();

    std::string filePath_;
    Dict stored_, registered_;
    bool dirty_ = false;
    LifetimeToken alive_;   // guards the delayed save
};

}  // namespace platform
