/*
 * Holds a document as a tree of sections and keeps what is derived from it in step: the line and
 * gram indexes, the committed text, the edits since a mark, the sections by id and the count of
 * open tasks. Changes run inside nested batches. When the outermost one ends, an undo step is
 * opened if none is, and the sets of changed sections are posted. commitCurrentPatch later turns
 * that step into patches against the committed text. Undo applies them reversed through the same
 * editing path. Searches and whole-text reads go through the line index.
 */
#include "model/tree.hpp"

#include <algorithm>
#include <cassert>
#include <set>

#include "model/change_batch.hpp"
#include "model/commit_patches.hpp"
#include "model/icon_badge.hpp"
#include "model/line_index.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/undo_manager.hpp"

namespace model {

Tree::Tree(std::vector<TextContentPatchPtr> patchHistory, std::optional<std::u16string_view> textContent)
    : commitedTextContentPatches_(std::move(patchHistory)) {
    lineIndex_.setGramIndex(&grams_);
    // No undo manager yet, so parsing the text opens no undo step.
    setTextContent(textContent);
    finishConstruction();
}

Tree::ParsedText Tree::parse(std::optional<std::u16string_view> textContent) {
    ParsedText parsed;
    parsed.root = Section::rootSectionFromString(textContent, &parsed.lineCount);
    return parsed;
}

// Uses no state of a tree. A text of at least kIndexedWithTheParse units gets its line and gram
// indexes here, so setParsedText only has to take them over. For a shorter text, or none,
// `indexed` stays empty and the tree indexes the lines itself.
Tree::ParsedText Tree::parseForEditing(std::optional<std::u16string_view> textContent) {
    ParsedText parsed = parse(textContent);
    if (textContent && textContent->size() >= GramIndex::kIndexedWithTheParse) {
        parsed.indexed = std::make_unique<ParsedText::IndexedLines>();
        parsed.indexed->lines.insertAll(parsed.root->descendants(), parsed.lineCount);
        parsed.indexed->grams.indexEveryBlock();
    }
    return parsed;
}

Tree::Tree(ParsedText parsed) {
    lineIndex_.setGramIndex(&grams_);
    setParsedText(std::move(parsed));
    finishConstruction();
}

void Tree::finishConstruction() {
    // Set only now, so the lines of the first text are not listed as inserted.
    listsChanges_ = true;
    committedText_.commit();
    // Made after the text is in: a batch that ends without an undo manager opens no step, so the
    // first text cannot be undone.
    undoManager_ = std::make_unique<TreeUndoManager>();
    // A pending step (typing, say) closes before an undo or redo runs.
    auto commitPending = [this](const platform::Notification&) { commitCurrentPatch(std::nullopt); };
    const platform::UndoManager* manager = undoManager_.get();
    auto& center = platform::NotificationCenter::defaultCenter();
    willUndoToken_ = center.observe(std::string(platform::NSUndoManagerWillUndoChangeNotification), manager, commitPending);
    willRedoToken_ = center.observe(std::string(platform::NSUndoManagerWillRedoChangeNotification), manager, commitPending);
}

Tree::~Tree() {
    // Sections and locations that others still hold outlive the tree: they leave it first.
    lineIndex_.clear();
    if (rootSection_) rootSection_->tree_ = nullptr;
    // A location left pointing at this tree would call into it on the next setSectionID, say.
    for (auto& [id, locations] : trackedLocations_)
        for (auto& location : locations) location->tree_ = nullptr;
}

Section* Tree::lastSection() const {
    // The check for a first child keeps the root from being returned as a line when the document
    // is empty.
    return rootSection_->firstChild() ? rootSection_->leftmostDescendantOrSelf() : nullptr;
}

// Accepts one spelling for each number: "n42" and "n0" are read, "n042" is not. The limit of 21 is
// the "n" and the twenty digits a 64-bit number can have.
Section* Tree::valueInSectionsWithID(std::string_view uniqueID) const {
    // "n" and the decimal number, as uniqueID writes it.
    if (uniqueID.size() < 2 || uniqueID.size() > 21 || uniqueID[0] != 'n' || (uniqueID[1] == '0' && uniqueID.size() > 2))
        return nullptr;
    std::uint64_t serial = 0;
    for (char c : uniqueID.substr(1)) {
        // Keeps the next step from overflowing: a serial that passes is at most
        // 1844674407370955160, and ten times that plus 9 still fits in 64 bits.
        if (c < '0' || c > '9' || serial > (UINT64_MAX - 9) / 10) return nullptr;
        serial = serial * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return sectionsByID().find(serial);
}

// Built on the first lookup and kept from then on. setSectionForID and removeSectionForID update
// it once it exists and leave it alone before that.
const SectionsByID& Tree::sectionsByID() const {
    if (uniqueIDsToSections_) return *uniqueIDsToSections_;
    SectionsByID& byID = uniqueIDsToSections_.emplace();
    std::uint64_t first = rootSection_->serial(), last = first;
    std::size_t count = 0;
    // A first walk finds the range of serials and their count, so that room is reserved before the
    // second walk inserts. Both take in the root, which can therefore be found by its id too.
    for (const Section* section : rootSection_->descendantsWithSelf()) {
        first = std::min(first, section->serial());
        last = std::max(last, section->serial());
        ++count;
    }
    byID.reserveRun(first, last, count);
    for (Section* section : rootSection_->descendantsWithSelf()) byID.insert(section);
    return byID;
}

// --- Text ------------------------------------------------------------------

std::u16string Tree::writtenText() const {
    std::u16string text;
    text.reserve(lineIndex_.length());
    for (const auto& block : lineIndex_.blocks())
        for (const LineIndexBlock::Entry& entry : block->entries) entry.line->writeSelfToString(text, true);
    return text;
}

std::string Tree::textContentInUTF8() const {
    // A byte a unit while ASCII; room for a few wider characters besides.
    std::string text;
    text.reserve(lineIndex_.length() + lineIndex_.length() / 16);
    for (const auto& block : lineIndex_.blocks())
        for (const LineIndexBlock::Entry& entry : block->entries) entry.line->writeSelfInUTF8(text);
    return text;
}

std::optional<std::vector<TextEdit>> Tree::textEditsSinceMark() const {
    // No value means that the marked text cannot be brought up to date by edits. An empty list
    // means that nothing has changed.
    if (!textSinceMark_.marked()) return std::nullopt;
    return textSinceMark_.edits(lineIndex_);
}

bool Tree::hasText(std::u16string_view text) const {
    // Equal lengths also keep `at` within the text in the loop below, since the index's length is
    // that of the written lines together.
    if (text.size() != lineIndex_.length()) return false;
    std::u16string line;
    std::size_t at = 0;
    for (const auto& block : lineIndex_.blocks())
        for (const LineIndexBlock::Entry& entry : block->entries) {
            // One buffer serves all lines, so the whole text is never built just to be compared.
            line.clear();
            entry.line->writeSelfToString(line, true);
            if (text.compare(at, line.size(), line) != 0) return false;
            at += line.size();
        }
    return true;
}

void Tree::setTextContent(std::optional<std::u16string_view> text) {
    // Holds the removal of the old lines and the arrival of the new ones together, so that
    // observers hear of them in one post.
    ChangeBatch batch(this);
    // Every line goes: the committed text is kept whole until the commit.
    committedText_.replaceAll(CommitPatches(lineIndex_, committedText_, grams_).committedText());
    // There is no root yet when the constructor makes this call.
    if (rootSection_) {
        lineIndex_.clear();
        rootSection_->moveRegistration(this, nullptr);
        rootSection_->tree_ = nullptr;
    }
    setParsedText(parse(text));
}

void Tree::setParsedText(ParsedText parsed) {
    ChangeBatch batch(this);
    // None of the new lines stands in for a piece of the marked text, so edits can no longer lead
    // from it.
    textSinceMark_.forget();
    rootSection_ = std::move(parsed.root);
    // The parse made the lines in document order, then the root.
    if (Section* first = rootSection_->firstChild(); first && uniqueIDsToSections_)
        uniqueIDsToSections_->reserveRun(first->serial(), rootSection_->serial(), parsed.lineCount + 1);
    // One more than the lines, for the root, which is registered like them.
    if (listsChanges_) insertedSections_.reserve(insertedSections_.size() + parsed.lineCount + 1);
    rootSection_->tree_ = this;
    rootSection_->moveRegistration(nullptr, this);
    if (parsed.indexed) {
        // The lines were indexed with the parse, so they are not walked again here.
        lineIndex_.takeLines(parsed.indexed->lines);
        grams_.takeColumns(parsed.indexed->grams);
    } else {
        lineIndex_.insertAll(rootSection_->descendants(), parsed.lineCount);
    }
}

// Called once the lines are in the tree. The index, the committed text and the mark each have to
// hear of them, or their later answers would no longer fit the document.
void Tree::linesInserted(Section* previous, const std::vector<Section*>& lines) {
    lineIndex_.insertAfter(previous, lines);
    committedText_.linesInserted(lines);
    textSinceMark_.linesInserted(lines);
}

void Tree::linesWillBeRemoved(const std::vector<Section*>& lines, Section* following) {
    // Below this, front() needs at least one line.
    if (lines.empty()) return;
    // Both records are told while the lines are still in the index, which drops them last.
    committedText_.linesWillBeRemoved(lines, following);
    textSinceMark_.linesWillBeRemoved(lines, following);
    // Removal goes by the first line and a count, so the lines have to be consecutive and in
    // document order.
    lineIndex_.remove(lines.front(), lines.size());
}

void Tree::lineWillChange(Section* line) {
    // A section outside this tree, or not yet in the index, is no part of the text, so there is
    // nothing to record. The root is not indexed either.
    if (line->tree() != this || !lineIndex_.contains(line)) return;
    committedText_.lineWillChange(*line);
    textSinceMark_.lineWillChange(*line);
}

// --- Undo --------------------------------------------------------------------

void Tree::openUndoStep() {
    // The patch starts empty. The undo action shares it, so the patches that commitCurrentPatch
    // fills in later are those it will reverse.
    uncommitedTextContentPatch_ = std::make_shared<TextContentPatch>();
    // This group stays open across batches until commitCurrentPatch ends it, so the two calls have
    // to stay paired.
    undoManager_->beginUndoGrouping();
    undoManager_->registerUndo(this, [this, step = uncommitedTextContentPatch_] { undoPatch(*step); });
}

void Tree::commitCurrentPatch(std::optional<std::u16string> actionName) {
    if (!uncommitedTextContentPatch_) return;
    // Cleared first, so that a commit made from within this one finds no step and returns, and the
    // next batch opens a new one.
    const TextContentPatchPtr step = std::exchange(uncommitedTextContentPatch_, nullptr);
    const textdiff::DiffMatchPatch dmp;
    // The patches are taken from a window of the text where that can be done, and otherwise from a
    // comparison of the whole texts.
    CommitPatches patches(lineIndex_, committedText_, grams_);
    if (auto fromWindow = patches.fromWindow(dmp))
        step->patches = std::move(*fromWindow);
    else
        step->patches = patches.fromWholeTexts(dmp);
    // A step whose edits cancelled out adds nothing to the history, but its undo group still has
    // to be closed below.
    if (!step->patches.empty()) {
        commitedTextContentPatches_.push_back(step);
        if (actionName) undoManager_->setActionName(std::move(*actionName));
    }
    undoManager_->endUndoGrouping();
    // Must come after the patches are made, since they are worked out against the old committed
    // text.
    committedText_.commit();
}

textdiff::PatchApplication Tree::applyPatch(const std::vector<textdiff::Patch>& patches,
                                            std::optional<std::u16string> actionName) {
    textdiff::PatchApplication result;
    {
        // The inner scope ends this batch before the commit. The undo step is opened when the
        // outermost batch ends, so a commit made inside it could find none.
        ChangeBatch batch(this);
        // Not the cached text: every reported edit clears it.
        const std::u16string text = writtenText();
        result = textdiff::DiffMatchPatch().patch_apply(
            patches, text, [this](std::size_t location, std::size_t length, const std::u16string& replacement) {
                replaceTextContentCharactersInRange(
                    {static_cast<std::int64_t>(location), static_cast<std::int64_t>(length)}, replacement);
            });
        // Still inside the batch, so any repair of the lines belongs to the same undo step as the
        // patches.
        takeTextContent(result.text);
    }
    commitCurrentPatch(std::move(actionName));
    return result;
}

void Tree::takeTextContent(const std::u16string& text) {
    // A line written otherwise than the edits left it ("-  @done" is
    // written "- @done") moves the later edits of a patch off their places.
    // The lines that differ from the patched text are then read from it.
    if (hasText(text)) return;
    const std::u16string current = writtenText();
    // The common start and end are left out of the replacement. With "ab\ncd\n" in the tree and
    // "ab\nxd\n" wanted, the prefix is 3 and the suffix 2, so the one unit at 3 is replaced by
    // "x".
    const std::size_t prefix = static_cast<std::size_t>(
        std::mismatch(current.begin(), current.end(), text.begin(), text.end()).first - current.begin());
    std::size_t suffix = 0;
    // The bounds keep the suffix from overlapping the prefix. From "aa" to "aaa" the prefix is 2
    // and the suffix 0, which inserts one "a" at 2.
    while (suffix < current.size() - prefix && suffix < text.size() - prefix &&
           current[current.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    rootSection_->replaceSubtreeCharactersInRange(
        {static_cast<std::int64_t>(prefix), static_cast<std::int64_t>(current.size() - prefix - suffix)},
        std::u16string_view(text).substr(prefix, text.size() - prefix - suffix));
    if (hasText(text)) return;
    // Reading normalised a line again: such lines are taken as they stand.
    std::size_t start = 0;
    // Walks the sections and the lines of the text side by side, so it relies on both having the
    // same lines in the same order.
    for (Section* section = firstSection(); section && start < text.size(); section = section->treeOrderNext()) {
        const std::size_t end = text.find(u'\n', start);
        // The piece includes its line feed. A last line without one runs to the end of the text.
        const std::u16string_view line = std::u16string_view(text).substr(start, end == std::u16string::npos ? end : end + 1 - start);
        if (section->selfString() != line) section->keepWrittenLine(line);
        start = end == std::u16string::npos ? text.size() : end + 1;
    }
}

void Tree::undoPatch(const TextContentPatch& step) {
    // Each patch's place counts the edits of the patches before it, so the
    // reversed patches go last first: each then finds the text it expects
    // where it expects it.
    std::vector<textdiff::Patch> reversed;
    reversed.reserve(step.patches.size());
    for (auto patch = step.patches.rbegin(); patch != step.patches.rend(); ++patch) reversed.push_back(patch->reverse());
    // The reversal is an edit like any other, committed as a step of its own.
    applyPatch(reversed, std::nullopt);
}

// --- Change batches ------------------------------------------------------------

void Tree::beginChangingSections() {
    ++changingSections_;
}

// Batches nest, and the counter tells which one is outermost. Only its end opens the undo step,
// posts the changes and updates the badge. The delegate is asked to save at the end of inner
// batches too, unless skipSave_ is set.
void Tree::endChangingSections() {
    assert(changingSections_ > 0);
    --changingSections_;
    if (changingSections_ == 0) {
        // A step that is still open is kept, so several batches can add up to one undo step until
        // the commit.
        if (!uncommitedTextContentPatch_ && undoManager_) openUndoStep();
        // The sets are handed over before the post, so that a batch made by an
        // observer starts afresh.
        TreeChangedSections sections;
        sections.emplace(InsertedSectionsKey, std::exchange(insertedSections_, {}));
        sections.emplace(UpdatedSectionsKey, std::exchange(updatedSections_, {}));
        sections.emplace(DeletedSectionsKey, std::exchange(deletedSections_, {}));
        platform::NotificationCenter::defaultCenter().post(TreeChanged, this, {}, std::move(sections));
        updateIconBadgeNumberCount();
    }
    if (!delegate_) return;
    if (skipSave_) {
        // The flag holds through the inner batches and is dropped with the outermost one.
        if (changingSections_ == 0) skipSave_ = false;
        return;
    }
    delegate_->saveToDisk();
    // The delegate is tested again because saving to disk may have led to its being unset.
    if (delegate_ && delegate_->windowMode() == NewCloudWindowMode) delegate_->saveToCloud();
}

void Tree::sectionUpdated(Section* section, platform::Range, std::u16string_view) {
    ChangeBatch batch(this);
    // A section that is not in this tree has no entry to refresh.
    if (section->tree() == this) lineIndex_.lineChanged(section);
    // Observers get a section as updated only if it was neither inserted nor deleted in the same
    // batch.
    if (!deletedSections_.contains(section) && !insertedSections_.contains(section))
        updatedSections_.insert(section->shared_from_this());
    if (section->tree() == this) recountOpenTask(section);
}

void Tree::setSectionForID(Section* section) {
    ChangeBatch batch(this);
    if (uniqueIDsToSections_) uniqueIDsToSections_->insert(section);
    if (listsChanges_) {
        insertedSections_.insert(section->shared_from_this());
        // The section is now listed as inserted, which covers its earlier updates.
        updatedSections_.erase(section);
    }
    // The section remembers whether it was counted, so that a later change or removal takes off
    // just what was added here. While there is no count, the flag is left alone.
    if (openTaskCount_) {
        section->countedAsOpenTask_ = section->isOpenTask();
        *openTaskCount_ += section->countedAsOpenTask_;
    }
}

void Tree::removeSectionForID(Section* section) {
    ChangeBatch batch(this);
    // The set holds a shared pointer, so observers can still read the section after the tree has
    // dropped it.
    deletedSections_.insert(section->shared_from_this());
    updatedSections_.erase(section);
    insertedSections_.erase(section);
    if (uniqueIDsToSections_) uniqueIDsToSections_->erase(section);
    lineTags_.forget(*section);
    if (openTaskCount_) {
        *openTaskCount_ -= section->countedAsOpenTask_;
        // Cleared so that the section is not taken off the count a second time.
        section->countedAsOpenTask_ = false;
    }
}

void Tree::recountOpenTask(Section* section) {
    if (!openTaskCount_) return;
    // The difference from the remembered flag is added: a task that was counted and is now done
    // adds 0 - 1, one that stays open adds 0.
    const bool open = section->isOpenTask();
    *openTaskCount_ += static_cast<std::int64_t>(open) - static_cast<std::int64_t>(section->countedAsOpenTask_);
    section->countedAsOpenTask_ = open;
}

// --- Tags --------------------------------------------------------------------

namespace {

// A set is already free of duplicates and in order, by UTF-16 unit, so copying it out is enough.
std::vector<std::u16string> sorted(std::set<std::u16string> distinct) {
    return std::vector<std::u16string>(distinct.begin(), distinct.end());
}

}  // namespace

std::vector<std::u16string> Tree::allTagNames() const {
    std::set<std::u16string> names;
    for (const Section* section : enumeratorOfSubtreeSections())
        for (const Tag& tag : lineTags_.of(*section)) names.insert(tag.name());
    return sorted(std::move(names));
}

std::vector<std::u16string> Tree::sectionTags() const {
    // Holds whole tags as written, so one name with two values gives two entries. Tags with no
    // value or an empty one are left out.
    std::set<std::u16string> written;
    for (const Section* section : enumeratorOfSubtreeSections())
        for (const Tag& tag : lineTags_.of(*section))
            if (tag.value() && !tag.value()->empty()) written.insert(tag.description());
    return sorted(std::move(written));
}

// Splits values at their commas into one entry each: "@due(a,b)" gives "@due(a)" and "@due(b)".
std::vector<std::u16string> Tree::tagsAndOneValueArray() const {
    std::set<std::u16string> entries;
    for (const std::u16string& written : sectionTags()) {
        // "@name(value)": the name part cannot hold "(", the value cannot hold ")".
        const std::size_t open = written.find(u'(');
        const std::u16string name = written.substr(0, open);
        // There is a "(" to skip, because sectionTags lists only tags with a value.
        std::u16string_view value = std::u16string_view(written).substr(open + 1);
        value = value.substr(0, value.find(u')'));
        std::size_t skip = 0;
        // Only the start of the whole value is trimmed: "@tag( a, b)" gives "@tag(a)" and "@tag(
        // b)", the second with its space.
        while (skip < value.size() && (platform::isWhitespace(value[skip]) || value[skip] == u'\u0085' || value[skip] == u'\v'))
            ++skip;
        value.remove_prefix(skip);
        // A value without a comma makes one entry. One that ends in a comma adds a last entry with
        // nothing between the brackets.
        for (std::size_t start = 0;;) {
            const std::size_t comma = value.find(u',', start);
            const std::u16string_view piece = value.substr(start, comma == std::u16string_view::npos ? comma : comma - start);
            entries.insert(name + u"(" + std::u16string(piece) + u")");
            if (comma == std::u16string_view::npos) break;
            start = comma + 1;
        }
    }
    return sorted(std::move(entries));
}

// --- Search --------------------------------------------------------------------

Section* Tree::firstSubtreeSectionMatchingPredicate(const SectionPredicate& predicate) const {
    // An empty predicate matches, so the first section is then the answer.
    for (Section* section : enumeratorOfSubtreeSections())
        if (!predicate || predicate(*section)) return section;
    return nullptr;
}

namespace {

// The innermost section that is one or an ancestor of each: levels grow down
// every chain of parents, so the deeper one climbs until they meet.
const Section* commonAncestor(const Section* a, const Section* b) {
    // Both sections have to be in one tree, or a climb would run past its root. At equal levels
    // both climb; from levels 3 and 1, the first climbs alone until it is no deeper than the
    // second.
    while (a != b) {
        const std::int64_t levelA = a->level(), levelB = b->level();
        if (levelA >= levelB) a = a->parent();
        if (levelB >= levelA) b = b->parent();
    }
    return a;
}

}  // namespace

// Lists matches in document order, with no section twice. An empty predicate matches every line.
// When the predicate throws, the error is logged and the result is empty, not the part found so
// far.
std::vector<SectionPtr> Tree::subtreeSectionsMatchingPredicate(const SectionPredicate& predicate, bool includeAncestors,
                                                               bool includeDescendants) const {
    std::vector<SectionPtr> result;
    // Sections are listed in document order, each after its ancestors, so a
    // match's ancestors already listed are those it shares with the last one
    // listed.
    const Section* lastListed = nullptr;
    std::vector<Section*> unlisted;
    // The lines are reached through the line index: its entries lie side by
    // side, where a walk along the tree's links waits on each line for the
    // next. A match's descendants are the lines that follow it.
    std::size_t descendantsToSkip = 0;
    try {
        for (const auto& block : lineIndex_.blocks())
            for (const LineIndex::Block::Entry& entry : block->entries) {
                Section* section = entry.line;
                // These lines were listed as descendants of a match, so they are passed over
                // without asking the predicate.
                if (descendantsToSkip > 0) {
                    --descendantsToSkip;
                    continue;
                }
                if (predicate && !predicate(*section)) continue;
                if (includeAncestors) {
                    // For two matching tasks of one project, the second one's shared ancestor is
                    // the project, so the project is not listed again.
                    const Section* shared = lastListed ? commonAncestor(section->parent(), lastListed) : nullptr;
                    unlisted.clear();
                    // The climb collects the nearest ancestor first, so the list is read backwards
                    // to put the outer ones before the inner.
                    for (Section* a = section->parent(); a && !a->isRoot() && a != shared; a = a->parent()) unlisted.push_back(a);
                    for (auto a = unlisted.rbegin(); a != unlisted.rend(); ++a) result.push_back((*a)->shared_from_this());
                }
                result.push_back(section->shared_from_this());
                lastListed = section;
                if (includeDescendants) {
                    const std::size_t before = result.size();
                    for (Section* descendant : section->descendants()) result.push_back(descendant->shared_from_this());
                    // Counting what was added tells how many of the next index entries to pass
                    // over. This rests on the index and descendants() having the same order.
                    descendantsToSkip = result.size() - before;
                }
            }
    } catch (const std::exception& exception) {
        platform::systemLog(platform::u16(exception.what()));
        return {};
    } catch (...) {
        platform::systemLog(u"unknown exception while evaluating a predicate");
        return {};
    }
    return result;
}

// --- Badge -------------------------------------------------------------------

void Tree::updateIconBadgeNumberCount() {
    IconBadge* badge = platform::context().extension<IconBadge>();
    if (!badge) return;
    if (!badge->iconBadgeNumberEnabled()) {
        // With the badge off, the count is dropped and edits no longer keep it up.
        openTaskCount_.reset();
        badge->setApplicationIconBadgeNumber(0);
        return;
    }
    // Counts every section once, when the badge is first used or used again. After that, the
    // registration and update hooks keep the number right.
    if (!openTaskCount_) {
        std::int64_t count = 0;
        for (Section* section : enumeratorOfSubtreeSections()) {
            section->countedAsOpenTask_ = section->isOpenTask();
            count += section->countedAsOpenTask_;
        }
        openTaskCount_ = count;
    }
    badge->setApplicationIconBadgeNumber(*openTaskCount_);
}

// --- Tracked locations -----------------------------------------------------------

void Tree::addTrackedLocation(std::shared_ptr<TrackedLocation> location) {
    // Also covers a location already in this tree, which would otherwise be filed twice.
    if (location->tree_) location->tree_->removeTrackedLocation(location.get());
    location->tree_ = this;
    // Filed under the id it has now, so the id may change only while the location is out of the
    // map.
    trackedLocations_[location->sectionID()].push_back(std::move(location));
}

void Tree::removeTrackedLocation(TrackedLocation* location) {
    // A location of another tree, or of none, is left as it is.
    if (location->tree_ != this) return;
    auto filed = trackedLocations_.find(location->sectionID());
    if (filed != trackedLocations_.end()) {
        auto& locations = filed->second;
        // The caller has to hold a reference of its own: this may drop the tree's, and the
        // location is still written to below.
        locations.erase(std::remove_if(locations.begin(), locations.end(),
                                       [location](const auto& held) { return held.get() == location; }),
                        locations.end());
        // No empty list stays behind for an id without locations.
        if (locations.empty()) trackedLocations_.erase(filed);
    }
    location->tree_ = nullptr;
}

// Returns a copy of the list, so a caller can add or remove locations while going through it. A
// section with none gives an empty list.
std::vector<std::shared_ptr<TrackedLocation>> Tree::trackedLocationsFor(const Section* section) const {
    auto filed = trackedLocations_.find(section->uniqueID());
    return filed == trackedLocations_.end() ? std::vector<std::shared_ptr<TrackedLocation>>{} : filed->second;
}

}  // namespace model
