#pragma once
// A lazy walk over sections: the ancestors of a section, a subtree in
// document order, or a chain of siblings. It holds the next section to yield
// and is not protected against edits of the tree while it runs: callers that
// edit collect first (allObjects).

#include <cstddef>
#include <iterator>
#include <vector>

namespace model {

class Section;

class SectionEnumerator {
public:
    enum class Walk { Ancestors, Subtree, Siblings };

    // Yields first, then follows the walk; a subtree walk stops after last.
    SectionEnumerator(Section* first, Walk walk, const Section* last = nullptr)
        : next_(first), walk_(walk), last_(last) {}

    // The next section, or nullptr at the end.
    Section* nextObject();
    // The sections not yet yielded, in order.
    std::vector<Section*> allObjects();
    bool empty() const { return next_ == nullptr; }

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Section*;
        using difference_type = std::ptrdiff_t;
        using pointer = Section**;
        using reference = Section*;

        iterator() = default;
        explicit iterator(SectionEnumerator* owner) : owner_(owner), current_(owner->nextObject()) {}
        Section* operator*() const { return current_; }
        iterator& operator++() {
            current_ = owner_->nextObject();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& a, const iterator& b) { return a.current_ == b.current_; }

    private:
        SectionEnumerator* owner_ = nullptr;
        Section* current_ = nullptr;
    };
    iterator begin() { return iterator(this); }
    iterator end() { return iterator(); }

private:
    Section* next_;
    Walk walk_;
    const Section* last_;
};

}  // namespace model
