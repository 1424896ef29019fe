#pragma once
// One line of an outline and one node of its tree: level, type, content with
// its tags inline, and the links to parent, siblings and children. The shape
// of the tree follows from the levels (see RootSection); a section owns its
// children, and parent, sibling, last-child and tree links do not own.
//
// Sections are always held by SectionPtr (make them with sectionWithString
// or makeSection<NodewickSection>): a section taken out of a tree is handed
// to the caller, and a tree keeps its deleted sections alive until its
// "TreeChanged" has been delivered.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/compact_text.hpp"
#include "model/section_enumerator.hpp"
#include "model/section_ref.hpp"
#include "model/tag.hpp"
#include "platform/foundation/text.hpp"

namespace model {

class RootSection;
class Tree;
class LineIndex;
struct LineIndexBlock;

// The type of a line; a root section has 0.
enum SectionType : std::uint64_t {
    SectionTypeProject = 1,
    SectionTypeTask = 2,
    SectionTypeNote = 3,
};

class Section {
public:
    virtual ~Section();
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    // Another owner, or a weak pointer, of this section; only for a section
    // that makeSection made.
    SectionPtr shared_from_this() { return SectionPtr::sharing(this); }
    WeakSectionPtr weak_from_this() { return WeakSectionPtr::to(this); }
    WeakSectionRef<const Section> weak_from_this() const { return WeakSectionRef<const Section>::to(this); }

    // --- Whole texts -------------------------------------------------------

    // A new section of the outline format parsed from one line.
    static SectionPtr sectionWithString(std::u16string_view line);
    // The line without its final line end (LF, CR LF, CR or U+2029); raises
    // "Bad Section String" when it holds more than one line.
    static std::u16string validateSectionString(std::u16string_view string);
    // A detached root holding the text's lines; an empty text gives one
    // empty line, no text (nullopt) none. Never raises.
    static SectionRef<RootSection> rootSectionFromString(std::optional<std::u16string_view> text);
    // The top-level sections of the text, each detached with its subtree.
    static std::vector<SectionPtr> sectionsFromString(std::optional<std::u16string_view> text);
    // The written lines of exactly these sections (not their children).
    static std::u16string sectionsToString(const std::vector<Section*>& sections, bool includeTags);
    static std::u16string sectionToString(const Section& section, bool includeTags);
    // The sections, in the given order, without those that have an ancestor
    // among them.
    static std::vector<Section*> commonAncestorsForSections(const std::vector<Section*>& sections);

    // --- Properties --------------------------------------------------------

    // The tree it is a line (or the root) of; nullptr when detached.
    Tree* tree() const;
    // "n" and a process-wide counter; fixed for the section's life.
    std::string uniqueID() const { return "n" + std::to_string(serial_); }
    // The counter's value of uniqueID.
    std::uint64_t serial() const { return serial_; }
    // Leading tabs; -1 for a root.
    std::int64_t level() const { return level_; }
    // The line without level tabs, task prefix and project colon; tags inline
    // (a copy: it is kept compactly).
    std::u16string content() const { return content_.str(); }
    std::size_t contentLength() const { return content_.size(); }
    // Appends the content, for a reader that reuses its buffer.
    void appendContentTo(std::u16string& text) const { content_.appendTo(text); }
    // The content's own bytes while it is kept at a byte a character (below U+0100).
    std::optional<std::string_view> narrowContent() const { return content_.narrowBytes(); }
    SectionType type() const { return static_cast<SectionType>(type_); }
    Section* parent() const { return parent_; }
    Section* previousSibling() const { return parent_ && parent_->firstChild_.get() == this ? nullptr : previousSibling_; }
    Section* nextSibling() const { return nextSibling_.get(); }
    Section* firstChild() const { return firstChild_.get(); }
    Section* lastChild() const { return firstChild_ ? firstChild_->previousSibling_ : nullptr; }
    // Counted along the children.
    std::uint64_t countOfChildren() const;
    // The block of its tree's line index that holds the line; nullptr when
    // it is in no tree.
    LineIndexBlock* lineBlock() const { return lineBlock_; }
    bool isBlank() const { return content_.empty(); }
    // Number of previous siblings; the positions of a parent's children are
    // counted once after each change of its children.
    std::uint64_t index() const;
    // The written line with its final line feed, written anew: kept for every
    // line a search or a print reads, a copy would outgrow the document.
    std::u16string selfString() const;
    std::int64_t selfStringLength() const { return static_cast<std::int64_t>(writtenLength()); }
    // "project", "task", "note" ("unknown" for other values) for a line of
    // the outline format; nullopt for a root.
    virtual std::optional<std::u16string> typeAsString() const { return std::nullopt; }

