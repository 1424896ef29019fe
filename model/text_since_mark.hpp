#pragma once
// The document text's edits since a mark, kept as the lengths of marked text
// that the changed lines stand in for, not as text: with the text as it was
// at the mark, the edits give the current text without a walk over every
// line. A save marks the text it writes; the next one sends its worker only
// the lines changed since. Lines removed since the mark go with the line that
// followed them, or to the end.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace model {

class LineIndex;
class Section;

// The piece [from, from + length) of the marked text, in UTF-16 units, and
// the UTF-8 that replaces it. Pieces are whole lines.
struct TextEdit {
    std::size_t from = 0, length = 0;
    std::string utf8;
    friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

// The current text's UTF-8 made from the marked text's, which comes a piece
// at a time (as it is decompressed, say), so that the marked text is never
// held whole beside the new one.
class TextEditsApplied {
public:
    explicit TextEditsApplied(const std::vector<TextEdit>& edits) : edits_(edits) {}
    void reserve(std::size_t bytes) { text_.reserve(bytes); }
    // The marked text's next bytes.
    void add(std::string_view marked);
    // The text; nullopt when the marked text was too short for the edits.
    std::optional<std::string> finish();

private:
    // In units of the marked text: where the next edit starts, or the piece being replaced ends.
    std::size_t nextBoundary() const;
    // At that boundary: the edits that start there put in, the piece that ends there left.
    void reachBoundary();

    const std::vector<TextEdit>& edits_;
    std::size_t next_ = 0;
    // The marked text's units before the byte reached.
    std::size_t units_ = 0;
    bool replacing_ = false;
    std::string text_;
};

class TextSinceMark {
public:
    // Whether the edits lead from a marked text to the current one.
    bool marked() const { return marked_; }
    // The current text is the marked text from now on.
    void mark();
    // Every line is replaced: no edits lead from the marked text any longer.
    void forget();

    // Before a line of the tree changes in place.
    void lineWillChange(const Section& line);
    void linesInserted(const std::vector<Section*>& lines);
    // Before consecutive lines leave the tree; `following` is the line after them.
    void linesWillBeRemoved(const std::vector<Section*>& lines, const Section* following);

    // The edits from the marked text to the current one, in document order,
    // none touching another; the UTF-8 is that of the changed lines now.
    std::vector<TextEdit> edits(const LineIndex& lines) const;

private:
    std::unordered_map<const Section*, std::size_t> changed_;
    // Marked text of removed lines that were last in the document.
    std::size_t tail_ = 0;
    bool marked_ = false;
};

}  // namespace model
