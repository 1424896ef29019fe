// A commit's patches are those patch_make gives for the two whole texts,
// though the commit reads only the changed lines and the text around them.

#include "model/commit_patches.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "lib/textdiff/diff_match_patch.hpp"
#include "model/testing/random_outline_for_tests.hpp"
#include "model/testing/tree_internals_for_tests.hpp"
#include "model/gram_index.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

class CommitPatchesTest : public platform::TestContext {
protected:
    // Commits the tree's open step; returns whether the window made it.
    bool commitAndCompare(Tree& tree, const std::u16string& before, const std::string& what) {
        const std::u16string after = tree.textContent();
        const std::vector<textdiff::Patch> expected = textdiff::DiffMatchPatch().patch_make(before, after);
        EXPECT_EQ(TreeInternalsForTests::committedText(tree), before) << what;
        const auto window = TreeInternalsForTests::windowPatches(tree);
        if (window) {
            EXPECT_EQ(*window, expected) << what << "\n" << platform::utf8(textdiff::DiffMatchPatch::patch_toText(*window))
                                         << "\nexpected\n" << platform::utf8(textdiff::DiffMatchPatch::patch_toText(expected));
        }
        const std::size_t steps = tree.commitedTextContentPatches().size();
        tree.commitCurrentPatch(u"Edit");
        if (expected.empty()) {
            EXPECT_EQ(tree.commitedTextContentPatches().size(), steps) << what;
        } else {
            EXPECT_EQ(tree.commitedTextContentPatches().size(), steps + 1) << what;
            if (tree.commitedTextContentPatches().size() == steps + 1) {
                EXPECT_EQ(tree.commitedTextContentPatches().back()->patches, expected) << what;
            }
        }
        return window.has_value();
    }

    // The line index gives every line its place in the text.
    static void expectLineOffsets(const Tree& tree) {
        const LineIndex& index = TreeInternalsForTests::lineIndex(tree);
        std::size_t offset = 0, count = 0;
        for (const Section* section : tree.enumeratorOfSubtreeSections()) {
            ASSERT_EQ(index.offsetOf(section), offset);
            std::size_t start = 0;
            ASSERT_EQ(index.lineAt(offset, &start), section);
            offset += section->selfString().size();
            ++count;
        }
        EXPECT_EQ(index.length(), offset);
        EXPECT_EQ(index.lineCount(), count);
    }
};

TEST_F(CommitPatchesTest, RandomEditsOfDocumentsLargeAndSmall) {
    RandomOutline random(7);
    int windowed = 0, runs = 0;
    for (int run = 0; run < 600 && !HasFailure(); ++run) {
        // Up to a few hundred lines of a small vocabulary: many texts repeat.
        const std::size_t lines = run % 3 == 0 ? 8 : 40 + random.below(400);
        Tree tree(random.document(lines));
        std::string what = "run " + std::to_string(run) + ":";
        for (int step = 0; step < 3; ++step) {
            const std::u16string before = tree.textContent();
            const std::size_t edits = 1 + random.below(2);
            for (std::size_t i = 0; i < edits; ++i) what += " " + random.edit(tree) + ";";
            expectLineOffsets(tree);
            windowed += commitAndCompare(tree, before, what);
            ++runs;
            // Undo makes a step of its own, from the changed lines too.
            if (random.chance(0.3)) {
                const std::u16string edited = tree.textContent();
                tree.undoManager()->undo();
                expectLineOffsets(tree);
                tree.undoManager()->redo();
                EXPECT_EQ(tree.textContent(), edited) << what;
            }
        }
    }
    // Most commits came from the window: the rest are texts so short that
    // the window is the whole text.
    EXPECT_GT(windowed, runs / 2);
}

