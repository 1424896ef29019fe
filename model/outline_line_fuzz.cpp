// Single outline lines, as typed or pasted into a row.
#include "model/section.hpp"
#include "platform/foundation/error.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/fuzz_target.hpp"

namespace model {

// One line made a section, then written: what it holds reads back the same. Text of more than one
// line is refused by name, as the row editor relies on.
RELLUMO_FUZZ_TARGET(outline_line, "model") {
    std::u16string line;
    try {
        line = Section::validateSectionString(platform::u16(input));
    } catch (const platform::Exception& refused) {
        FUZZ_EXPECT(refused.name() == "Bad Section String");
        return;
    }
    const SectionPtr section = Section::sectionWithString(line);
    const std::u16string written = Section::sectionToString(*section, true);
    FUZZ_EXPECT(Section::sectionWithString(Section::validateSectionString(written))->selfString() ==
                section->selfString());
}

}  // namespace model
