/*
 * Saves a line's old text the first time it is touched, keyed by the line's address, so that
 * unchanged lines cost nothing. Changes and removals must be announced beforehand, while the line
 * can still be read as it was. Once replaceAll holds the whole text, the calls that follow lines
 * do nothing until commit.
 */
#include "model/committed_text.hpp"

#include "model/section.hpp"

namespace model {

namespace {

std::u16string writtenLine(const Section& line) {
    std::u16string text;
    line.writeSelfToString(text, true);
    return text;
}

}  // namespace

void CommittedText::replaceAll(std::u16string committedText) {
    changed_.clear();
    tail_ = std::move(committedText);
    whole_ = true;
}

void CommittedText::lineWillChange(const Section& line) {
    if (whole_) return;
    auto* key = const_cast<Section*>(&line);
    // Only the first change since the commit saves the text; by a second one the line already
    // reads as uncommitted.
    if (!changed_.count(key)) changed_.emplace(key, writtenLine(line));
}

void CommittedText::linesInserted(const std::vector<Section*>& lines) {
    if (whole_) return;
    for (Section* line : lines) changed_[line];
}

void CommittedText::linesWillBeRemoved(const std::vector<Section*>& lines, Section* following) {
    if (whole_) return;
    std::u16string removed;
    for (Section* line : lines) {
        auto found = changed_.find(line);
        if (found == changed_.end()) {
            line->writeSelfToString(removed, true);
        } else {
            removed += found->second;
            changed_.erase(found);
        }
    }
    // Text already in the tail stood after these lines, so theirs goes in front: with "c" there,
    // removing "b" gives "bc".
    if (!following) {
        tail_.insert(0, removed);
        return;
    }
    auto found = changed_.find(following);
    if (found == changed_.end())
        changed_.emplace(following, removed + writtenLine(*following));
    else
        found->second.insert(0, removed);
}

void CommittedText::commit() {
    changed_.clear();
    tail_.clear();
    whole_ = false;
}

const std::u16string* CommittedText::committedTextOf(const Section& line) const {
    auto found = changed_.find(const_cast<Section*>(&line));
    return found == changed_.end() ? nullptr : &found->second;
}

std::vector<Section*> CommittedText::changedLines() const {
    std::vector<Section*> lines;
    lines.reserve(changed_.size());
    for (const auto& [line, text] : changed_) lines.push_back(line);
    return lines;
}

std::size_t CommittedText::length(std::size_t currentLength) const {
    if (whole_) return tail_.size();
    std::size_t length = currentLength + tail_.size();
    // A line grown from 3 units to 5 in a text now 20 long gives 20 + 3 - 5 = 18.
    for (const auto& [line, text] : changed_) length = length + text.size() - line->writtenLength();
    return length;
}

}  // namespace model
