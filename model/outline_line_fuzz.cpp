// Single outline lines, as typed or pasted into a row.
#include "model/section.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/fuzz_target.hpp"

namespace model {

// One line made a section, then written: what it holds is kept, and its written form is a line.
RELLUMO_FUZZ_TARGET(outline_line, "model") {
    const std::u16string line = Section::validateSectionString(platform::u16(input));
    const SectionPtr section = Section::sectionWithString(line);
    const std::u16string written = Section::sectionToString(*section, true);
    FUZZ_EXPECT(Section::sectionWithString(Section::validateSectionString(written))->selfString() ==
                section->selfString());
}

}  // namespace model
