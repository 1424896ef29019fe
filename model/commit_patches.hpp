#pragma once
// The patches of a commit, as patch_make of the committed text and the
// current text gives them, made from the lines that changed and the text
// around them. The diff runs over a window of both texts around their
// difference; the window reaches far enough past it that the diff's
// clean-ups, which look only near an edit, decide as over the whole texts.
// A patch's context grows, as patch_make's does, while its text occurs twice
// in the text it applies to: the window is searched, and for the rest of the
// document the gram index. The library's own patch_make, run on the window
// with the context fixed, checks where the patches were cut.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "lib/textdiff/diff_match_patch.hpp"
#include "model/committed_text.hpp"
#include "model/gram_index.hpp"
#include "model/line_index.hpp"

namespace model {

class CommitPatches {
public:
    CommitPatches(const LineIndex& lines, const CommittedText& committed, GramIndex& grams)
        : lines_(lines), committed_(committed), grams_(grams) {}

    // nullopt where a window cannot stand for the whole texts; the caller
    // then diffs those.
    std::optional<std::vector<textdiff::Patch>> fromWindow(const textdiff::DiffMatchPatch& dmp);
    std::vector<textdiff::Patch> fromWholeTexts(const textdiff::DiffMatchPatch& dmp);

    // The whole committed text.
    std::u16string committedText();

private:
    // One patch before its context is added, and the text it applies to:
    // the new text up to `newPrefix`, then the old text from `oldFrom`.
    struct Core {
        textdiff::Patch patch;
        std::size_t newPrefix = 0, oldFrom = 0;
    };

    // Reads the changed lines and the lengths of both texts.
    void survey();
    // Appends the committed text from `from` up to `to` (or its end).
    void appendCommittedText(std::size_t from, std::size_t to, std::u16string& text);
    // The committed text of the line: its own when it did not change.
    std::u16string committedLine(const Section& line) const;
    std::size_t commonPrefix();
    std::size_t commonSuffix(std::size_t limit);
    // The changed line at or after the line's place; nullptr for none.
    Section* changedAtOrAfter(const Section* line) const;
    Section* changedBefore(const Section* line) const;
    // Whether the last equality of the window is long enough that no edit
    // slides through it while the diff is cleaned up.
    bool suffixHoldsEdits(std::size_t editLength) const;
    std::vector<Core> cut(const std::vector<textdiff::Diff>& diffs, int margin) const;
    // The core with its context; with `widen`, widened while it occurs twice.
    textdiff::Patch withContext(const Core& core, int margin, int longest, bool widen);
    bool occursTwice(std::u16string_view prepatch, std::u16string_view pattern);

    const LineIndex& lines_;
    const CommittedText& committed_;
    GramIndex& grams_;
    std::vector<Section*> changed_;   // in document order
    std::size_t currentLength_ = 0, committedLength_ = 0;
    std::size_t prefix_ = 0, suffix_ = 0, before_ = 0, after_ = 0;   // after: the suffix in the window
    std::u16string window1_, window2_;
};

}  // namespace model
