// Our results against the reference library of the family, Debian's
// python3-diff-match-patch, on seeded random texts: diffs with each clean-up,
// patch texts, fuzzy patch application and matching must be the same, so that
// patches and their texts can be exchanged and compared.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lib/textdiff/diff_match_patch.hpp"
#include "lib/textdiff/testing/test_printers.hpp"

extern char** environ;

namespace textdiff {
namespace {

// Only the system interpreter sees Debian's Python packages.
constexpr const char* kInterpreter = "/usr/bin/python3";

const char* const kFields[] = {
    "diff_main without line mode",
    "diff_main",
    "diff_main + diff_cleanupSemantic",
    "diff_main + diff_cleanupEfficiency",
    "patch_make as text",
    "patch_apply to text3: text",
    "patch_apply to text3: flags",
    "patch_apply to text3: padding damaged",
    "match_main of pattern in text3",
};

constexpr std::size_t kAppliedText = 5, kAppliedFlags = 6, kPaddingDamaged = 7;

struct Case {
    std::u16string text1, text2, text3, pattern;
    std::size_t loc = 0;
};

// The exchange format of reference_results.py: "x" and the hex of the
// UTF-16BE code units.
std::string encode(const std::u16string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "x";
    for (char16_t c : text)
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
    return out;
}

std::string encode(const std::vector<Diff>& diffs) {
    std::string out;
    for (const Diff& diff : diffs) {
        if (!out.empty()) out += ',';
        out += diff.operation == Operation::Delete ? '-' : diff.operation == Operation::Insert ? '+' : '=';
        out += encode(diff.text);
    }
    return out;
}

std::u16string decodeText(const std::string& field) {
    std::u16string text;
    for (std::size_t i = 1; i + 4 <= field.size(); i += 4)
        text += static_cast<char16_t>(std::stoi(field.substr(i, 4), nullptr, 16));
    return text;
}

// A field with its texts shown as text, for failure messages.
std::string readable(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size();) {
        if (field[i] != 'x') {
            out += field[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < field.size() && std::isxdigit(static_cast<unsigned char>(field[end]))) ++end;
        out += '"' + printable(decodeText(field.substr(i, end - i))) + '"';
        i = end;
    }
    return out;
}

bool holdsPadding(const std::u16string& text) {
    return text.find_first_of(u"\x01\x02\x03\x04") != std::u16string::npos;
}

std::vector<std::string> ourResults(const Case& c) {
    DiffMatchPatch dmp;
    dmp.Diff_Timeout = 1000.0;
    const std::vector<Diff> raw = dmp.diff_main(c.text1, c.text2, false);
    const std::vector<Diff> lines = dmp.diff_main(c.text1, c.text2);
    std::vector<Diff> semantic = lines;
    DiffMatchPatch::diff_cleanupSemantic(semantic);
    std::vector<Diff> efficiency = lines;
    dmp.diff_cleanupEfficiency(efficiency);
    const std::vector<Patch> patches = dmp.patch_make(c.text1, c.text2);
    const PatchApplication applied = dmp.patch_apply(patches, c.text3);
    std::string flags;
    for (bool flag : applied.applied) flags += flag ? '1' : '0';
    const std::optional<std::size_t> match = dmp.match_main(c.text3, c.pattern, c.loc);
    return {encode(raw),
            encode(lines),
            encode(semantic),
            encode(efficiency),
            encode(DiffMatchPatch::patch_toText(patches)),
            encode(applied.text),
            flags,
            "0",  // ours keeps every edit inside the text
            match ? std::to_string(*match) : "-1"};
}

// Random texts of several kinds, each with edits that diffs and patches
// must find: letters and words, line structure, outline lines, and
// characters that the clean-ups class differently (letters and digits of
// other scripts, other spaces and line separators, marks and format
// characters), all in the basic plane.
class CaseGenerator {
public:
    explicit CaseGenerator(std::uint32_t seed) : random_(seed) {}

    Case next() {
        Case c;
        // One case in ten is a document of a few thousand characters with
        // a few small edits, where the equalities around the edits are long
        // (and, made of repeats, where edits slide far).
        const bool document = pick(10) == 0;
        const int kind = document ? (pick(2) == 0 ? kOutline : kRepeats) : static_cast<int>(pick(5));
        c.text1 = text(kind, document ? 2000 + pick(8000) : pick(2) == 0 ? pick(40) : pick(600));
        c.text2 = edited(kind, c.text1, 1 + pick(document ? 3 : 5));
        switch (pick(document ? 5 : 4)) {
        case 0: c.text3 = c.text1; break;
        case 1: c.text3 = text(kind, pick(300)); break;
        case 4: {
            // Text put in early on moves the places of the patches after it
            // by up to about as far as a fuzzy match may be from its place.
            c.text3 = edited(kind, c.text1, 1 + pick(3));
            c.text3.insert(pick(c.text3.size() / 4 + 1), text(kind, 100 + pick(900)));
            break;
        }
        default: c.text3 = edited(kind, c.text1, 1 + pick(4)); break;
        }
        const std::size_t start = c.text1.empty() ? 0 : pick(c.text1.size());
        c.pattern = c.text1.substr(start, 1 + pick(32));
        c.loc = pick(c.text3.size() + 10);
        return c;
    }

private:
    static constexpr int kOutline = 2, kRepeats = 4;

    std::size_t pick(std::size_t bound) { return bound == 0 ? 0 : random_() % bound; }

