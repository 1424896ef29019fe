/*
 * Counts what a document holds and formats the counts as an alert message. One walk over the tree
 * gives the projects, the tasks and the links of items not done; the text figures come from a
 * separate count over the tree's whole text, and the tags from the document's names joined with
 * the default ones. The message is made from the stored counts alone, so it needs no tree.
 */
#include "document/document_statistics.hpp"

#include <set>

#include "model/tree.hpp"
#include "platform/foundation/data_detector.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"
#include "support/string_helpers.hpp"

namespace document {

namespace {

// message() fills the %@ by position, so its argument list has to change together with this text;
// words come before paragraphs here. U+FE0E after a symbol asks for its plain text form instead of
// an emoji.
constexpr std::u16string_view kMessageFormat =
    u"\u2714\uFE0E%@/%@ Projects Completed\n\n\u2714\uFE0E%@/%@ Tasks Completed\n\n"
    u"\u25CF%@ words \u25CF%@ paragraphs \u25CF%@ characters\n\n"
    u"\u261B%@ Tags  \u2665\uFE0E%@ Saved Filters  \u21AA\uFE0E%@ Links\n";

// A double holds whole numbers exactly up to 2^53, far above what a document can count.
std::u16string grouped(std::uint64_t number) { return platform::formatDecimalGrouped(static_cast<double>(number)); }

}  // namespace

DocumentStatistics DocumentStatistics::of(const model::Tree& tree, std::uint64_t savedFilters,
                                          const std::vector<std::u16string>& defaultTags) {
    DocumentStatistics counts;
    const platform::DataDetector links(platform::DataDetector::Link);
    const platform::DataDetector phoneNumbers(platform::DataDetector::PhoneNumber);
    for (const model::Section* item : tree.enumeratorOfSubtreeSections()) {
        const bool done = item->tagWithOnlyName(u"done").has_value();
        if (item->type() == model::SectionTypeProject) {
            ++counts.projects;
            if (done) ++counts.completedProjects;
        } else if (item->type() == model::SectionTypeTask) {
            ++counts.tasks;
            if (done) ++counts.completedTasks;
        }
        // This stands outside the type test, so projects, tasks and notes all have their links
        // counted. The item's own tag decides: an open task under a done project still counts.
        if (!done)
            counts.links += links.matches(item->content()).size() + phoneNumbers.matches(item->content()).size();
    }

    std::size_t paragraphs = 0, words = 0, characters = 0;
    shell::statistics(tree.textContent(), &paragraphs, &words, &characters);
    counts.paragraphs = paragraphs;
    counts.words = words;
    counts.characters = characters;

    const std::vector<std::u16string> names = tree.allTagNames();
    // The set counts a name once when the document and the defaults both have it.
    std::set<std::u16string> tags(names.begin(), names.end());
    for (const std::u16string& name : defaultTags)
        if (!name.empty()) tags.insert(name);
    counts.tags = tags.size();
    counts.savedFilters = savedFilters;
    return counts;
}

std::u16string DocumentStatistics::message() const {
    return platform::format(platform::localized(kMessageFormat),
                            {grouped(completedProjects), grouped(projects), grouped(completedTasks), grouped(tasks),
                             grouped(words), grouped(paragraphs), grouped(characters), grouped(tags),
                             grouped(savedFilters), grouped(links)});
}

}  // namespace document
