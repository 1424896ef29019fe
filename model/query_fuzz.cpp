// Queries as a user types them into the search field or a saved search.
#include "model/query_parser.hpp"
#include "model/section_subject.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/fuzz_target.hpp"

namespace model {

// Any text parses or is refused, and what it parses to can be asked of every kind of line.
RELLUMO_FUZZ_TARGET(query, "model") {
    static const Tree tree(u"Inbox:\n\t- call Ann @due(2026-12-18) @today\n\t\tA note @priority(1)\n- done @done\n");
    const auto matches = SectionSubject::matching(QueryParser::sharedInstance().parse(platform::u16(input)));
    if (!matches) return;
    for (const Section* section = tree.firstSection(); section; section = section->treeOrderNext()) matches(*section);
}

}  // namespace model
