#pragma once
// The rows a search shows: with a query, the items it matches in document
// order, each after those of its ancestors not yet listed, so every match
// keeps its outline context; without one, every item.

#include <optional>
#include <string>
#include <vector>

#include "model/section.hpp"
#include "model/tree.hpp"

namespace document {

struct SectionFilter {
    std::vector<model::SectionPtr> sections;
    // A query was given and nothing matched it.
    bool noResults = false;
};

// A query the language cannot read selects every item.
SectionFilter filterSections(const model::Tree& tree, const std::optional<std::u16string>& query);

}  // namespace document
