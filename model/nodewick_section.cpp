#include "model/nodewick_section.hpp"

#include "model/change_batch.hpp"
#include "model/query_parser.hpp"
#include "model/tag.hpp"
#include "model/tracked_location.hpp"
#include "model/tree.hpp"

namespace model {

using platform::kNotFound;
using platform::Range;

NodewickSection::NodewickSection(std::u16string_view line) { setSelfString(line); }

void NodewickSection::setSelfString(std::u16string_view string) {
    const std::u16string line = validateSectionString(string);
    ChangeBatch batch(tree());
    const std::size_t length = line.size();
    std::size_t tabs = 0;
    while (tabs < length && line[tabs] == u'\t') ++tabs;
    const Range run = Tag::parseTrailingTagsRangeInString(
        line, Range{static_cast<std::int64_t>(tabs), static_cast<std::int64_t>(length - tabs)});
    const bool hasRun = run.location != kNotFound;
    const std::u16string_view runText = hasRun ? std::u16string_view(line).substr(run.location) : std::u16string_view();
    clearTagsCache();

    const std::size_t afterTabs = length - tabs;
    const std::size_t rest = afterTabs - runText.size();
    SectionType type;
    std::u16string content;
    if (afterTabs >= 2 && line[tabs] == u'-' && line[tabs + 1] == u' ') {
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
        content = line.substr(tabs, rest - 1);
        content += runText;
    } else {
        type = SectionTypeNote;
        content = line.substr(tabs);
    }
    storeType(type);
    storeContent(std::move(content));
    clearSelfStringCache();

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
    const std::u16string& content = this->content();
    switch (type()) {
    case SectionTypeTask:
        string += u"- ";
        string += content;
        break;
    case SectionTypeProject: {
        const Range run = Tag::parseTrailingTagsRangeInString(content);
        if (run.location == kNotFound) {
            string += content;
            string += u':';
        } else if (run.location == 0 && !content.empty() && content[0] == u'@') {
            // ":@done" would read back as a note; ": @done" reads back as this project.
            string += u": ";
            string += content;
        } else {
            string.append(content, 0, run.location);
            string += u':';
            string.append(content, run.location);
        }
        break;
    }
    default: string += content; break;
    }
    string += u'\n';
}

void NodewickSection::setType(SectionType type) {
    const SectionType kept = type == SectionTypeProject || type == SectionTypeTask ? type : SectionTypeNote;
    if (kept != this->type()) Section::setType(kept);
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
