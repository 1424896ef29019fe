// Following a line across an undo or redo that parses it anew: the line is
// found at its place in the text, the caret at the end of the replayed change.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "model/change_batch.hpp"
#include "model/line_across_undo.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

Section* line(const Tree& tree, std::u16string_view content) {
    for (Section* section : tree.enumeratorOfSubtreeSections())
        if (section->content() == content) return section;
    return nullptr;
}

struct Replay {
    const char* name;
    std::u16string text;
    // One committed step, then the line followed while it is undone.
    std::function<void(Tree&)> step;
    std::u16string followed;
    std::size_t caretBefore;
    std::u16string landsOn;
    std::size_t caretAfter;
};

class LineAcrossUndoTest : public platform::TestContext, public ::testing::WithParamInterface<Replay> {};

TEST_P(LineAcrossUndoTest, TheLineIsFoundAtItsPlaceWithTheCaretAtTheChange) {
    const Replay& replay = GetParam();
    Tree tree(replay.text);
    replay.step(tree);
    tree.commitCurrentPatch(u"Step");
    Section* followed = line(tree, replay.followed);
    ASSERT_TRUE(followed);
    std::vector<SectionPtr> held;   // no new section reuses a replaced one's address
    for (Section* section : tree.enumeratorOfSubtreeSections()) held.push_back(section->shared_from_this());

    const LineAcrossUndo across(*followed);
    tree.undoManager()->undo();
    Section* now = across.line();
    ASSERT_TRUE(now);
    EXPECT_EQ(platform::utf8(now->content()), platform::utf8(replay.landsOn));
    EXPECT_EQ(across.caretIn(*now, replay.caretBefore), replay.caretAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LineAcrossUndoTest,
    ::testing::Values(
        Replay{"TypingAtTheEnd", u"a\nb\nc\n", [](Tree& t) { line(t, u"b")->setContent(u"bxyz"); }, u"bxyz", 4, u"b", 1},
        Replay{"TypingAtTheStart", u"a\nb\nc\n", [](Tree& t) { line(t, u"b")->setContent(u"Xb"); }, u"Xb", 1, u"b", 0},
        Replay{"TypingInTheLastLine", u"a\nb\n", [](Tree& t) { line(t, u"b")->setContent(u"b!"); }, u"b!", 2, u"b", 1},
        // The undo puts a line back right at the followed line's start.
        Replay{"ALineRemovedAbove", u"a\nb\nc\n", [](Tree& t) { line(t, u"b")->removeFromParent(); }, u"c", 1, u"c", 1},
        Replay{"ALineRemovedFirst", u"a\nb\n", [](Tree& t) { line(t, u"a")->removeFromParent(); }, u"b", 0, u"b", 0},
        // The undo takes the followed line away: the caret goes to the end of the line before.
        Replay{"TheLineItself", u"a\n",
               [](Tree& t) { t.insertSubtreeSectionAfter(Section::sectionWithString(u"new"), line(t, u"a")); }, u"new", 3,
               u"a", 1},
        Replay{"ALevelChangeAbove", u"a\nb\nc\n", [](Tree& t) { line(t, u"b")->setLevel(1); }, u"c", 1, u"c", 1}),
    [](const ::testing::TestParamInfo<Replay>& info) { return std::string(info.param.name); });

class LineLeftAloneTest : public platform::TestContext {};

TEST_F(LineLeftAloneTest, ALineTheReplayLeavesAloneIsItsOwnSection) {
    Tree tree(u"a\nb\nc\nd\n");
    line(tree, u"a")->setContent(u"aa");
    tree.commitCurrentPatch(u"Typing");
    Section* d = line(tree, u"d");
    const LineAcrossUndo across(*d);
    tree.undoManager()->undo();
    EXPECT_EQ(across.line(), d);
    EXPECT_EQ(across.caretIn(*d, 1), 1u);
}

}  // namespace
}  // namespace model
