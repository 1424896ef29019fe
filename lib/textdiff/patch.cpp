/*
 * Inverts a patch and writes it as text. Both work from the patch's stored diffs and ranges and
 * leave the patch itself unchanged. The text is a header with the old and the new range, then one
 * signed line for each diff in stored order.
 */
#include "lib/textdiff/patch.hpp"

#include <string>
#include <utility>

#include "lib/textdiff/uri_coding.hpp"

namespace textdiff {
namespace {

std::u16string number(std::size_t value) {
    std::u16string digits;
    do {
        // Digits come out lowest first, so each goes in front; the loop runs once even for 0,
        // which gives "0".
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

// Unidiff coordinates: 1-based, the length left out when it is 1, and an
// empty range named by the position before it.
std::u16string coordinates(std::size_t start, std::size_t length) {
    if (length == 0) return number(start) + u",0";
    if (length == 1) return number(start + 1);
    // Start 381 with length 8 gives "382,8".
    return number(start + 1) + u',' + number(length);
}

}  // namespace

Patch Patch::reverse() const {
    Patch reversed;
    reversed.start1 = start2;
    reversed.start2 = start1;
    reversed.length1 = length2;
    reversed.length2 = length1;
    reversed.diffs.reserve(diffs.size());
    for (const Diff& diff : diffs) {
        Operation operation = diff.operation;
        if (operation == Operation::Insert)
            operation = Operation::Delete;
        else if (operation == Operation::Delete)
            operation = Operation::Insert;
        // The order of the diffs stays, so a deletion followed by an insertion becomes an
        // insertion followed by a deletion.
        reversed.diffs.push_back(Diff{operation, diff.text});
    }
    return reversed;
}

std::u16string Patch::toString() const {
    std::u16string text = u"@@ -" + coordinates(start1, length1) + u" +" + coordinates(start2, length2) + u" @@\n";
    for (const Diff& diff : diffs) {
        switch (diff.operation) {
        case Operation::Insert: text += u'+'; break;
        case Operation::Delete: text += u'-'; break;
        case Operation::Equal: text += u' '; break;
        }
        text += detail::encodeUri(diff.text);
        text += u'\n';
    }
    return text;
}

}  // namespace textdiff