TEST_F(CommitPatchesTest, FirstCommitsOfLongDocumentIndexedWithItsParse) {
    // Numbered lines with a small vocabulary's between them, so that most
    // contexts grow on repeats, some of them far from the edit.
    RandomOutline random(31);
    std::u16string text;
    for (int i = 0; text.size() < GramIndex::kIndexedWithTheParse; ++i)
        text += u"- task " + platform::u16(std::to_string(i % 997)) + u"\n" + random.document(6);
    for (const bool parsedAway : {false, true}) {
        SCOPED_TRACE(parsedAway ? "parsed away" : "parsed by the tree");
        Tree::ParsedText parsed;
        if (parsedAway) std::thread([&] { parsed = Tree::parse(text); }).join();
        auto tree = parsedAway ? std::make_unique<Tree>(std::move(parsed)) : std::make_unique<Tree>(text);
        ASSERT_TRUE(TreeInternalsForTests::grams(*tree).complete());
        int windowed = 0;
        for (int step = 0; step < 24 && !HasFailure(); ++step) {
            const std::u16string before = tree->textContent();
            std::string what = "step " + std::to_string(step) + ": " + random.edit(*tree);
            windowed += commitAndCompare(*tree, before, what);
            if (step % 5 == 4) {
                const std::u16string edited = tree->textContent();
                tree->undoManager()->undo();
                EXPECT_EQ(tree->textContent(), before) << what;
                tree->undoManager()->redo();
                EXPECT_EQ(tree->textContent(), edited) << what;
            }
        }
        EXPECT_GT(windowed, 20);
    }
}

TEST_F(CommitPatchesTest, ContextsGrowOnRepeatsFarAway) {
    // The edited line's text recurs only at the far ends of the document.
    std::u16string text = u"- call the bank about the loan\n";
    for (int i = 0; i < 3000; ++i) text += u"- line " + platform::u16(std::to_string(i * 7919 % 100003)) + u"\n";
    text += u"- call the bank about the loan\n";
    for (int i = 0; i < 3000; ++i) text += u"\tnote " + platform::u16(std::to_string(i * 104729 % 99991)) + u"\n";
    text += u"- call the bank about the loan\n";
    Tree tree(text);
    Section* middle = tree.firstSection();
    for (int i = 0; i < 3001; ++i) middle = middle->treeOrderNext();
    const std::string id = middle->uniqueID();
    ASSERT_EQ(middle->content(), u"call the bank about the loan");
    for (const auto& [range, typed] : std::vector<std::pair<platform::Range, std::u16string>>{
             {{5, 0}, u"x"}, {{5, 3}, u""}, {{0, 4}, u"phone"}, {{12, 0}, u" soon"}}) {
        const std::u16string before = tree.textContent();
        tree.valueInSectionsWithID(id)->replaceContentInRange(range, typed);
        EXPECT_TRUE(commitAndCompare(tree, before, platform::utf8(typed)));
    }
}

TEST_F(CommitPatchesTest, EditsInsideLongRepeatingRuns) {
    // The diff's clean-up slides an edit along a run that repeats it, as far
    // as the run goes.
    const std::u16string runs[] = {std::u16string(600, u'\n'), std::u16string(600, u'\t') + u"x\n",
                                   [] {
                                       std::u16string t;
                                       for (int i = 0; i < 300; ++i) t += u"- \n";
                                       return t;
                                   }()};
    for (const std::u16string& run : runs) {
        std::u16string text;
        for (int i = 0; i < 200; ++i) text += u"- task " + platform::u16(std::to_string(i)) + u"\n";
        text += run;
        for (int i = 0; i < 200; ++i) text += u"note " + platform::u16(std::to_string(i)) + u"\n";
        for (std::size_t at : {std::size_t{3}, run.size() / 2}) {
            Tree tree(text);
            const std::u16string before = tree.textContent();
            tree.replaceTextContentCharactersInRange({static_cast<std::int64_t>(before.find(run) + at), 0}, run.substr(0, 3));
            commitAndCompare(tree, before, "run insert");
            const std::u16string again = tree.textContent();
            tree.replaceTextContentCharactersInRange({static_cast<std::int64_t>(again.find(run) + at), 2}, u"");
            commitAndCompare(tree, again, "run delete");
        }
    }
    // An edit after a kept equality slides along the repeats that follow it,
    // to the end of the line: far past the changed characters.
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += u"- task " + platform::u16(std::to_string(i)) + u"\n";
    const std::size_t line = text.size();
    text += u"cdddd";
    for (int i = 0; i < 300; ++i) text += u"ab";
    text += u"\n";
    for (int i = 0; i < 200; ++i) text += u"note " + platform::u16(std::to_string(i)) + u"\n";
    Tree tree(text);
    const std::u16string before = tree.textContent();
    tree.beginChangingSections();
    tree.replaceTextContentCharactersInRange({static_cast<std::int64_t>(line), 1}, u"e");
    tree.replaceTextContentCharactersInRange({static_cast<std::int64_t>(line + 5), 0}, u"ab");
    tree.endChangingSections();
    commitAndCompare(tree, before, "slide along repeats");
}

}  // namespace
}  // namespace model