    std::u16string piece(int kind) {
        static const std::vector<std::u16string> letters = {u"a", u"b", u" ", u"\n"};
        static const std::vector<std::u16string> words = {
            u"the", u"cat", u"came", u"back", u" ", u" ", u" ", u".", u",", u"\n", u"\n\n", u"\r\n", u"\r", u"-",
            u"a", u"ab", u"abc", u"1", u"42", u"x"};
        static const std::vector<std::u16string> outline = {
            u"Project:", u"\n", u"\n", u"\t", u"\t", u"- ", u"- ", u"task", u"call", u"plan", u" ", u" ",
            u"@done", u"@due(2027-01-10)", u"@today", u"note", u".", u":"};
        static const std::vector<std::u16string> unicode = {
            u"\u00e9", u"\u00df", u"\u0416", u"\u03c9", u"\u4e2d", u"\u0661", u"\u00b2", u"\u216b", u"\u00a0",
            u"\u2028", u"\u2029", u"\u3000", u"\ufeff", u"\u001c", u"\u001f", u"\u0085", u"\u200b", u"\u0300",
            u"_", u"a", u" ", u"\n", u"\t", u"\u000b", u"\u000c", u"\u1680", u"\u2007", u"\u00aa", u"\u02b0",
            u"\u01c5", u"\u0966", u"\uff10", u"\u2460", u"\u00bd", u"\u3007", u"\u0e01"};
        static const std::vector<std::u16string> repeats = {u"ab", u"abab", u"a", u"\n", u"- x\n", u"aaaa", u"b"};
        const std::vector<std::u16string>* pieces[] = {&letters, &words, &outline, &unicode, &repeats};
        const std::vector<std::u16string>& from = *pieces[kind];
        return from[pick(from.size())];
    }

    std::u16string text(int kind, std::size_t length) {
        std::u16string out;
        while (out.size() < length) out += piece(kind);
        return out;
    }

    std::u16string edited(int kind, std::u16string text, std::size_t edits) {
        for (std::size_t i = 0; i < edits; ++i) {
            const std::size_t at = pick(text.size() + 1);
            const std::size_t removed = std::min(text.size() - at, pick(3) == 0 ? pick(40) : pick(6));
            text.replace(at, removed, this->text(kind, pick(2) == 0 ? pick(30) : pick(6)));
        }
        return text;
    }

    std::mt19937 random_;
};

// Runs reference_results.py on the cases; its output, one line per case.
std::vector<std::string> referenceResults(const std::vector<Case>& cases) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("rellumo-textdiff-reference-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    const std::filesystem::path input = directory / "cases.txt", output = directory / "results.txt";
    {
        std::ofstream out(input);
        for (const Case& c : cases)
            out << encode(c.text1) << ' ' << encode(c.text2) << ' ' << encode(c.text3) << ' ' << encode(c.pattern)
                << ' ' << c.loc << '\n';
    }
    const std::string script = std::string(RELLUMO_SOURCE_DIR) + "/lib/textdiff/reference_results.py";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv = {const_cast<char*>(kInterpreter), const_cast<char*>(script.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, kInterpreter, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    std::vector<std::string> lines;
    std::ifstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove_all(directory);
    EXPECT_EQ(spawned, 0) << kInterpreter << " could not be started";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "reference_results.py failed; it needs Debian's python3-diff-match-patch (scripts/install-deps)";
    return lines;
}

std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(line);
    for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
    if (!line.empty() && line.back() == separator) parts.emplace_back();
    return parts;
}

TEST(ReferenceLibrary, RandomTextsGiveTheSameResults) {
    CaseGenerator generator(20'241'021);
    std::vector<Case> cases;
    for (int i = 0; i < 3000; ++i) cases.push_back(generator.next());
    const std::vector<std::string> reference = referenceResults(cases);
    ASSERT_EQ(reference.size(), cases.size());

    int differences = 0, damaged = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::vector<std::string> theirs = split(reference[i], '\t');
        const std::vector<std::string> ours = ourResults(c);
        ASSERT_EQ(theirs.size(), ours.size()) << "case " << i;
        for (std::size_t field = 0; field < ours.size(); ++field) {
            if (theirs[kPaddingDamaged] == "1" && (field == kAppliedText || field == kAppliedFlags)) {
                // An edit that the reference's fuzzy application put into
                // the padding: it then strips text, or leaves padding
                // characters in, and the patches after it look for the
                // padding in vain. Ours keeps every edit inside the text.
                if (field == kAppliedText) {
                    ++damaged;
                    EXPECT_FALSE(holdsPadding(decodeText(ours[field]))) << "case " << i;
                }
                continue;
            }
            if (field == kPaddingDamaged) continue;
            if (ours[field] == theirs[field]) continue;
            if (++differences <= 10)
                ADD_FAILURE() << "case " << i << ", " << kFields[field] << "\n  text1: " << printable(c.text1)
                              << "\n  text2: " << printable(c.text2) << "\n  text3: " << printable(c.text3)
                              << "\n  pattern: " << printable(c.pattern) << ", loc " << c.loc
                              << "\n  ours:   " << readable(ours[field]) << "\n  theirs: " << readable(theirs[field]);
            break;
        }
    }
    // Rare: a few in a thousand.
    EXPECT_LT(damaged, static_cast<int>(cases.size()) / 100);
    EXPECT_EQ(differences, 0) << "cases that differ, of " << cases.size();
}

}  // namespace
}  // namespace textdiff
