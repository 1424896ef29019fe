#pragma once
// Test helpers: small random outline documents and random edits of a tree,
// drawn from characters that stress the line format (colons, tags with and
// without values, parentheses, vertical tab, U+2028, task prefixes, tabs).

#include <cstddef>
#include <random>
#include <string>

#include "model/change_batch.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"

namespace model {

class RandomOutline {
public:
    explicit RandomOutline(std::uint32_t seed) : random_(seed) {}

    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

    // A short run of characters that may form or break tags and colons;
    // with lineBreaks it may also hold line feeds.
    std::u16string fragment(std::size_t maxLength, bool lineBreaks = false) {
        static constexpr std::u16string_view pieces[] = {
            u"a", u"b", u" ", u":", u"@", u"(", u")", u"-", u"- ", u"\t", u"\v", u"\u2028", u"@x", u"@due(1)",
            u" @d", u"@v(a b)", u"():", u" :", u"\u00e9",
        };
        std::u16string text;
        const std::size_t count = below(maxLength + 1);
        for (std::size_t i = 0; i < count; ++i) {
            if (lineBreaks && chance(0.15))
                text += u'\n';
            else
                text += pieces[below(std::size(pieces))];
        }
        return text;
    }

    // One line of a document, without its line feed.
    std::u16string line() {
        std::u16string text(below(4), u'\t');
        switch (below(4)) {
        case 0: text += u"- "; break;
        case 1: text += u"P"; break;
        default: break;
        }
        text += fragment(4);
        if (chance(0.3)) text += u":";
        if (chance(0.4)) text += chance(0.5) ? u" @done" : u" @due(2027-01-10)";
        if (chance(0.15)) text += u":";
        return text;
    }

    std::u16string document(std::size_t maxLines = 8) {
        std::u16string text;
        for (std::size_t i = 1 + below(maxLines); i > 0; --i) text += line() + u"\n";
        return text;
    }

    Section* anySection(Tree& tree) {
        std::vector<Section*> all = tree.enumeratorOfSubtreeSections().allObjects();
        return all.empty() ? nullptr : all[below(all.size())];
    }

    // One edit of the kinds the editor makes, inside one outermost batch.
    // Returns what it did, for failure messages. A type change is not read
    // again, so it may leave a line that reads back otherwise (a note whose
    // content starts with a tab): without typeChanges there is none.
    std::string edit(Tree& tree, bool typeChanges = true) {
        Section* section = anySection(tree);
        std::size_t kind = section ? below(7) : 0;
        if (kind == 4 && !typeChanges) kind = below(4);
        ChangeBatch batch(&tree);
        switch (kind) {
        case 0: {
            const auto length = static_cast<std::int64_t>(tree.textContent().size());
            const auto location = static_cast<std::int64_t>(below(static_cast<std::size_t>(length) + 1));
            const auto count = static_cast<std::int64_t>(below(static_cast<std::size_t>(std::min<std::int64_t>(length - location, 12)) + 1));
            const std::u16string string = fragment(4, true);
            tree.replaceTextContentCharactersInRange({location, count}, string);
            return "text range " + std::to_string(location) + "+" + std::to_string(count) + " by \"" + platform::utf8(string) + "\"";
        }
        case 1:
        case 2: {
            const auto length = section->content().size();
            const auto location = below(length + 1);
            const auto count = below(length - location + 1);
            const std::u16string string = fragment(3);
            section->replaceContentInRange({static_cast<std::int64_t>(location), static_cast<std::int64_t>(count)}, string);
            return "content of \"" + platform::utf8(section->content()) + "\" " + std::to_string(location) + "+" +
                   std::to_string(count) + " by \"" + platform::utf8(string) + "\"";
        }
        case 3: {
            const auto level = static_cast<std::int64_t>(below(4));
            const bool children = chance(0.5);
            section->setLevel(level, children);
            return "level " + std::to_string(level) + (children ? " with children" : "");
        }
        case 4: {
            const auto type = static_cast<SectionType>(1 + below(3));
            section->setType(type);
            return "type " + std::to_string(type);
        }
        case 5: {
            const std::u16string inserted = line();
            tree.insertSubtreeSectionAfter(Section::sectionWithString(inserted), chance(0.2) ? nullptr : section);
            return "insert \"" + platform::utf8(inserted) + "\"";
        }
        default: {
            const bool children = chance(0.5);
            tree.removeSubtreeSectionsObject(section, children);
            return std::string("remove") + (children ? " with children" : "");
        }
        }
    }

private:
    std::mt19937 random_;
};

}  // namespace model
