/*
 * Builds the printed text of sections by appending line after line to one string. A line is copied
 * as it stands unless it is a task with "- " right after its tabs; then the tabs, a symbol from a
 * fixed table and the rest of the line are joined. The done tag picks one of two stored choices,
 * and that choice, a row number held as text, picks the table row.
 */
#include "model/section_printer.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "model/task_symbol_choices.hpp"
#include "platform/foundation/text.hpp"

namespace model {

namespace {

constexpr std::u16string_view kPlainPrefix = u"- ";

struct Symbols {
    std::u16string_view done, notDone;
};

// By the index of the user's choice.
constexpr std::array<Symbols, 16> kSymbols{{
    {u"- ", u"- "},
    {u"\u2022 ", u"\u25E6 "},
    {u"\u25C9 ", u"\u25CE "},
    {u"\u2611\uFE0E ", u"\u2610 "},
    {u"\u2713 ", u"\u261E "},
    {u"\u2714\uFE0E ", u"\u27B3 "},
    {u"\u21E3 ", u"\u2687 "},
    {u"\u2326 ", u"T "},
    {u"D ", u"\u2606 "},
    {u"\u2717 ", u"\u25FB\uFE0E "},
    {u"\u263B ", u"\u263A\uFE0E "},
    {u"\u2605 ", u"\u270D "},
    {u"\u2612 ", u"\u2192 "},
    {u"\u270C\uFE0E ", u"\u2750 "},
    {u"- ", u"\u261B "},
    {u"- ", u"\u27A4 "},
}};

// An index that is absent or not one of the table's ("0" to "15") gives the plain prefix.
std::u16string_view taskPrefix(bool done, const std::optional<std::u16string>& index) {
    if (!index) return kPlainPrefix;
    // The row is compared as text, so "3" finds row 3 while "03" and "16" match nothing.
    for (size_t row = 0; row < kSymbols.size(); ++row)
        if (*index == platform::u16(std::to_string(row))) return done ? kSymbols[row].done : kSymbols[row].notDone;
    return kPlainPrefix;
}

}  // namespace

void SectionPrinter::printSelfToString(const Section& section, std::u16string& string) {
    const std::u16string& line = section.selfString();
    // A negative level counts as no tabs; cast unchanged it would become a huge position, and
    // compare throws out_of_range past the end of the line.
    const size_t tabs = section.level() > 0 ? static_cast<size_t>(section.level()) : 0;
    if (section.type() != SectionTypeTask || line.compare(tabs, kPlainPrefix.size(), kPlainPrefix) != 0) {
        string += line;
        return;
    }
    const bool done = section.tagWithOnlyName(u"done").has_value();
    const TaskSymbolChoices choices = TaskSymbolChoices::readFromDefaults();
    const std::optional<std::u16string>& index = done ? choices.selectedImage : choices.selectedImageNotDone;
    string.append(line, 0, tabs);
    string += taskPrefix(done, index);
    // With one tab, "\t- Pay" goes on from index 3, so "Pay" and what follows stay as written.
    string.append(line, tabs + kPlainPrefix.size());
}

std::u16string SectionPrinter::printToString(const std::vector<const Section*>& sections) {
    std::u16string string;
    for (const Section* section : sections) printSelfToString(*section, string);
    return string;
}

}  // namespace model
