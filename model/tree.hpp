#pragma once
// One open document's outline. A tree owns its root section and through it
// every line, maps section ids to sections, and batches changes: the end of
// each outermost batch posts "TreeChanged" once with the inserted, updated
// and deleted sections, and every batch end asks the delegate to save.
// Undo works on the document text: the end of the first outermost batch
// after a commit opens an undo step, and the commit records the text
// patches since the last commit in it; undo and redo apply them reversed,
// re-parsing only the lines they touch. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/textdiff/diff_match_patch.hpp"
#include "model/committed_text.hpp"
#include "model/gram_index.hpp"
#include "model/line_index.hpp"
#include "model/line_tags.hpp"
#include "model/root_section.hpp"
#include "model/section.hpp"
#include "model/section_set.hpp"
#include "model/sections_by_id.hpp"
#include "model/text_content_patch.hpp"
#include "model/text_since_mark.hpp"
#include "model/tracked_location.hpp"
#include "model/tree_delegate.hpp"
#include "model/tree_undo_manager.hpp"
#include "platform/foundation/observer_token.hpp"

namespace model {

inline constexpr std::string_view TreeChanged = "TreeChanged";
inline constexpr std::string_view InsertedSectionsKey = "InsertedSectionsKey";
inline constexpr std::string_view UpdatedSectionsKey = "UpdatedSectionsKey";
inline constexpr std::string_view DeletedSectionsKey = "DeletedSectionsKey";

// The payload of "TreeChanged": the three sets under their keys, each
// present, possibly empty.
using TreeChangedSections = std::map<std::string, SectionSet, std::less<>>;

// A condition on sections; an empty function selects every section.
using SectionPredicate = std::function<bool(const Section&)>;

class Tree {
public:
    // A tree of the text's lines (an empty text gives one empty note, none
    // no section) whose committed undo steps start with the history; the
    // text is the committed text.
    Tree(std::vector<TextContentPatchPtr> patchHistory, std::optional<std::u16string_view> textContent);
    // A tree without sections.
    Tree() : Tree({}, std::nullopt) {}
    explicit Tree(std::u16string_view textContent) : Tree({}, textContent) {}
    // A text's lines parsed into detached sections, on any thread, for a
    // tree to take in on the main thread: a long file is parsed while the
    // window goes on answering.
    struct ParsedText {
        SectionRef<RootSection> root;
        std::size_t lineCount = 0;
        // A long text's lines indexed with the parse, so that the main
        // thread neither indexes them nor searches them directly later.
        struct IndexedLines {
            LineIndex lines{nullptr};
            GramIndex grams{lines};
        };
        std::unique_ptr<IndexedLines> indexed;
    };
    static ParsedText parse(std::optional<std::u16string_view> textContent);
    // The parse of a document opened for editing: a long text's lines are
    // also indexed for repeats, so that its first ends of editing cost what
    // they change. Made where a long file is read, away from the main thread.
    static ParsedText parseForEditing(std::optional<std::u16string_view> textContent);
    // The tree of Tree({}, text) for the parse of that text.
    explicit Tree(ParsedText parsed);
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // --- Structure ---------------------------------------------------------

    RootSection* rootSection() const { return rootSection_.get(); }
    Section* firstSection() const { return rootSection_->firstChild(); }
    Section* lastSection() const;
    // Every section in document order, the root excluded.
    SectionEnumerator enumeratorOfSubtreeSections() const { return rootSection_->descendants(); }
    Section* valueInSectionsWithID(std::string_view uniqueID) const;

    void addSubtreeSectionsObject(SectionPtr section) { rootSection_->insertSubtreeSectionBefore(std::move(section), nullptr); }
    void insertSubtreeSectionBefore(SectionPtr section, Section* next) {
        rootSection_->insertSubtreeSectionBefore(std::move(section), next);
    }
    void insertSubtreeSectionAfter(SectionPtr section, Section* previous) {
        rootSection_->insertSubtreeSectionAfter(std::move(section), previous);
    }
    SectionPtr removeSubtreeSectionsObject(Section* section, bool includeChildren) {
        return rootSection_->removeSubtreeSection(section, includeChildren);
    }

