#include "model/nodewick_section.hpp"

#include "model/change_batch.hpp"
#include "model/query_parser.hpp"
#include "model/tag.hpp"
#include "model/tracked_location.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/unit_blocks.hpp"

namespace model {

// With the counts in front of it a line fills one of the allocator's 96-byte slots; a document
// has one per line.
static_assert(sizeof(SectionCounts) + sizeof(NodewickSection) <= 96, "a line no longer fits a 96-byte slot");

using platform::kNotFound;
using platform::Range;

NodewickSection::NodewickSection(std::u16string_view line) { setSelfString(line); }

NodewickSection::NodewickSection(ReadLine, std::u16string_view line) { readLine(line); }

void NodewickSection::setSelfString(std::u16string_view string) { readLine(validLine(string)); }

void NodewickSection::readLine(std::u16string_view line) {
    ChangeBatch batch(tree());
    willChangeLine();
    const std::size_t length = line.size();
    std::size_t tabs = 0;
    while (tabs < length && line[tabs] == u'\t') ++tabs;
    // The run of trailing tags decides the type only where the line holds a
    // colon or is a task whose text may be all tags; elsewhere it is part of
    // the content whatever it is, and most lines are not read for it.
    const bool task = length - tabs >= 2 && line[tabs] == u'-' && line[tabs + 1] == u' ';
    // A task whose text starts with a printable ASCII character other than "@" has text before any run.
    const char16_t afterDash = length - tabs > 2 ? line[tabs + 2] : u'\0';
    const bool plainTaskText = task && afterDash > u' ' && afterDash < 0x7F && afterDash != u'@';
    const bool runMatters =
        task ? !plainTaskText : platform::unit_blocks::findAnyOf(line.data(), tabs, length, u':', u':', u':') != length;
    const Range run = runMatters ? Tag::parseTrailingTagsRangeInString(
                                       line, Range{static_cast<std::int64_t>(tabs), static_cast<std::int64_t>(length - tabs)})
                                 : Range{kNotFound, 0};
    const bool hasRun = run.location != kNotFound;
    const std::u16string_view runText = hasRun ? line.substr(run.location) : std::u16string_view();
    clearTagsCache();

    const std::size_t afterTabs = length - tabs;
    const std::size_t rest = afterTabs - runText.size();
    SectionType type;
    std::u16string_view content;
    std::u16string joined;   // a project's text and tags, without the colon between
    if (task) {
        type = SectionTypeTask;
        if (rest > 2)
            content = line.substr(tabs + 2);
        else if (hasRun)
            content = runText.substr(1);   // without the blank before its first "@"
    } else if (rest == 0) {
        type = SectionTypeNote;
        content = runText;
    } else if (line[tabs + rest - 1] == u':') {
        type = SectionTypeProject;
        if (runText.empty()) {
            content = line.substr(tabs, rest - 1);
        } else {
            joined.reserve(afterTabs - 1);
            joined = line.substr(tabs, rest - 1);
            joined += runText;
            content = joined;
        }
    } else {
        type = SectionTypeNote;
        content = line.substr(tabs);
    }
    colonAt_ = type == SectionTypeProject ? static_cast<std::uint32_t>(rest - 1) : kNoColon;
    storeType(type);
    storeContent(content);

    const auto newLevel = static_cast<std::int64_t>(tabs);
    if (newLevel == level()) {
        if (tree()) tree()->sectionUpdated(this);
    } else if (tree()) {
        setLevel(newLevel, false);
    } else {
        storeLevel(newLevel);
    }
}

void NodewickSection::writeSelfToString(std::u16string& string, bool /*includeTags*/) const {
    string.append(static_cast<std::size_t>(level()), u'\t');
    switch (type()) {
    case SectionTypeTask:
        string += u"- ";
        storedContent().appendTo(string);
        break;
    case SectionTypeProject: writeProject(string); break;
    default: storedContent().appendTo(string); break;
    }
    string += u'\n';
}

void NodewickSection::writeSelfInUTF8(std::string& out) const {
    // A project whose content was set places its colon by what the line
    // reads back as: that is worked out on its UTF-16 line.
    if (type() == SectionTypeProject && colonAt_ == kNoColon) {
        std::u16string line;
        writeSelfToString(line, true);
        platform::appendUTF8(out, line);
        return;
    }
    out.append(static_cast<std::size_t>(level()), '\t');
    switch (type()) {
    case SectionTypeTask:
        out += "- ";
        storedContent().appendUTF8To(out, 0, contentLength());
        break;
    case SectionTypeProject:
        storedContent().appendUTF8To(out, 0, colonAt_);
        out += ':';
        storedContent().appendUTF8To(out, colonAt_, contentLength() - colonAt_);
        break;
    default: storedContent().appendUTF8To(out, 0, contentLength()); break;
    }
    out += '\n';
}

std::optional<std::string_view> NodewickSection::charactersAroundContent() const {
    switch (type()) {
    case SectionTypeTask: return "\t- \n";
    case SectionTypeProject:
        if (colonAt_ == contentLength()) return "\t:\n";
        return std::nullopt;
    default: return "\t\n";
    }
}

std::size_t NodewickSection::writtenLength() const {
    const std::size_t length = static_cast<std::size_t>(level()) + contentLength() + 1;
    switch (type()) {
    case SectionTypeTask: return length + 2;
    case SectionTypeProject: return colonAt_ != kNoColon ? length + 1 : Section::writtenLength();
    default: return length;
    }
}

namespace {

// Whether the line, written for a project at level 0, reads back as a
// project whose colon stands at content offset `colon`: the line's own
// trailing tag run must start right after that colon.
bool readsBackWithColonAt(std::u16string_view line, std::size_t colon) {
    if (line.starts_with(u"- ") || line.starts_with(u"\t")) return false;
    const Range run = Tag::parseTrailingTagsRangeInString(line);
    const std::size_t rest = run.location == kNotFound ? line.size() : static_cast<std::size_t>(run.location);
    return rest == colon + 1;
}

std::u16string withColonAt(std::u16string_view content, std::size_t colon) {
    std::u16string line;
    line.reserve(content.size() + 1);
    line.append(content.substr(0, colon));
    line += u':';
    line.append(content.substr(colon));
    return line;
}

}  // namespace

void NodewickSection::writeProject(std::u16string& string) const {
    if (colonAt_ != kNoColon) {
        // Read from a line: written back as it was.
        storedContent().appendTo(string, 0, colonAt_);
        string += u':';
        storedContent().appendTo(string, colonAt_, contentLength() - colonAt_);
        return;
    }
    const std::u16string content = this->content();
    // A content that starts as a task line does ("- " typed into a project's
    // row) reads back as that task whatever colon is added: written as it
    // stands, it keeps the characters the user typed and no colon of ours.
    if (content.starts_with(u"- ")) {
        string += content;
        return;
    }
    // Set content: the colon goes before the trailing tag run. Where that
    // would read back as other content ("@x(v)" as ": @x(v)"), it goes at
    // the first later place that reads back as this content: after a
    // valued tag, whose ")" followed by ":" ends no run.
    const Range run = Tag::parseTrailingTagsRangeInString(content);
    const std::size_t runStart = run.location == kNotFound ? content.size() : static_cast<std::size_t>(run.location);
    for (std::size_t colon = runStart; colon <= content.size(); ++colon) {
        std::u16string line = withColonAt(content, colon);
        if (readsBackWithColonAt(line, colon)) {
            string += line;
            return;
        }
    }
    // No place reads back exactly (a content of tags only, say): keep the
    // type and the tags.
    if (runStart == 0 && !content.empty() && content[0] == u'@') {
        // ":@done" would read back as a note; ": @done" reads back as this project.
        string += u": ";
        string += content;
    } else {
        string += withColonAt(content, runStart);
    }
}

void NodewickSection::keepWrittenLine(std::u16string_view line) {
    if (type() != SectionTypeTask || !line.ends_with(u'\n')) return;
    line.remove_suffix(1);
    const auto tabs = static_cast<std::size_t>(level());
    if (line.size() < tabs + 2 || line.find_first_not_of(u'\t') != tabs || line.substr(tabs, 2) != u"- ") return;
    const std::u16string_view content = line.substr(tabs + 2);
    if (content.find_first_of(u"\n\r\u2029") != std::u16string_view::npos) return;
    ChangeBatch batch(tree());
    willChangeLine();
    clearTagsCache();
    storeContent(content);
    noteSelfStringChanged();
}

void NodewickSection::setType(SectionType type) {
    const SectionType kept = type == SectionTypeProject || type == SectionTypeTask ? type : SectionTypeNote;
    if (kept == this->type()) return;
    ChangeBatch batch(tree());
    if (kept == SectionTypeProject) takeEndingColonAsOwn();
    Section::setType(kept);
}

void NodewickSection::takeEndingColonAsOwn() {
    const std::u16string content = this->content();
    const Range run = Tag::parseTrailingTagsRangeInString(content);
    const std::size_t end = run.location == kNotFound ? content.size() : static_cast<std::size_t>(run.location);
    if (end == 0 || content[end - 1] != u':') return;
    willChangeLine();
    std::u16string own = content;
    own.erase(end - 1, 1);
    clearTagsCache();
    storeContent(own);
    // Written where the user typed it.
    colonAt_ = static_cast<std::uint32_t>(end - 1);
}

void NodewickSection::setLevel(std::int64_t level, bool includeChildren) {
    const std::int64_t oldLevel = this->level();
    if (level == oldLevel) return;
    ChangeBatch batch(tree());
    noteSelfStringChanged();
    if (tree()) {
        // Offsets in or after the level tabs follow the text.
        for (const auto& location : tree()->trackedLocationsFor(this)) {
            const auto offset = static_cast<std::int64_t>(location->sectionOffset());
            if (offset >= oldLevel)
                location->setSectionOffset(static_cast<std::uint64_t>(offset + level - oldLevel));
            else if (level < oldLevel && offset > level)
                location->setSectionOffset(static_cast<std::uint64_t>(level));
        }
    }
    Section::setLevel(level, includeChildren);
}

std::optional<std::u16string> NodewickSection::typeAsString() const {
    switch (type()) {
    case SectionTypeProject: return u"project";
    case SectionTypeTask: return u"task";
    case SectionTypeNote: return u"note";
    default: return u"unknown";
    }
}

std::u16string NodewickSection::goToProjectSearchText() const {
    // Quoted so that any project text, double quotes included, reads back exactly.
    std::u16string query = u"project = " + QueryParser::quotedValue(content());
    for (const Section* a = parent(); a && !a->isRoot(); a = a->parent())
        if (a->type() == SectionTypeProject && !a->content().empty())
            query = u"project = " + QueryParser::quotedValue(a->content()) + u" and " + query;
    return query;
}

}  // namespace model
