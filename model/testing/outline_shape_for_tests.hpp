#pragma once
// Test helpers: the shape of a tree as text, and a check of the links and
// the level rule that every structural edit must keep.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/section.hpp"
#include "platform/foundation/text.hpp"

namespace model {

// One line per section in document order: its depth below the root, "|",
// and its written line without the line feed.
inline std::string outlineShape(const Section& top) {
    std::string shape;
    for (const Section* section : top.descendants()) {
        int depth = 0;
        for (const Section* a = section->parent(); a && !a->isRoot(); a = a->parent()) ++depth;
        std::u16string line = section->selfString();
        line.pop_back();
        shape += std::to_string(depth) + "|" + platform::utf8(line) + "\n";
    }
    return shape;
}

// Sibling links, counts, indexes and the level rule (the parent is the nearest line
// before with a smaller level).
inline void expectSoundLinks(const Section& top) {
    std::vector<const Section*> open{&top};   // the current ancestor chain
    for (const Section* section : top.descendants()) {
        while (open.back()->level() >= section->level() && open.size() > 1) open.pop_back();
        EXPECT_EQ(section->parent(), open.back()) << platform::utf8(section->selfString());
        open.push_back(section);
    }
    for (const Section* section : top.descendantsWithSelf()) {
        std::uint64_t count = 0;
        const Section* previous = nullptr;
        for (const Section* child = section->firstChild(); child; child = child->nextSibling()) {
            EXPECT_EQ(child->parent(), section);
            EXPECT_EQ(child->previousSibling(), previous);
            EXPECT_EQ(child->index(), count);
            previous = child;
            ++count;
        }
        EXPECT_EQ(section->lastChild(), previous);
        EXPECT_EQ(section->countOfChildren(), count);
    }
}

}  // namespace model
