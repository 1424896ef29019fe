/*
 * Stores symbol choices in the user defaults, prints sections and compares the text exactly, line
 * break included. The fixture's helpers write the choices and print a single parsed line; one test
 * parses a small tree instead, to check order and children. The printer reads the same defaults,
 * so a choice must be stored before printing.
 */
#include "model/section_printer.hpp"

#include <gtest/gtest.h>

#include "model/root_section.hpp"
#include "model/task_symbol_choices.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

class SectionPrinterTest : public platform::TestContext {
protected:
    // Stores the user's choices as the symbol settings screen does.
    static void choose(std::optional<std::u16string> done, std::optional<std::u16string> notDone) {
        // An absent choice removes its key, so a value stored by an earlier case cannot carry
        // over.
        auto store = [](std::string_view key, const std::optional<std::u16string>& value) {
            if (value) platform::UserDefaults::standard().set(key, platform::Value(*value));
            else platform::UserDefaults::standard().remove(key);
        };
        store(TaskSymbolChoices::SetByDefaultsKey, done);
        store(TaskSymbolChoices::SetNotDoneDefaultsKey, notDone);
    }

    static std::u16string printed(std::u16string_view line) {
        std::u16string out;
        SectionPrinter::printSelfToString(*Section::sectionWithString(line), out);
        return out;
    }
};

TEST_F(SectionPrinterTest, TasksShowTheChosenSymbol) {
    struct Case {
        std::optional<std::u16string> done, notDone;
        std::u16string line, expected;
    };
    const Case cases[] = {
        {u"3", u"3", u"\t- Pay @done(2026-12-01)", u"\t\u2611\uFE0E Pay @done(2026-12-01)\n"},
        {u"3", u"3", u"\t- Pay", u"\t\u2610 Pay\n"},
        {u"1", u"1", u"- a @Done", u"\u25E6 a @Done\n"},   // "done" is matched exactly
        {u"7", u"7", u"- a", u"T a\n"},
        {u"8", u"8", u"- a @done", u"D a @done\n"},
        {u"15", u"15", u"- a", u"\u27A4 a\n"},
        {u"14", u"14", u"- a @done", u"- a @done\n"},
        {u"16", u"16", u"- a", u"- a\n"},
        {u"03", u"03", u"- a", u"- a\n"},
        {u"x", u"", u"- a @done", u"- a @done\n"},
        {std::nullopt, std::nullopt, u"\t\t- a @done", u"\t\t- a @done\n"},
        {u"0", u"0", u"- a", u"- a\n"},
        {u"5", u"5", u"- ", u"\u27B3 \n"},
        {u"5", u"5", u"-  @done", u"\u2714\uFE0E @done\n"},
    };
    for (const Case& c : cases) {
        choose(c.done, c.notDone);
        EXPECT_EQ(printed(c.line), c.expected) << platform::utf8(c.line);
    }
}

// A choice is stored first so that a wrongly replaced prefix would show. "-x" lacks the space, and
// the dash inside the note is not at its start.
TEST_F(SectionPrinterTest, NotesAndProjectsPrintAsWritten) {
    choose(u"1", u"1");
    for (std::u16string_view line : {u"Home: @today", u"\tHome:", u"a note - with a dash", u"\t\t", u"-x"}) {
        EXPECT_EQ(printed(line), Section::sectionToString(*Section::sectionWithString(line), true))
            << platform::utf8(line);
    }
    EXPECT_EQ(printed(u"Home: @today"), u"Home: @today\n");
}

// Nothing calls choose here, so the test needs defaults that hold no choice.
TEST_F(SectionPrinterTest, WithoutAChoiceTasksPrintPlain) {
    EXPECT_EQ(printed(u"- a"), u"- a\n");
}

TEST_F(SectionPrinterTest, PrintsExactlyTheGivenSectionsAndReadsChoicesPerTask) {
    choose(u"2", u"2");
    auto root = Section::rootSectionFromString(u"Home:\n\t- a\n\t- b @done\nNote\n");
    // The raw pointers stay valid because root keeps the tree alive to the end of the test.
    Section* home = root->firstChild();
    Section* a = home->firstChild();
    Section* b = a->nextSibling();
    EXPECT_EQ(SectionPrinter::printToString({home}), u"Home:\n");
    // The vector's order counts, not the tree's, and a child keeps its tab even when its parent is
    // printed after it.
    EXPECT_EQ(SectionPrinter::printToString({b, home, a}), u"\t\u25C9 b @done\nHome:\n\t\u25CE a\n");
    choose(u"4", u"4");   // a changed choice shows at once
    EXPECT_EQ(SectionPrinter::printToString({a}), u"\t\u261E a\n");
}

}  // namespace
}  // namespace model
