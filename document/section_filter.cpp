#include "document/section_filter.hpp"

#include "model/query_parser.hpp"
#include "model/section_subject.hpp"

namespace document {

SectionFilter filterSections(const model::Tree& tree, const std::optional<std::u16string>& query) {
    SectionFilter filter;
    if (!query || query->empty()) {
        filter.sections = tree.subtreeSectionsMatchingPredicate({});
        return filter;
    }
    const model::SectionPredicate predicate =
        model::SectionSubject::matching(model::QueryParser::sharedInstance().parse(*query));
    filter.sections = tree.subtreeSectionsMatchingPredicate(predicate, true, false);
    filter.noResults = predicate && filter.sections.empty();
    return filter;
}

}  // namespace document