    // --- Line edits --------------------------------------------------------

    // Stores the content and parses the line written from it, so type and
    // level follow the text. Content holding a line break raises "Bad
    // Section String" and changes nothing.
    void setContent(std::u16string_view content);
    // Replaces a range of the content (raises "NSRangeException" for a range
    // outside it), in one change batch, and reports the update to the tree.
    void replaceContentInRange(platform::Range range, std::u16string_view string);
    virtual void setType(SectionType type);
    // Moves the line and its subtree by the same number of levels.
    void setLevel(std::int64_t level) { setLevel(level, true); }
    // One change batch. With includeChildren false only this line moves; its
    // children are placed again by their levels. Raises "Can't set level without including
    // children unless connected to root." for a detached section without
    // children included.
    virtual void setLevel(std::int64_t level, bool includeChildren);
    // The written line changed: tells the tree.
    void noteSelfStringChanged();
    // Parses one line into level, type and content.
    virtual void setSelfString(std::u16string_view line) = 0;
    // Appends the written line, final line feed included.
    virtual void writeSelfToString(std::u16string& string, bool includeTags) const = 0;
    // The same line appended in UTF-8, as platform::utf8 writes it.
    virtual void writeSelfInUTF8(std::string& out) const = 0;
    // The length of the written line.
    virtual std::size_t writtenLength() const;
    // The characters the written line adds to the content, where it adds
    // them only before and after it; nullopt where it writes it otherwise.
    virtual std::optional<std::string_view> charactersAroundContent() const { return std::nullopt; }
    // Where parsing the line (with its line feed) writes it back otherwise,
    // makes the section write exactly this line; used where a text must
    // come back as it was.
    virtual void keepWrittenLine(std::u16string_view) {}

    // --- Tags --------------------------------------------------------------

    // The content's tags in content order (a copy).
    std::vector<Tag> tags() const;
    // Whether the content holds an "@", which every tag starts with: most
    // lines hold none.
    bool mayHoldTags() const { return content_.contains(u'@'); }
    // The first tag named exactly `name` (case counts), whatever its value;
    // nullopt when none or when the name is empty.
    std::optional<Tag> tagWithOnlyName(std::u16string_view name) const;
    // The first tag equal in name and value to a tag parsed from "@" + name
    // (which may carry a value in parentheses).
    std::optional<Tag> tagWithName(std::u16string_view name) const { return findTagWithName(name); }
    // As tagWithName; when none is found and create is true, every tag parsed
    // from "@" + name is appended to the content.
    std::optional<Tag> tagWithName(std::u16string_view name, bool createIfNeccessary);
    void addTag(const Tag& tag);
    // Leaves the content as it is when the tag is not in it as a tag.
    void removeTag(const Tag& tag);

    // --- Navigation --------------------------------------------------------

    virtual bool isRoot() const { return false; }
    // The root at the top of the parent chain; nullptr when detached.
    RootSection* root() const;
    Section* treeOrderNext() const;
    // The line before in document order; nullptr before the first line.
    Section* treeOrderPrevious() const;
    // The first section after this section's subtree.
    Section* treeOrderNextSkippingInterior() const;
    // The last section of the subtree (last-child links down).
    Section* leftmostDescendantOrSelf() const;
    // First-child links down to a leaf.
    Section* rightmostDescendantOrSelf() const;
    // Positions among siblings from the top-level ancestor down; sorts
    // sections into document order.
    std::vector<std::uint64_t> treeIndexPath() const;
    // Whether other is an ancestor of this section (both spell the same test).
    bool isAncestor(const Section* other) const;
    bool isDecendent(const Section* other) const { return isAncestor(other); }
    // Parent, grandparent, ... the root included.
    SectionEnumerator ancestors() const;
    // The subtree in document order without / with this section.
    SectionEnumerator descendants() const;
    SectionEnumerator descendantsWithSelf() const;
    // The direct children; empty when there are none.
    SectionEnumerator enumeratorOfChildren() const;

