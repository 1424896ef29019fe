#pragma once
// The document text at the last commit, kept as its difference from the
// current lines rather than as a copy: for every line that changed or came
// since the commit, the committed text it stands in for (empty for a new
// line); the committed text of lines removed since goes with the line that
// followed them, or to the end. Lines that did not change are their own
// committed text, so a commit costs what changed, not the document.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace model {

class Section;

class CommittedText {
public:
    // Nothing changed since the commit.
    bool unchanged() const { return !whole_ && changed_.empty() && tail_.empty(); }
    // Every line is about to be replaced: until the commit the committed
    // text is held whole, and changes of lines are not followed.
    void replaceAll(std::u16string committedText);
    bool isWhole() const { return whole_; }

    // Before a line of the tree changes in place.
    void lineWillChange(const Section& line);
    // New lines of the tree.
    void linesInserted(const std::vector<Section*>& lines);
    // Before consecutive lines leave the tree; `following` is the line after
    // them (nullptr at the end).
    void linesWillBeRemoved(const std::vector<Section*>& lines, Section* following);
    // The current text is the committed text from now on.
    void commit();

    // The committed text standing in for a changed line; nullptr for a line
    // that did not change.
    const std::u16string* committedTextOf(const Section& line) const;
    // Committed text of removed lines that were last in the document; the
    // whole committed text while it is held whole.
    const std::u16string& tail() const { return tail_; }
    // The changed lines, in no particular order.
    std::vector<Section*> changedLines() const;
    // The length of the committed text, given the current text's.
    std::size_t length(std::size_t currentLength) const;

private:
    std::unordered_map<Section*, std::u16string> changed_;
    std::u16string tail_;
    bool whole_ = false;
};

}  // namespace model
