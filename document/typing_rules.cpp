#include "document/typing_rules.hpp"

#include <algorithm>

#include "browser/menu_view.hpp"
#include "document/open_document.hpp"
#include "document/section_rows.hpp"
#include "model/change_batch.hpp"
#include "model/nodewick_section.hpp"
#include "model/tag.hpp"
#include "model/tree.hpp"
#include "outline_view/document_task_view.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "outline_view/text_view_additions.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"

namespace document {

namespace {

using outline_view::kRowNotFound;

// Every line break the outline format knows ("\r\n", "\r", U+2029) as one
// line feed: a break the rules let through would be a second line in one item.
std::u16string withLineFeeds(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            result += u'\n';
        } else if (c == u'\u2029') {
            result += u'\n';
        } else {
            result += c;
        }
    }
    return result;
}

std::vector<std::u16string> splitAtLineFeeds(std::u16string_view text) {
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find(u'\n', start)) != std::u16string_view::npos; start = feed + 1)
        pieces.emplace_back(text.substr(start, feed - start));
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// Return on an empty line: note, project, task, note again.
model::SectionType nextTypeInCycle(model::SectionType type) {
    if (type == model::SectionTypeNote) return model::SectionTypeProject;
    if (type == model::SectionTypeProject) return model::SectionTypeTask;
    return model::SectionTypeNote;
}

std::int64_t length(std::u16string_view text) { return static_cast<std::int64_t>(text.size()); }

}  // namespace

bool TypingRules::fieldEditorShouldChangeTextInRange(outline_view::TaskView& view, platform::TextView& fieldEditor,
                                                     platform::Range range, std::u16string_view replacementText) {
    browser::MenuView::sharedInstance()->close();
    auto* outline = dynamic_cast<outline_view::DocumentTaskView*>(&view);
    auto* editor = dynamic_cast<outline_view::IPhoneDocumentViewFieldEditor*>(&fieldEditor);
    model::Section* item = document_.sections().sectionAt(view.editedRow());
    if (!outline || !editor || !item || !document_.tree()) return true;

    const std::u16string replacement = withLineFeeds(replacementText);
    const bool hasLineFeed = replacement.find(u'\n') != std::u16string::npos;
    if (!hasLineFeed && range.length == 0 && range.location == 0) {
        if (replacement == u" ") {
            editor->setUncommitedChanges(true);
            model::ChangeBatch batch(document_.tree());
            item->setLevel(item->level() + 1, false);
            return false;
        }
        if (replacement.empty()) return joinOrOutdentAtStart(*outline, *editor, *item);
        return true;
    }
    if (replacement == u":" && range.end() == length(item->content())) return typeColonAtEnd(*editor, *item, range);
    if (!hasLineFeed) return true;
    return splitAtLineBreak(*outline, *editor, *item, range, replacement);
}

bool TypingRules::joinOrOutdentAtStart(outline_view::DocumentTaskView& outline,
                                       outline_view::IPhoneDocumentViewFieldEditor& editor, model::Section& item) {
    editor.setUncommitedChanges(true);
    if (item.level() > 0) {
        model::ChangeBatch batch(document_.tree());
        item.setLevel(item.level() - 1, false);
        return false;
    }
    model::Section* above = item.treeOrderPrevious();
    while (above && !document_.sections().contains(above)) above = above->treeOrderPrevious();
    if (!above) return true;

    // The row's typing so far is a step of its own; the join is one more,
    // so that one undo brings both items back as they were. The colon
    // rule's blank goes along into the joined row.
    const bool colonBlank = editor.endsInColonBlank();
    editor.setEndsInColonBlank(false);
    outline.commitFieldEditor();
    const std::int64_t join = length(above->content());
    const std::uint64_t aboveRow = document_.sections().rowOf(above);
    outline.beginUpdates();
    {
        model::ChangeBatch batch(document_.tree());
        above->setContent(above->content() + item.content());
        document_.tree()->removeSubtreeSectionsObject(&item, false);
        outline.beginFieldEditorForRow(aboveRow);
    }
    outline.endUpdatesAnimated(false);
    document_.tree()->commitCurrentPatch(platform::localized(u"Typing"));
    editor.setEndsInColonBlank(colonBlank);
    editor.setSelectedRange({join, 0});
    return false;
}