    // --- Children ----------------------------------------------------------
    // Inserting detaches the section from its parent first and gives it this
    // section's level + 1, its descendants shifted by the same amount.

    void addChildrenObject(SectionPtr section) { insertChildrenObjectAfter(std::move(section), lastChild()); }
    // After child's previous sibling; nullptr: after the last child.
    void insertChildrenObjectBefore(SectionPtr section, Section* child);
    // After child's subtree; nullptr: first, directly after this line.
    void insertChildrenObjectAfter(SectionPtr section, Section* child);
    // Takes the section out with its subtree and hands it to the caller.
    SectionPtr removeChildrenObject(Section* section);
    // In a tree, takes out only the section's line; its children stay and are
    // placed by their levels.
    SectionPtr removeChildrenObjectWithoutChild(Section* section);
    SectionPtr removeFromParent();
    SectionPtr removeFromParentWithoutChild();

protected:
    Section();

    // The line without its final line break; raises "Bad Section String"
    // when it holds more than one line.
    static std::u16string_view validLine(std::u16string_view string);
    static std::u16string_view withoutLineBreak(std::u16string_view line);

    void storeType(SectionType type) { type_ = static_cast<std::uint8_t>(type); }
    void storeContent(std::u16string_view content) { content_.assign(content); }
    const CompactText& storedContent() const { return content_; }
    // The content was set rather than read from a line: a kind that keeps
    // how its line was written forgets it.
    virtual void noteContentEdited() {}
    void storeLevel(std::int64_t level) { level_ = static_cast<std::int32_t>(level); }
    // The line is parsed anew: its tree forgets the tags it kept for it.
    void clearTagsCache();
    // Before the written line changes in place (the tree keeps what it was).
    void willChangeLine();

private:
    friend class RootSection;
    friend class Tree;
    friend class LineIndex;

    // rootSectionFromString, also counting the lines.
    static SectionRef<RootSection> rootSectionFromString(std::optional<std::u16string_view> text,
                                                         std::size_t* lineCount);
    std::optional<Tag> findTagWithName(std::u16string_view name) const;
    // The first of the content's tags that matches.
    template <typename Matches>
    std::optional<Tag> firstTagWhere(Matches matches) const;
    // The level rule: links this section under the nearest section at or
    // before `previous` (in document order) whose level is smaller.
    void fixTreeParentFromSection(Section* previous);
    // Moves the registration of this section and its subtree from one tree
    // to another; either may be nullptr.
    void moveRegistration(Tree* from, Tree* to);
    // Counted by the tree for the app-icon badge: a task not tagged done.
    bool isOpenTask() const;


    // Laid out so that a line costs as few bytes as it can: a document has
    // one section per line, and with the counts makeSection puts in front of
    // it a line fits one of the allocator's 96-byte slots (NodewickSection's
    // field included, with 8 bytes to spare).
    // The last child is the first child's back link, the children are
    // counted when asked, the tree is the line's block's, and the tree keeps
    // the tags it parsed.
    // 2^48 sections outlast any session.
    std::uint64_t serial_ : 48;
    std::uint64_t type_ : 8 = 0;
    // Whether the children's index_ values are up to date.
    mutable std::uint64_t childIndexesCounted_ : 1 = 0;
    // Whether the tree's open-task count includes this section.
    std::uint64_t countedAsOpenTask_ : 1 = 0;
    CompactText content_;
    std::int32_t level_ = 0;
    Section* parent_ = nullptr;
    // The previous sibling; for a first child, the last one.
    Section* previousSibling_ = nullptr;
    SectionPtr nextSibling_;
    SectionPtr firstChild_;
    // The block of the tree's line index that holds this line.
    LineIndexBlock* lineBlock_ = nullptr;
    mutable std::uint32_t index_ = 0;
};

}  // namespace model
