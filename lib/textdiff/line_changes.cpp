/*
 * Compares texts as counted sets of lines, whatever their order: lines are counted, the counts
 * subtracted in both directions, and what the merge lost or gained must fit into what the patches
 * removed or added. The map keys are views into the caller's texts, which must outlive the counts.
 */
#include "lib/textdiff/line_changes.hpp"

#include <map>

namespace textdiff {
namespace {

using LineCounts = std::map<std::u16string_view, int>;

// The line feed is dropped, so "a\n" and "a" count alike and a final one starts no empty line. A
// "\r" stays part of its line.
LineCounts linesOf(std::u16string_view text) {
    LineCounts lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        ++lines[text.substr(start, end - start)];
        start = end + 1;
    }
    return lines;
}

// The lines of `from` that `to` has fewer of, with how many fewer.
LineCounts linesMissing(const LineCounts& from, const LineCounts& to) {
    LineCounts missing;
    for (const auto& [line, count] : from) {
        auto it = to.find(line);
        const int left = count - (it == to.end() ? 0 : it->second);
        if (left > 0) missing[line] = left;
    }
    return missing;
}

// Counts matter, not just presence: if the patches removed one "x", a merge that lost two fails.
bool within(const LineCounts& part, const LineCounts& whole) {
    for (const auto& [line, count] : part) {
        auto it = whole.find(line);
        if (it == whole.end() || it->second < count) return false;
    }
    return true;
}

}  // namespace

bool changesOnlyPatchedLines(std::u16string_view base, std::u16string_view patched, std::u16string_view target,
                             std::u16string_view merged) {
    const LineCounts baseLines = linesOf(base), patchedLines = linesOf(patched);
    const LineCounts targetLines = linesOf(target), mergedLines = linesOf(merged);
    return within(linesMissing(targetLines, mergedLines), linesMissing(baseLines, patchedLines)) &&
           within(linesMissing(mergedLines, targetLines), linesMissing(patchedLines, baseLines));
}

}  // namespace textdiff