    // --- Text --------------------------------------------------------------

    // Every written line in document order, built anew: a copy kept between
    // calls would double the memory of a large document.
    std::u16string textContent() const { return writtenText(); }
    // The same text in UTF-8, made a line at a time with no UTF-16 copy of
    // the whole: what a save writes.
    std::string textContentInUTF8() const;
    // The text as it is now is marked; the edits since lead from it to the
    // text then, for a save that has the marked text (nullopt without a mark,
    // or once every line was replaced).
    void markText() { textSinceMark_.mark(); }
    std::optional<std::vector<TextEdit>> textEditsSinceMark() const;
    // Replaces every section by the lines of the text (none for nullopt).
    void setTextContent(std::optional<std::u16string_view> text);
    void setParsedText(ParsedText parsed);
    // What every constructor does once the lines are in.
    void finishConstruction();
    // Where the line starts in the document text; the line is in this tree.
    std::size_t textOffsetOfLine(const Section& line) const { return lineIndex_.offsetOf(&line); }
    std::size_t lineCount() const { return lineIndex_.lineCount(); }
    // The line's place among the tree's lines in document order, from 0;
    // nullopt for a section that is not one of them.
    std::optional<std::size_t> lineNumberOf(const Section& line) const {
        if (line.tree() != this || !lineIndex_.contains(&line)) return std::nullopt;
        return lineIndex_.numberOf(&line);
    }
    // The line holding the offset of the document text; nullptr at or past its end.
    Section* lineAtTextOffset(std::size_t offset) const { return lineIndex_.lineAt(offset, nullptr); }
    // An edit of the document text, applied by parsing anew the lines it touches.
    void replaceTextContentCharactersInRange(platform::Range range, std::u16string_view string) {
        rootSection_->replaceSubtreeCharactersInRange(range, string);
    }

    // --- Undo --------------------------------------------------------------

    TreeUndoManager* undoManager() const { return undoManager_.get(); }
    // Closes the open undo step with the patches from the committed text to
    // the current text, named when a name is given and the text changed. A
    // step without change stays undoable and changes nothing. Nothing
    // happens when no step is open.
    void commitCurrentPatch(std::optional<std::u16string> actionName);
    // Applies the patches to the document text, each edit re-parsing the
    // lines it touches, then commits. Patches that cannot be placed are
    // skipped and flagged false.
    textdiff::PatchApplication applyPatch(const std::vector<textdiff::Patch>& patches,
                                          std::optional<std::u16string> actionName);
    // The steps that recorded a change, oldest first, after the history
    // given at creation.
    const std::vector<TextContentPatchPtr>& commitedTextContentPatches() const { return commitedTextContentPatches_; }

    // --- Change batches ----------------------------------------------------

    void beginChangingSections();
    void endChangingSections();
    // Whether a batch is open: the delegate, asked to save at the end of a
    // nested batch, then sees the text half-edited (an edit's old lines out,
    // its new lines not yet in).
    bool isChangingSections() const { return changingSections_ > 0; }
    void sectionUpdated(Section* section) { sectionUpdated(section, platform::Range{platform::kNotFound, 0}, {}); }
    void sectionUpdated(Section* section, platform::Range range, std::u16string_view string);
    TreeDelegate* delegate() const { return delegate_; }
    // Not owned.
    void setDelegate(TreeDelegate* delegate) { delegate_ = delegate; }
    // No save is asked for until the next outermost batch has ended, that
    // batch's nested ends included.
    void setSkipSave(bool skipSave) { skipSave_ = skipSave; }

    // --- Tags --------------------------------------------------------------

