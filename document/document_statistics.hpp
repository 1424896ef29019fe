#pragma once
// The statistics of a document: its projects and tasks with how many are
// done, words, paragraphs and characters of its text, its tag names (the
// default tags included), the saved filters and the links and phone numbers
// in the items not done; and the alert message that shows them.

#include <cstdint>
#include <string>
#include <vector>

namespace model {
class Tree;
}

namespace document {

struct DocumentStatistics {
    std::uint64_t projects = 0, completedProjects = 0;
    std::uint64_t tasks = 0, completedTasks = 0;
    std::uint64_t words = 0, paragraphs = 0, characters = 0;
    std::uint64_t tags = 0, savedFilters = 0, links = 0;

    // Over the whole tree, whatever rows are shown.
    static DocumentStatistics of(const model::Tree& tree, std::uint64_t savedFilters,
                                 const std::vector<std::u16string>& defaultTags);
    // The localised message, each number grouped as the locale writes it.
    std::u16string message() const;
};

}  // namespace document
