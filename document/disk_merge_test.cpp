// Merging the file's changes into the open outline: what the user typed since
// the base is never merged away.

#include <gtest/gtest.h>

#include "document/disk_merge.hpp"
#include "platform/foundation/text.hpp"

namespace document {
namespace {

TEST(DiskMerge, KeepsWhatTheUserTypedWhateverTheFileDid) {
    struct Case {
        const char* name;
        std::u16string base, disk, outline;
        DiskMerge expected;
    } cases[] = {
        {"file unchanged", u"a\nb\n", u"a\nb\n", u"a\nbx\n", {u"a\nbx\n", false, false}},
        {"nothing typed", u"a\nb\n", u"a\nc\n", u"a\nb\n", {u"a\nc\n", true, false}},
        {"other lines on both sides", u"Errands:\n\t- Post the letter\n\t- Buy milk\n",
         u"Errands:\n\t- Post the letter\n\t- Buy milk\n\t- Call Ann\n",
         u"Errands:\n\t- Post the letter today\n\t- Buy milk\n",
         {u"Errands:\n\t- Post the letter today\n\t- Buy milk\n\t- Call Ann\n", true, false}},
        // The patch deletes the line with the typing in it and says it applied.
        {"the file deleted the line being typed in", u"Errands:\n\t- Post the letter\n\t- Buy milk\n",
         u"Errands:\n\t- Post the letter\n", u"Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n",
         {u"Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n", true, true}},
        {"both edited one line", u"- Buy milk\n", u"- Buy oat milk\n", u"- Buy milk @today\n",
         {u"- Buy milk @today\n", true, true}},
    };
    for (const Case& c : cases) {
        const DiskMerge merge = mergeDiskChanges(c.base, c.disk, c.outline);
        EXPECT_EQ(platform::utf8(merge.text), platform::utf8(c.expected.text)) << c.name;
        EXPECT_EQ(merge.changed, c.expected.changed) << c.name;
        EXPECT_EQ(merge.conflicted, c.expected.conflicted) << c.name;
    }
}

}  // namespace
}  // namespace document
