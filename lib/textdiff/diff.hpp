#pragma once
// One step of a diff: text deleted from the old text, inserted into the new
// one, or equal in both. Texts are UTF-16 code units.

#include <string>
#include <utility>

namespace textdiff {

enum class Operation { Delete = 1, Insert = 2, Equal = 3 };

struct Diff {
    Operation operation = Operation::Equal;
    std::u16string text;

    static Diff diffWithOperationType(Operation operation, std::u16string text) {
        return Diff{operation, std::move(text)};
    }
    static Diff equal(std::u16string text) { return Diff{Operation::Equal, std::move(text)}; }
    static Diff insert(std::u16string text) { return Diff{Operation::Insert, std::move(text)}; }
    // The trailing underscore because `delete` is a keyword.
    static Diff delete_(std::u16string text) { return Diff{Operation::Delete, std::move(text)}; }

    friend bool operator==(const Diff&, const Diff&) = default;
};

}  // namespace textdiff
