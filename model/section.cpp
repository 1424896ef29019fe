#include "model/section.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <unordered_set>

#include "model/change_batch.hpp"
#include "model/nodewick_section.hpp"
#include "model/root_section.hpp"
#include "model/tree.hpp"
#include "platform/foundation/error.hpp"
#include "platform/foundation/unit_blocks.hpp"

namespace model {

namespace {

std::atomic<std::uint64_t> sectionCounter{0};

bool isLineBreak(char16_t c) { return c <= u'\r' ? c == u'\n' || c == u'\r' : c == u'\u2029'; }

// The length of the line that starts at `start`, its line break included.
std::size_t lineLength(std::u16string_view text, std::size_t start) {
    const std::size_t size = text.size();
    const std::size_t i = platform::unit_blocks::findAnyOf(text.data(), start, size, u'\n', u'\r', u'\u2029');
    if (i == size) return i - start;
    if (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n') return i + 2 - start;
    return i + 1 - start;
}

}  // namespace

// --- Enumerator -----------------------------------------------------------

Section* SectionEnumerator::nextObject() {
    Section* current = next_;
    if (!current) return nullptr;
    switch (walk_) {
    case Walk::Ancestors: next_ = current->parent(); break;
    case Walk::Siblings: next_ = current->nextSibling(); break;
    case Walk::Subtree: next_ = current == last_ ? nullptr : current->treeOrderNext(); break;
    }
    return current;
}

std::vector<Section*> SectionEnumerator::allObjects() {
    std::vector<Section*> all;
    while (Section* section = nextObject()) all.push_back(section);
    return all;
}

// --- Life -----------------------------------------------------------------

Section::Section() : serial_(sectionCounter++) {}

Tree* Section::tree() const {
    if (lineBlock_) return lineBlock_->tree;
    return isRoot() ? static_cast<const RootSection*>(this)->tree_ : nullptr;
}

// Children and siblings are released one by one from a work list rather
// than by the owning links' destructors, which would recurse once per line.
// A section that someone else still holds survives as a detached subtree.
Section::~Section() {
    std::vector<SectionPtr> pending;
    if (firstChild_) pending.push_back(std::move(firstChild_));
    if (nextSibling_) pending.push_back(std::move(nextSibling_));
    while (!pending.empty()) {
        SectionPtr section = std::move(pending.back());
        pending.pop_back();
        if (section->nextSibling_) pending.push_back(std::move(section->nextSibling_));
        section->parent_ = nullptr;
        section->previousSibling_ = nullptr;
        if (section.use_count() == 1 && section->firstChild_) pending.push_back(std::move(section->firstChild_));
    }
}

// --- Whole texts ------------------------------------------------------------

SectionPtr Section::sectionWithString(std::u16string_view line) { return makeSection<NodewickSection>(line); }

std::u16string Section::validateSectionString(std::u16string_view string) { return std::u16string(validLine(string)); }

std::u16string_view Section::validLine(std::u16string_view string) {
    const std::size_t paragraph = lineLength(string, 0);
    if (paragraph == 0) return string;
    if (paragraph < string.size())
        throw platform::Exception("Bad Section String", "Provided section string contains more then one line.");
    return withoutLineBreak(string);
}

std::u16string_view Section::withoutLineBreak(std::u16string_view line) {
    if (line.ends_with(u"\r\n")) return line.substr(0, line.size() - 2);
    if (!line.empty() && isLineBreak(line.back())) return line.substr(0, line.size() - 1);
    return line;
}

SectionRef<RootSection> Section::rootSectionFromString(std::optional<std::u16string_view> text) {
    return rootSectionFromString(text, nullptr);
}

SectionRef<RootSection> Section::rootSectionFromString(std::optional<std::u16string_view> text,
                                                        std::size_t* lineCount) {
    // The lines are made first, so they get consecutive ids and the root the
    // next; till then each line holds the next one, which costs no list.
    SectionPtr first;
    Section* last = nullptr;
    std::size_t count = 0;
    if (text) {
        std::size_t start = 0;
        do {
            const std::size_t length = lineLength(*text, start);
            auto line = makeSection<NodewickSection>(NodewickSection::ReadLine{},
                                                     withoutLineBreak(text->substr(start, length)));
            Section* made = line.get();
            (last ? last->nextSibling_ : first) = std::move(line);
            last = made;
            ++count;
            start += length;
        } while (start < text->size());
    }
    auto root = makeSection<RootSection>();
    // Appending after the previous line is the level rule's cheap case: it
    // walks up only past lines that can take no further children.
    Section* previous = nullptr;
    for (SectionPtr line = std::move(first); line;) {
        SectionPtr next = std::move(line->nextSibling_);
        Section* section = line.get();
        RootSection::parentInsertChildAfterSibling(previous ? previous : root.get(), std::move(line), nullptr);
        section->fixTreeParentFromSection(previous);
        previous = section;
        line = std::move(next);
    }
    if (lineCount) *lineCount = count;
    return root;
}

std::vector<SectionPtr> Section::sectionsFromString(std::optional<std::u16string_view> text) {
    SectionRef<RootSection> root = rootSectionFromString(text);
    std::vector<SectionPtr> sections;
    sections.reserve(root->countOfChildren());
    while (Section* first = root->firstChild()) sections.push_back(RootSection::parentRemoveChild(root.get(), first));
    return sections;
}

std::u16string Section::sectionsToString(const std::vector<Section*>& sections, bool includeTags) {
    std::u16string string;
    for (const Section* section : sections) section->writeSelfToString(string, includeTags);
    return string;
}

std::u16string Section::sectionToString(const Section& section, bool includeTags) {
    std::u16string string;
    section.writeSelfToString(string, includeTags);
    return string;
}

std::vector<Section*> Section::commonAncestorsForSections(const std::vector<Section*>& sections) {
    const std::unordered_set<const Section*> given(sections.begin(), sections.end());
    std::vector<Section*> roots;
    for (Section* section : sections) {
        bool covered = false;
        for (const Section* a = section->parent_; a && !covered; a = a->parent_) covered = given.count(a) != 0;
        if (!covered) roots.push_back(section);
    }
    return roots;
}

// --- Properties --------------------------------------------------------------

std::uint64_t Section::countOfChildren() const {
    std::uint64_t count = 0;
    for (const Section* child = firstChild_.get(); child; child = child->nextSibling_.get()) ++count;
    return count;
}

std::uint64_t Section::index() const {
    if (!parent_) return 0;
    if (!parent_->childIndexesCounted_) {
        std::uint64_t index = 0;
        for (const Section* child = parent_->firstChild_.get(); child; child = child->nextSibling_.get()) child->index_ = static_cast<std::uint32_t>(index++);
        parent_->childIndexesCounted_ = true;
    }
    return index_;
}

std::u16string Section::selfString() const {
    std::u16string line;
    writeSelfToString(line, true);
    return line;
}

std::size_t Section::writtenLength() const { return selfString().size(); }

// --- Line edits ------------------------------------------------------------

void Section::setContent(std::u16string_view content) {
    if (std::any_of(content.begin(), content.end(), isLineBreak))
        throw platform::Exception("Bad Section String", "Provided section string contains more then one line.");
    willChangeLine();
    content_.assign(content);
    noteContentEdited();
    std::u16string line;
    writeSelfToString(line, true);
    setSelfString(line);
}

void Section::replaceContentInRange(platform::Range range, std::u16string_view string) {
    const auto length = static_cast<std::int64_t>(content_.size());
    if (range.location < 0 || range.length < 0 || range.location > length || range.length > length - range.location)
        throw platform::Exception("NSRangeException", "Range {" + std::to_string(range.location) + ", " +
                                                          std::to_string(range.length) + "} out of bounds; content length " +
                                                          std::to_string(length));
    ChangeBatch batch(tree());
    std::u16string content = content_.str();
    content.replace(range.location, range.length, string);
    setContent(content);
    if (Tree* tree = this->tree()) tree->sectionUpdated(this, range, string);
}

void Section::setType(SectionType type) {
    if (type == this->type()) return;
    ChangeBatch batch(tree());
    willChangeLine();
    storeType(type);
    noteSelfStringChanged();
}

void Section::setLevel(std::int64_t level, bool includeChildren) {
    if (level == level_) return;
    RootSection* root = this->root();
    if (!root && !includeChildren)
        throw platform::Exception("Can't set level without including children unless connected to root.", "");
    ChangeBatch batch(tree());
    Section* previous = treeOrderPrevious();
    SectionPtr self = root ? root->removeSubtreeSection(this, includeChildren, false) : nullptr;
    const std::int64_t delta = level - level_;
    storeLevel(level);
    if (includeChildren) {
        // The descendants are outside any tree here: only their levels change.
        for (Section* descendant : descendants()) descendant->storeLevel(descendant->level_ + delta);
    }
    if (root) root->insertSubtreeSectionAfter(std::move(self), previous);
}

void Section::willChangeLine() {
    if (Tree* tree = this->tree()) tree->lineWillChange(this);
}

void Section::noteSelfStringChanged() {
    if (Tree* tree = this->tree()) tree->sectionUpdated(this);
}

// --- Tags ------------------------------------------------------------------

void Section::clearTagsCache() {
    if (Tree* tree = this->tree()) tree->lineTags_.forget(*this);
}

std::vector<Tag> Section::tags() const {
    if (Tree* tree = this->tree()) return tree->lineTags_.of(*this);
    return Tag::parseTagsInString(content_.str());
}

template <typename Matches>
std::optional<Tag> Section::firstTagWhere(Matches matches) const {
    // Read without filling the cache: a look through every line (alarms,
    // priorities) must not keep every line's tags.
    const auto first = [&](const std::vector<Tag>& tags) -> std::optional<Tag> {
        for (const Tag& tag : tags)
            if (matches(tag)) return tag;
        return std::nullopt;
    };
    if (Tree* tree = this->tree())
        if (const std::vector<Tag>* kept = tree->lineTags_.kept(*this)) return first(*kept);
    return content_.contains(u'@') ? first(Tag::parseTagsInString(content_.str())) : std::nullopt;
}

std::optional<Tag> Section::tagWithOnlyName(std::u16string_view name) const {
    if (name.empty()) return std::nullopt;
    for (const Tag& wanted : Tag::parseTagsInString(u"@" + std::u16string(name)))
        if (auto found = firstTagWhere([&](const Tag& tag) { return tag.name() == wanted.name(); })) return found;
    return std::nullopt;
}

std::optional<Tag> Section::findTagWithName(std::u16string_view name) const {
    for (const Tag& wanted : Tag::parseTagsInString(u"@" + std::u16string(name)))
        if (auto found = firstTagWhere([&](const Tag& tag) {
                return tag.name() == wanted.name() && tag.value().value_or(u"") == wanted.value().value_or(u"");
            }))
            return found;
    return std::nullopt;
}

std::optional<Tag> Section::tagWithName(std::u16string_view name, bool createIfNeccessary) {
    if (auto found = findTagWithName(name)) return found;
    if (createIfNeccessary) {
        ChangeBatch batch(tree());
        for (const Tag& tag : Tag::parseTagsInString(u"@" + std::u16string(name))) addTag(tag);
    }
    return std::nullopt;
}

void Section::addTag(const Tag& tag) { setContent(tag.contentByAddingTag(content_.str())); }

void Section::removeTag(const Tag& tag) {
    if (auto content = tag.contentByRemovingTag(content_.str())) setContent(*content);
}

bool Section::isOpenTask() const {
    if (type() != SectionTypeTask) return false;
    return !firstTagWhere([](const Tag& tag) { return tag.name() == u"done"; });
}

// --- Navigation ------------------------------------------------------------

RootSection* Section::root() const {
    for (const Section* s = this; s; s = s->parent_)
        if (s->isRoot()) return static_cast<RootSection*>(const_cast<Section*>(s));
    return nullptr;
}

Section* Section::treeOrderNext() const {
    if (firstChild_) return firstChild_.get();
    for (const Section* s = this; s; s = s->parent_)
        if (s->nextSibling_) return s->nextSibling_.get();
    return nullptr;
}

Section* Section::treeOrderPrevious() const {
    if (Section* previous = previousSibling()) return previous->leftmostDescendantOrSelf();
    if (!parent_ || parent_->isRoot()) return nullptr;
    return parent_;
}

Section* Section::treeOrderNextSkippingInterior() const {
    for (const Section* s = this; s; s = s->parent_)
        if (s->nextSibling_) return s->nextSibling_.get();
    return nullptr;
}

Section* Section::leftmostDescendantOrSelf() const {
    const Section* s = this;
    while (s->firstChild_) s = s->firstChild_->previousSibling_;
    return const_cast<Section*>(s);
}

Section* Section::rightmostDescendantOrSelf() const {
    const Section* s = this;
    while (s->firstChild_) s = s->firstChild_.get();
    return const_cast<Section*>(s);
}

std::vector<std::uint64_t> Section::treeIndexPath() const {
    std::vector<std::uint64_t> path;
    for (const Section* s = this; s && !s->isRoot(); s = s->parent_) path.push_back(s->index());
    std::reverse(path.begin(), path.end());
    return path;
}

bool Section::isAncestor(const Section* other) const {
    for (const Section* a = parent_; a; a = a->parent_)
        if (a == other) return true;
    return false;
}

SectionEnumerator Section::ancestors() const { return SectionEnumerator(parent_, SectionEnumerator::Walk::Ancestors); }

SectionEnumerator Section::descendants() const {
    return SectionEnumerator(firstChild_.get(), SectionEnumerator::Walk::Subtree, leftmostDescendantOrSelf());
}

SectionEnumerator Section::descendantsWithSelf() const {
    return SectionEnumerator(const_cast<Section*>(this), SectionEnumerator::Walk::Subtree, leftmostDescendantOrSelf());
}

SectionEnumerator Section::enumeratorOfChildren() const {
    return SectionEnumerator(firstChild_.get(), SectionEnumerator::Walk::Siblings);
}

// --- Children --------------------------------------------------------------

void Section::insertChildrenObjectBefore(SectionPtr section, Section* child) {
    insertChildrenObjectAfter(std::move(section), child ? child->previousSibling() : lastChild());
}

void Section::insertChildrenObjectAfter(SectionPtr section, Section* child) {
    assert(section.get() != this && !isAncestor(section.get()));
    assert(!child || child->parent_ == this);
    Tree* const source = section->tree();
    Tree* const tree = this->tree();
    ChangeBatch sourceBatch(source != tree ? source : nullptr);
    ChangeBatch batch(tree);
    if (section->parent_) section = section->parent_->removeChildrenObject(section.get());
    section->setLevel(level_ + 1);
    if (RootSection* root = this->root()) {
        Section* previous = child ? child->leftmostDescendantOrSelf() : (isRoot() ? nullptr : this);
        root->insertSubtreeSectionAfter(std::move(section), previous);
    } else {
        RootSection::parentInsertChildAfterSibling(this, std::move(section), child);
    }
}

SectionPtr Section::removeChildrenObject(Section* section) {
    assert(section->parent_ == this);
    if (RootSection* root = this->root()) return root->removeSubtreeSection(section, true);
    return RootSection::parentRemoveChild(this, section);
}

SectionPtr Section::removeChildrenObjectWithoutChild(Section* section) {
    assert(section->parent_ == this);
    if (RootSection* root = this->root()) return root->removeSubtreeSection(section, false);
    return RootSection::parentRemoveChild(this, section);
}

SectionPtr Section::removeFromParent() { return parent_ ? parent_->removeChildrenObject(this) : nullptr; }

SectionPtr Section::removeFromParentWithoutChild() {
    return parent_ ? parent_->removeChildrenObjectWithoutChild(this) : nullptr;
}

// --- For the root ----------------------------------------------------------

void Section::fixTreeParentFromSection(Section* previous) {
    if (!previous) return;
    // A root's level of -1 ends the walk.
    Section* q = previous;
    Section* s = nullptr;
    while (q->level_ >= level_ && q->parent_) {
        s = q;
        q = q->parent_;
    }
    if (q != parent_) RootSection::parentInsertChildAfterSibling(q, RootSection::parentRemoveChild(parent_, this), s);
}

void Section::moveRegistration(Tree* from, Tree* to) {
    ChangeBatch oldBatch(from != to ? from : nullptr);
    ChangeBatch newBatch(to);
    for (Section* section : descendantsWithSelf()) {
        if (from) from->removeSectionForID(section);
        if (to) to->setSectionForID(section);
    }
}

}  // namespace model