bool TypingRules::typeColonAtEnd(outline_view::IPhoneDocumentViewFieldEditor& editor, model::Section& item,
                                 platform::Range range) {
    // A project already writes the colon its line ends with (its text in the
    // editor leaves it out): a second one would be written "Food::".
    const bool projectsOwn = item.type() == model::SectionTypeProject &&
                             model::Tag::parseTrailingTagsRangeInString(item.content()).location == platform::kNotFound;
    editor.setUncommitedChanges(true);
    if (projectsOwn) {
        item.replaceContentInRange(range, u"");
        if (editor.text() != item.content()) editor.setText(item.content());
        editor.setSelectedRange({length(item.content()), 0});
        return false;
    }
    // The blank keeps the line what it is while the user types on after the
    // colon, between the two; the end of editing drops it if still last.
    item.replaceContentInRange(range, u": ");
    if (editor.text() != item.content()) editor.setText(item.content());
    editor.setEndsInColonBlank(true);
    editor.setSelectedRange({range.location + 1, 0});
    return false;
}

bool TypingRules::splitAtLineBreak(outline_view::DocumentTaskView& outline,
                                   outline_view::IPhoneDocumentViewFieldEditor& editor, model::Section& item,
                                   platform::Range range, std::u16string_view replacement) {
    outline_view::myAcceptAutocorrection(editor);
    const std::u16string text = editor.text();
    if (range.location > length(text)) range = {length(text), 0};
    range.length = std::min(range.length, length(text) - range.location);

    std::vector<std::u16string> lines = splitAtLineFeeds(replacement);
    const std::u16string before = text.substr(0, static_cast<std::size_t>(range.location)) + lines.front();
    std::u16string after = text.substr(static_cast<std::size_t>(range.end()));
    // The colon rule's blank was never typed: it does not go on into the new line.
    if (editor.endsInColonBlank() && after.ends_with(u' ')) after.pop_back();
    editor.setEndsInColonBlank(false);
    lines.erase(lines.begin());

    if (replacement == u"\n" && before.empty() && after.empty()) {
        item.setType(nextTypeInCycle(item.type()));
        return false;
    }

    lines.back() += after;
    editor.setText(before);
    editor.setUncommitedChanges(true);
    const std::int64_t level = item.level();
    const std::uint64_t row = outline.editedRow();
    std::vector<model::Section*> inserted;
    {
        model::ChangeBatch batch(document_.tree());
        outline.commitFieldEditor();
        model::Section* previous = &item;
        for (const std::u16string& line : lines) {
            auto section = model::makeSection<model::NodewickSection>(line);
            std::int64_t deeper = level;
            if (lines.size() == 1) {
                // A project's new line is its first task.
                const bool underProject = item.type() == model::SectionTypeProject;
                section->setType(underProject ? model::SectionTypeTask : item.type());
                if (underProject) ++deeper;
            }
            section->setLevel(section->level() + deeper);
            document_.tree()->insertSubtreeSectionAfter(section, previous);
            previous = section.get();
            inserted.push_back(previous);
        }
    }
    outline.layoutSubviews();
    model::Section* last = inserted.back();
    std::uint64_t lastRow = document_.sections().rowOf(last);
    if (lastRow == kRowNotFound) lastRow = row + inserted.size();
    outline.beginFieldEditorForRow(lastRow);
    // Before the carried-over rest; the line's tabs and type marker are not part of the item's text.
    editor.setSelectedRange({std::max<std::int64_t>(length(last->content()) - length(after), 0), 0});
    return false;
}

}  // namespace document
