/*
 * Turns UTF-16 text into plain ASCII for failure messages. The PrintTo overloads sit in the
 * namespace of the types they print because gtest finds them by argument-dependent lookup.
 */
#pragma once
// Readable gtest output for diffs and patches (tests only).

#include <ostream>
#include <string>

#include "lib/textdiff/diff.hpp"
#include "lib/textdiff/patch.hpp"

namespace textdiff {

inline std::string printable(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\u";
            // Four hex digits, highest first: 0x00E9 gives 0, 0, E, 9 at shifts 12, 8, 4 and 0.
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
        }
    }
    return out;
}

inline void PrintTo(const Diff& diff, std::ostream* os) {
    const char* name = diff.operation == Operation::Insert ? "INSERT" : diff.operation == Operation::Delete ? "DELETE" : "EQUAL";
    *os << "{" << name << ", \"" << printable(diff.text) << "\"}";
}

inline void PrintTo(const Patch& patch, std::ostream* os) {
    *os << printable(patch.toString());
}

}  // namespace textdiff