    // The distinct tag names, sorted.
    std::vector<std::u16string> allTagNames() const;
    // The distinct written forms of tags with a non-empty value, sorted.
    std::vector<std::u16string> sectionTags() const;
    // "@name(piece)" for each comma-separated piece of each value, distinct, sorted.
    std::vector<std::u16string> tagsAndOneValueArray() const;

    // --- Search ------------------------------------------------------------

    Section* firstSubtreeSectionMatchingPredicate(const SectionPredicate& predicate) const;
    std::vector<SectionPtr> subtreeSectionsMatchingPredicate(const SectionPredicate& predicate) const {
        return subtreeSectionsMatchingPredicate(predicate, false, false);
    }
    // The matches in document order, each preceded by its ancestors not yet
    // listed (outermost first) and/or followed by its descendants. An
    // exception from the predicate is logged and gives an empty result.
    std::vector<SectionPtr> subtreeSectionsMatchingPredicate(const SectionPredicate& predicate, bool includeAncestors,
                                                             bool includeDescendants) const;

    // --- Badge -------------------------------------------------------------

    // Sets the app-icon badge to the number of tasks not tagged done (0 when
    // the setting is off). The count is kept up to date with every change
    // while the badge is on, so this costs nothing per line.
    void updateIconBadgeNumberCount();

    // --- Tracked locations -------------------------------------------------

    void addTrackedLocation(std::shared_ptr<TrackedLocation> location);
    void removeTrackedLocation(TrackedLocation* location);
    // The locations filed under the section's id, in registration order.
    std::vector<std::shared_ptr<TrackedLocation>> trackedLocationsFor(const Section* section) const;

private:
    friend class Section;
    friend class RootSection;
    friend class NodewickSection;
    friend class TreeInternalsForTests;

    // The lines in document order, kept by the root and by these.
    void linesInserted(Section* previous, const std::vector<Section*>& lines);
    void linesWillBeRemoved(const std::vector<Section*>& lines, Section* following);
    // Before a line of the tree changes in place.
    void lineWillChange(Section* line);

    // Registration, reached through Section::setTree.
    void setSectionForID(Section* section);
    void removeSectionForID(Section* section);
    bool hasTrackedLocations() const { return !trackedLocations_.empty(); }
    void recountOpenTask(Section* section);
    void openUndoStep();
    // The document text, built anew; and whether it equals a text.
    std::u16string writtenText() const;
    bool hasText(std::u16string_view text) const;
    // Makes the document text equal to the text, which differs from it in
    // a few lines at most.
    void takeTextContent(const std::u16string& text);
    // The undo and redo action of a step.
    void undoPatch(const TextContentPatch& step);

    std::unique_ptr<TreeUndoManager> undoManager_;
    SectionRef<RootSection> rootSection_;
    std::uint64_t changingSections_ = 0;
    SectionSet insertedSections_, updatedSections_, deletedSections_;
    // A tree being made has no observers yet: the lines it is made with are
    // registered without being listed as inserted for its TreeChanged.
    bool listsChanges_ = false;
    // Made on first use, then kept in step: the tracked locations reach
    // their sections by link.
    const SectionsByID& sectionsByID() const;
    mutable std::optional<SectionsByID> uniqueIDsToSections_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<TrackedLocation>>> trackedLocations_;
    TreeDelegate* delegate_ = nullptr;
    TextContentPatchPtr uncommitedTextContentPatch_;
    std::vector<TextContentPatchPtr> commitedTextContentPatches_;
    bool skipSave_ = false;
    // Tasks not tagged done, kept while the badge is on; nullopt otherwise.
    std::optional<std::int64_t> openTaskCount_;
    platform::ObserverToken willUndoToken_, willRedoToken_;
    LineIndex lineIndex_{this};
    GramIndex grams_{lineIndex_};
    // Read by const lookups, which keep what they parse.
    mutable LineTags lineTags_;
    CommittedText committedText_;
    TextSinceMark textSinceMark_;
};

}  // namespace model
