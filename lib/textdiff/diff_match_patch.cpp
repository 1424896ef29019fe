#include "lib/textdiff/diff_match_patch.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <stdexcept>
#include <utility>

#include "lib/textdiff/character_classes.hpp"
#include "lib/textdiff/myers_diff.hpp"
#include "lib/textdiff/patched_text.hpp"
#include "lib/textdiff/uri_coding.hpp"

namespace textdiff {
namespace {

using View = std::u16string_view;

// A diff of lines coded as 32-bit tokens, for the line mode.
struct TokenDiff {
    Operation operation = Operation::Equal;
    std::u32string text;
};

struct LineTokens {
    std::u32string chars1, chars2;
    std::vector<View> lines;  // by token; views into the diffed texts
};

LineTokens tokenizeLines(View text1, View text2) {
    LineTokens tokens;
    tokens.lines.emplace_back();
    std::unordered_map<View, char32_t> codes;
    auto code = [&](View text, std::u32string& chars) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(u'\n', start);
            end = end == View::npos ? text.size() : end + 1;
            const View line = text.substr(start, end - start);
            const auto [it, added] = codes.try_emplace(line, static_cast<char32_t>(tokens.lines.size()));
            if (added) tokens.lines.push_back(line);
            chars += it->second;
            start = end;
        }
    };
    code(text1, tokens.chars1);
    code(text2, tokens.chars2);
    return tokens;
}

// The 16-bit line codes of diff_linesToChars skip the surrogates.
constexpr std::size_t kLineCodeCount = 0xFFFF - 0x800;  // codes 1..0xD7FF and 0xE000..0xFFFF
constexpr std::size_t kMaxLines1 = 40000;

char16_t lineCode(std::size_t index) {
    return static_cast<char16_t>(index < 0xD800 ? index : index + 0x800);
}

std::size_t lineIndex(char16_t code) {
    return code < 0xD800 ? code : static_cast<std::size_t>(code) - 0x800;
}

bool endsWithBlankLine(View text) {
    return text.ends_with(u"\n\n") || text.ends_with(u"\n\r\n");
}

bool startsWithBlankLine(View text) {
    return text.starts_with(u"\n\n") || text.starts_with(u"\n\r\n") || text.starts_with(u"\r\n\n") ||
           text.starts_with(u"\r\n\r\n");
}

// How well the boundary between two texts falls: 6 at an edge, 5 at a blank
// line, 4 at a line break, 3 after a sentence, 2 at whitespace, 1 at other
// non-alphanumerics, 0 inside a word.
int semanticScore(View one, View two) {
    if (one.empty() || two.empty()) return 6;
    const char16_t char1 = one.back(), char2 = two.front();
    const bool nonAlphanumeric1 = !detail::isAlphanumeric(char1);
    const bool nonAlphanumeric2 = !detail::isAlphanumeric(char2);
    const bool whitespace1 = nonAlphanumeric1 && detail::isWhitespace(char1);
    const bool whitespace2 = nonAlphanumeric2 && detail::isWhitespace(char2);
    const bool lineBreak1 = whitespace1 && (char1 == u'\r' || char1 == u'\n');
    const bool lineBreak2 = whitespace2 && (char2 == u'\r' || char2 == u'\n');
    const bool blankLine1 = lineBreak1 && endsWithBlankLine(one);
    const bool blankLine2 = lineBreak2 && startsWithBlankLine(two);
    if (blankLine1 || blankLine2) return 5;
    if (lineBreak1 || lineBreak2) return 4;
    if (nonAlphanumeric1 && !whitespace1 && whitespace2) return 3;
    if (whitespace1 || whitespace2) return 2;
    if (nonAlphanumeric1 || nonAlphanumeric2) return 1;
    return 0;
}

using DiffList = std::list<Diff>;

DiffList toList(std::vector<Diff>& diffs) {
    return DiffList(std::make_move_iterator(diffs.begin()), std::make_move_iterator(diffs.end()));
}

void fromList(DiffList& list, std::vector<Diff>& diffs) {
    diffs.assign(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
}

// Parses "@@ -a[,b] +c[,d] @@" into the patch's coordinates.
bool parseHeader(View line, Patch& patch) {
    std::size_t i = 0;
    auto expect = [&](View literal) {
        if (line.substr(i, literal.size()) != literal) return false;
        i += literal.size();
        return true;
    };
    auto digits = [&](std::size_t& value) {
        const std::size_t begin = i;
        value = 0;
        while (i < line.size() && line[i] >= u'0' && line[i] <= u'9') {
            if (value > (SIZE_MAX - 9) / 10) return false;
            value = value * 10 + (line[i] - u'0');
            ++i;
        }
        return i > begin;
    };
    auto range = [&](std::size_t& start, std::size_t& length) {
        if (!digits(start)) return false;
        bool hasLength = false;
        if (i < line.size() && line[i] == u',') {
            ++i;
            const std::size_t before = i;
            if (!digits(length) && i != before) return false;
            hasLength = i > before;
        }
        if (!hasLength) length = 1;
        if (length == 0) return true;
        // A non-empty range is written 1-based.
        if (start == 0) return false;
        --start;
        return true;
    };
    return expect(u"@@ -") && range(patch.start1, patch.length1) && expect(u" +") &&
           range(patch.start2, patch.length2) && expect(u" @@") && i == line.size();
}

std::string ascii(View text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

// Diffs

DiffMatchPatch::Clock::time_point DiffMatchPatch::defaultDeadline() const {
    // Beyond a few years the limit is no limit.
    if (Diff_Timeout <= 0 || Diff_Timeout > 1e8) return Clock::time_point::max();
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Diff_Timeout));
}

std::vector<Diff> DiffMatchPatch::diff_main(View text1, View text2, bool checklines) const {
    return diff_main(text1, text2, checklines, defaultDeadline());
}

std::vector<Diff> DiffMatchPatch::diff_main(View text1, View text2, bool checklines, Clock::time_point deadline) const {
    detail::MyersDiff<Diff> engine(deadline, Diff_Timeout > 0,
                                   [this, deadline](View a, View b) { return diff_lineMode(a, b, deadline); });
    return engine.diff(text1, text2, checklines);
}

// Diffs the texts line by line, then re-diffs each replaced block of lines
// character by character.
std::vector<Diff> DiffMatchPatch::diff_lineMode(View text1, View text2, Clock::time_point deadline) const {
    const LineTokens tokens = tokenizeLines(text1, text2);
    const detail::MyersDiff<TokenDiff> tokenEngine(deadline, Diff_Timeout > 0);
    const std::vector<TokenDiff> tokenDiffs = tokenEngine.diff(tokens.chars1, tokens.chars2, false);

    std::vector<Diff> diffs;
    diffs.reserve(tokenDiffs.size() + 1);
    for (const TokenDiff& tokenDiff : tokenDiffs) {
        std::u16string text;
        for (char32_t token : tokenDiff.text) text += tokens.lines[token];
        diffs.push_back(Diff{tokenDiff.operation, std::move(text)});
    }
    diff_cleanupSemantic(diffs);

    const detail::MyersDiff<Diff> charEngine(deadline, Diff_Timeout > 0);
    std::vector<Diff> result;
    result.reserve(diffs.size());
    std::vector<Diff> pending;
    std::size_t countDelete = 0, countInsert = 0;
    std::u16string textDelete, textInsert;
    diffs.push_back(Diff::equal(u""));
    for (Diff& diff : diffs) {
        if (diff.operation != Operation::Equal) {
            if (diff.operation == Operation::Insert) {
                ++countInsert;
                textInsert += diff.text;
            } else {
                ++countDelete;
                textDelete += diff.text;
            }
            pending.push_back(std::move(diff));
            continue;
        }
        if (countDelete >= 1 && countInsert >= 1) {
            std::vector<Diff> sub = charEngine.diff(textDelete, textInsert, false);
            std::move(sub.begin(), sub.end(), std::back_inserter(result));
        } else {
            std::move(pending.begin(), pending.end(), std::back_inserter(result));
        }
        pending.clear();
        countDelete = countInsert = 0;
        textDelete.clear();
        textInsert.clear();
        result.push_back(std::move(diff));
    }
    result.pop_back();
    return result;
}

std::size_t DiffMatchPatch::diff_commonPrefix(View text1, View text2) {
    return detail::commonPrefix(text1, text2);
}

std::size_t DiffMatchPatch::diff_commonSuffix(View text1, View text2) {
    return detail::commonSuffix(text1, text2);
}

std::size_t DiffMatchPatch::diff_commonOverlap(View text1, View text2) {
    if (text1.empty() || text2.empty()) return 0;
    if (text1.size() > text2.size())
        text1 = text1.substr(text1.size() - text2.size());
    else
        text2 = text2.substr(0, text1.size());
    if (text1 == text2) return text1.size();
    // Knuth-Morris-Pratt: match text1 against text2; the state at the end is
    // the longest suffix of text1 that begins text2.
    const std::size_t m = text2.size();
    std::vector<std::size_t> failure(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && text2[i] != text2[k]) k = failure[k - 1];
        if (text2[i] == text2[k]) ++k;
        failure[i] = k;
    }
    std::size_t state = 0;
    for (char16_t c : text1) {
        while (state > 0 && (state == m || text2[state] != c)) state = failure[state - 1];
        if (state < m && text2[state] == c) ++state;
    }
    return state;
}

std::optional<HalfMatch> DiffMatchPatch::diff_halfMatch(View text1, View text2) const {
    const detail::MyersDiff<Diff> engine(Clock::time_point::max(), Diff_Timeout > 0);
    auto hm = engine.halfMatch(text1, text2);
    if (!hm) return std::nullopt;
    return HalfMatch{std::move(hm->text1A), std::move(hm->text1B), std::move(hm->text2A), std::move(hm->text2B),
                     std::move(hm->midCommon)};
}

LinesToChars DiffMatchPatch::diff_linesToChars(View text1, View text2) {
    LinesToChars result;
    result.lineArray.emplace_back();
    std::unordered_map<View, std::size_t> indexes;
    auto code = [&](View text, std::size_t maxLines) {
        std::u16string chars;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(u'\n', start);
            end = end == View::npos ? text.size() : end + 1;
            View line = text.substr(start, end - start);
            auto found = indexes.find(line);
            if (found != indexes.end()) {
                chars += lineCode(found->second);
            } else {
                if (result.lineArray.size() == maxLines) {
                    // Out of codes: the rest of the text is one line.
                    line = text.substr(start);
                    end = text.size();
                }
                const std::size_t index = result.lineArray.size();
                chars += lineCode(index);
                indexes.emplace(line, index);
                result.lineArray.emplace_back(line);
            }
            start = end;
        }
        return chars;
    };
    result.chars1 = code(text1, kMaxLines1);
    result.chars2 = code(text2, kLineCodeCount);
    return result;
}

void DiffMatchPatch::diff_charsToLines(std::vector<Diff>& diffs, const std::vector<std::u16string>& lineArray) {
    for (Diff& diff : diffs) {
        std::u16string text;
        for (char16_t code : diff.text) {
            const std::size_t index = lineIndex(code);
            if (index < lineArray.size()) text += lineArray[index];
        }
        diff.text = std::move(text);
    }
}

void DiffMatchPatch::diff_cleanupMerge(std::vector<Diff>& diffs) {
    detail::cleanupMerge(diffs);
}

void DiffMatchPatch::diff_cleanupSemantic(std::vector<Diff>& diffs) {
    // A list: equalities become edits in place, and large diffs have many.
    DiffList list = toList(diffs);
    bool changes = false;
    std::vector<DiffList::iterator> equalities;
    // The length of the last equality, which is equalities.back(); 0 for none.
    std::size_t lastEquality = 0;
    std::size_t insertions1 = 0, deletions1 = 0;  // before the last equality
    std::size_t insertions2 = 0, deletions2 = 0;  // after it
    auto pointer = list.begin();
    while (pointer != list.end()) {
        if (pointer->operation == Operation::Equal) {
            equalities.push_back(pointer);
            insertions1 = insertions2;
            deletions1 = deletions2;
            insertions2 = deletions2 = 0;
            lastEquality = pointer->text.size();
            ++pointer;
            continue;
        }
        (pointer->operation == Operation::Insert ? insertions2 : deletions2) += pointer->text.size();
        // An equality no longer than the edits on either side becomes a
        // deletion and an insertion.
        if (lastEquality != 0 && lastEquality <= std::max(insertions1, deletions1) &&
            lastEquality <= std::max(insertions2, deletions2)) {
            const auto equality = equalities.back();
            list.insert(equality, Diff::delete_(equality->text));
            equality->operation = Operation::Insert;
            equalities.pop_back();
            // The equality before needs another look too.
            if (!equalities.empty()) equalities.pop_back();
            insertions1 = deletions1 = insertions2 = deletions2 = 0;
            lastEquality = 0;
            changes = true;
            pointer = equalities.empty() ? list.begin() : std::next(equalities.back());
            continue;
        }
        ++pointer;
    }
    fromList(list, diffs);

    if (changes) diff_cleanupMerge(diffs);
    diff_cleanupSemanticLossless(diffs);

    // An overlap between a deletion and the insertion after it that is at
    // least half of either becomes an equality:
    // <del>abcxxx</del><ins>xxxdef</ins> -> <del>abc</del>xxx<ins>def</ins>.
    std::vector<Diff> result;
    result.reserve(diffs.size());
    for (std::size_t i = 0; i < diffs.size(); ++i) {
        if (i + 1 < diffs.size() && diffs[i].operation == Operation::Delete &&
            diffs[i + 1].operation == Operation::Insert) {
            const std::u16string& deletion = diffs[i].text;
            const std::u16string& insertion = diffs[i + 1].text;
            const std::size_t overlap1 = diff_commonOverlap(deletion, insertion);
            const std::size_t overlap2 = diff_commonOverlap(insertion, deletion);
            const double halfDeletion = deletion.size() / 2.0, halfInsertion = insertion.size() / 2.0;
            if (overlap1 >= overlap2) {
                if (overlap1 >= halfDeletion || overlap1 >= halfInsertion) {
                    result.push_back(Diff::delete_(deletion.substr(0, deletion.size() - overlap1)));
                    result.push_back(Diff::equal(insertion.substr(0, overlap1)));
                    result.push_back(Diff::insert(insertion.substr(overlap1)));
                    ++i;
                    continue;
                }
            } else if (overlap2 >= halfDeletion || overlap2 >= halfInsertion) {
                result.push_back(Diff::insert(insertion.substr(0, insertion.size() - overlap2)));
                result.push_back(Diff::equal(deletion.substr(0, overlap2)));
                result.push_back(Diff::delete_(deletion.substr(overlap2)));
                ++i;
                continue;
            }
            // No overlap worth taking: the pair stays, and the insertion is
            // not the start of another pair.
            result.push_back(std::move(diffs[i]));
            result.push_back(std::move(diffs[i + 1]));
            ++i;
            continue;
        }
        result.push_back(std::move(diffs[i]));
    }
    diffs = std::move(result);
}

void DiffMatchPatch::diff_cleanupSemanticLossless(std::vector<Diff>& diffs) {
    DiffList list = toList(diffs);
    auto pointer = list.begin();
    if (pointer != list.end()) ++pointer;
    while (pointer != list.end() && pointer != list.begin() && std::next(pointer) != list.end()) {
        const auto previous = std::prev(pointer), next = std::next(pointer);
        if (previous->operation != Operation::Equal || next->operation != Operation::Equal) {
            ++pointer;
            continue;
        }
        // The edit slides over the text around it without changing the
        // joined text; find its best place as a split of that text. The
        // equalities can be long: only the characters at the boundaries are
        // looked at, and nothing is copied until the edit moves.
        const View equality1(previous->text), edit(pointer->text), equality2(next->text);
        const std::size_t editLength = edit.size();
        const std::size_t total = equality1.size() + editLength + equality2.size();
        auto charAt = [&](std::size_t k) {
            if (k < equality1.size()) return equality1[k];
            if (k < equality1.size() + editLength) return edit[k - equality1.size()];
            return equality2[k - equality1.size() - editLength];
        };
        auto piece = [&](std::size_t begin, std::size_t end) {
            std::u16string text;
            text.reserve(end - begin);
            for (std::size_t k = begin; k < end; ++k) text += charAt(k);
            return text;
        };
        // What semanticScore looks at: the last three characters before a
        // boundary and the first four after it.
        auto before = [&](std::size_t begin, std::size_t end) { return piece(std::max(begin, end >= 3 ? end - 3 : 0), end); };
        auto after = [&](std::size_t begin, std::size_t end) { return piece(begin, std::min(end, begin + 4)); };
        auto scoreAt = [&](std::size_t split) {
            return semanticScore(before(0, split), after(split, split + editLength)) +
                   semanticScore(before(split, split + editLength), after(split + editLength, total));
        };
        std::size_t at = equality1.size() - diff_commonSuffix(equality1, edit);
        std::size_t bestAt = at;
        int bestScore = scoreAt(at);
        while (at + editLength < total && editLength > 0 && charAt(at) == charAt(at + editLength)) {
            ++at;
            // At equal scores the later place wins: trailing rather than
            // leading whitespace on edits.
            const int score = scoreAt(at);
            if (score >= bestScore) {
                bestScore = score;
                bestAt = at;
            }
        }
        const std::size_t equality1Length = equality1.size();
        if (bestAt == equality1Length) {
            ++pointer;
            continue;
        }
        std::u16string movedEdit = piece(bestAt, bestAt + editLength);
        const std::u16string toEquality1 = bestAt > equality1Length ? piece(equality1Length, bestAt) : std::u16string();
        const std::u16string toEquality2 =
            bestAt < equality1Length ? piece(bestAt + editLength, equality1Length + editLength) : std::u16string();
        pointer->text = std::move(movedEdit);
        if (bestAt == 0)
            list.erase(previous);
        else if (bestAt < equality1Length)
            previous->text.resize(bestAt);
        else
            previous->text += toEquality1;
        if (bestAt + editLength < total) {
            if (bestAt > equality1Length)
                next->text.erase(0, bestAt - equality1Length);
            else
                next->text.insert(0, toEquality2);
            ++pointer;
        } else {
            // The edit now borders the diff after; look at it again.
            list.erase(next);
        }
    }
    fromList(list, diffs);
}

void DiffMatchPatch::diff_cleanupEfficiency(std::vector<Diff>& diffs) const {
    DiffList list = toList(diffs);
    bool changes = false;
    std::vector<DiffList::iterator> equalities;
    std::size_t lastEquality = 0;  // as in diff_cleanupSemantic
    // Whether there is an insertion or deletion before (pre) and after
    // (post) the last equality.
    bool preInsert = false, preDelete = false, postInsert = false, postDelete = false;
    auto pointer = list.begin();
    while (pointer != list.end()) {
        if (pointer->operation == Operation::Equal) {
            if (static_cast<double>(pointer->text.size()) < Diff_EditCost && (postInsert || postDelete)) {
                equalities.push_back(pointer);
                preInsert = postInsert;
                preDelete = postDelete;
                lastEquality = pointer->text.size();
            } else {
                // Not a candidate, and can never become one.
                equalities.clear();
                lastEquality = 0;
            }
            postInsert = postDelete = false;
            ++pointer;
            continue;
        }
        (pointer->operation == Operation::Delete ? postDelete : postInsert) = true;
        // Split a short equality between four edits, or between three when
        // it is shorter than half the edit cost:
        // <ins>A</ins><del>B</del>XY<ins>C</ins><del>D</del>
        // <ins>A</ins>X<ins>C</ins><del>D</del>
        // <ins>A</ins><del>B</del>X<ins>C</ins>
        // <ins>A</del>X<ins>C</ins><del>D</del>
        // <ins>A</ins><del>B</del>X<del>C</del>
        const int edits = preInsert + preDelete + postInsert + postDelete;
        if (lastEquality != 0 &&
            ((preInsert && preDelete && postInsert && postDelete) ||
             (static_cast<double>(lastEquality) < Diff_EditCost / 2.0 && edits == 3))) {
            const auto equality = equalities.back();
            list.insert(equality, Diff::delete_(equality->text));
            equality->operation = Operation::Insert;
            equalities.pop_back();
            lastEquality = 0;
            changes = true;
            if (preInsert && preDelete) {
                // Nothing changed that could affect the previous entry.
                postInsert = postDelete = true;
                equalities.clear();
            } else {
                if (!equalities.empty()) equalities.pop_back();
                postInsert = postDelete = false;
                pointer = equalities.empty() ? list.begin() : std::next(equalities.back());
                continue;
            }
        }
        ++pointer;
    }
    fromList(list, diffs);
    if (changes) diff_cleanupMerge(diffs);
}

std::size_t DiffMatchPatch::diff_xIndex(const std::vector<Diff>& diffs, std::size_t loc) {
    std::size_t chars1 = 0, chars2 = 0, lastChars1 = 0, lastChars2 = 0;
    std::size_t x = 0;
    for (; x < diffs.size(); ++x) {
        if (diffs[x].operation != Operation::Insert) chars1 += diffs[x].text.size();
        if (diffs[x].operation != Operation::Delete) chars2 += diffs[x].text.size();
        if (chars1 > loc) break;  // overshot the location
        lastChars1 = chars1;
        lastChars2 = chars2;
    }
    // A location inside a deletion maps to where the deletion was; so does
    // one past the end of a text that ends in a deletion, as the reference
    // has it: the end of the new text, not beyond it.
    if (x == diffs.size() && x != 0) --x;
    if (x != diffs.size() && diffs[x].operation == Operation::Delete) return lastChars2;
    return lastChars2 + (loc - lastChars1);
}

std::size_t DiffMatchPatch::diff_levenshtein(const std::vector<Diff>& diffs) {
    std::size_t levenshtein = 0, insertions = 0, deletions = 0;
    for (const Diff& diff : diffs) {
        switch (diff.operation) {
        case Operation::Insert: insertions += diff.text.size(); break;
        case Operation::Delete: deletions += diff.text.size(); break;
        case Operation::Equal:
            // A deletion and an insertion side by side count as substitutions.
            levenshtein += std::max(insertions, deletions);
            insertions = deletions = 0;
            break;
        }
    }
    return levenshtein + std::max(insertions, deletions);
}

std::u16string DiffMatchPatch::diff_text1(const std::vector<Diff>& diffs) {
    std::size_t length = 0;
    for (const Diff& diff : diffs)
        if (diff.operation != Operation::Insert) length += diff.text.size();
    std::u16string text;
    text.reserve(length);
    for (const Diff& diff : diffs)
        if (diff.operation != Operation::Insert) text += diff.text;
    return text;
}

std::u16string DiffMatchPatch::diff_text2(const std::vector<Diff>& diffs) {
    std::size_t length = 0;
    for (const Diff& diff : diffs)
        if (diff.operation != Operation::Delete) length += diff.text.size();
    std::u16string text;
    text.reserve(length);
    for (const Diff& diff : diffs)
        if (diff.operation != Operation::Delete) text += diff.text;
    return text;
}

// Fuzzy matching

std::optional<std::size_t> DiffMatchPatch::match_main(View text, View pattern, std::size_t loc) const {
    loc = std::min(loc, text.size());
    if (text == pattern) return 0;  // a shortcut, and the only match in an empty text
    if (text.empty()) return std::nullopt;
    if (loc + pattern.size() <= text.size() && text.substr(loc, pattern.size()) == pattern) return loc;
    return match_bitap(text, pattern, loc);
}

std::optional<std::size_t> DiffMatchPatch::match_bitap(View text, View pattern, std::size_t loc) const {
    if (pattern.size() > static_cast<std::size_t>(std::max(Match_MaxBits, 0)) || pattern.size() > 64)
        throw std::length_error("Pattern too long for match_bitap");
    if (pattern.empty()) return std::nullopt;
    const std::unordered_map<char16_t, std::uint64_t> alphabet = match_alphabet(pattern);
    const auto sloc = static_cast<std::ptrdiff_t>(loc);
    const auto plen = static_cast<std::ptrdiff_t>(pattern.size());
    const auto tlen = static_cast<std::ptrdiff_t>(text.size());

    // A match with e errors at x: errors and distance from loc both cost.
    auto score = [&](std::ptrdiff_t errors, std::ptrdiff_t x) {
        const double accuracy = static_cast<double>(errors) / static_cast<double>(plen);
        const std::ptrdiff_t proximity = std::abs(sloc - x);
        if (Match_Distance == 0) return proximity != 0 ? 1.0 : accuracy;
        return accuracy + static_cast<double>(proximity) / Match_Distance;
    };

    // Exact matches near loc lower the threshold. Farther than
    // Match_Threshold * Match_Distance they score above it, so the search
    // need not go farther.
    double threshold = Match_Threshold;
    std::size_t radius = text.size();
    if (Match_Distance > 0 && Match_Threshold * Match_Distance < static_cast<double>(text.size()))
        radius = static_cast<std::size_t>(std::max(0.0, std::floor(Match_Threshold * Match_Distance))) + 1;
    {
        const View ahead = text.substr(0, std::min(text.size(), loc + radius + pattern.size()));
        const std::size_t first = ahead.find(pattern, loc);
        if (first != View::npos) {
            threshold = std::min(score(0, static_cast<std::ptrdiff_t>(first)), threshold);
            const std::size_t low = std::min(text.size(), loc > radius ? loc - radius : 0);
            const std::size_t last = text.substr(low).rfind(pattern, loc + pattern.size() - low);
            if (last != View::npos) threshold = std::min(score(0, static_cast<std::ptrdiff_t>(last + low)), threshold);
        }
    }

    const std::uint64_t matchMask = std::uint64_t{1} << (plen - 1);
    std::optional<std::size_t> best;
    std::ptrdiff_t binMax = plen + tlen;
    // rd[j] holds the states of matches ending at j - 1; kept for the
    // window [base, base + size) only, zero outside.
    std::vector<std::uint64_t> lastRd;
    std::ptrdiff_t lastBase = 0;
    auto lastAt = [&](std::ptrdiff_t j) -> std::uint64_t {
        const std::ptrdiff_t i = j - lastBase;
        return i >= 0 && i < static_cast<std::ptrdiff_t>(lastRd.size()) ? lastRd[static_cast<std::size_t>(i)] : 0;
    };
    for (std::ptrdiff_t d = 0; d < plen; ++d) {
        // How far from loc can a match with d errors be? Binary search.
        std::ptrdiff_t binMin = 0, binMid = binMax;
        while (binMin < binMid) {
            if (score(d, sloc + binMid) <= threshold)
                binMin = binMid;
            else
                binMax = binMid;
            binMid = (binMax - binMin) / 2 + binMin;
        }
        binMax = binMid;  // the next round, with more errors, reaches no farther
        std::ptrdiff_t start = std::max<std::ptrdiff_t>(1, sloc - binMid + 1);
        const std::ptrdiff_t finish = std::min(sloc + binMid, tlen) + plen;

        // A match past loc moves start left, to no less than 2 * loc - finish + 1.
        const std::ptrdiff_t base =
            std::min(finish + 1, std::max<std::ptrdiff_t>(1, std::min(start, 2 * sloc - finish + 1)));
        std::vector<std::uint64_t> rd(static_cast<std::size_t>(finish + 2 - base), 0);
        auto at = [&](std::ptrdiff_t j) -> std::uint64_t& { return rd[static_cast<std::size_t>(j - base)]; };
        at(finish + 1) = (std::uint64_t{1} << d) - 1;
        for (std::ptrdiff_t j = finish; j >= start; --j) {
            std::uint64_t charMatch = 0;
            if (j - 1 < tlen) {
                const auto found = alphabet.find(text[static_cast<std::size_t>(j - 1)]);
                if (found != alphabet.end()) charMatch = found->second;
            }
            if (d == 0)
                at(j) = ((at(j + 1) << 1) | 1) & charMatch;  // exact match
            else
                at(j) = (((at(j + 1) << 1) | 1) & charMatch) | (((lastAt(j + 1) | lastAt(j)) << 1) | 1) |
                        lastAt(j + 1);
            if (at(j) & matchMask) {
                const double s = score(d, j - 1);
                if (s <= threshold) {
                    threshold = s;
                    best = static_cast<std::size_t>(j - 1);
                    if (j - 1 > sloc) {
                        // Past loc: look no farther left than as far right.
                        start = std::max<std::ptrdiff_t>(1, 2 * sloc - (j - 1));
                    } else {
                        break;  // before loc, it only gets worse from here
                    }
                }
            }
        }
        if (score(d + 1, sloc) > threshold) break;  // no better match with more errors
        lastRd = std::move(rd);
        lastBase = base;
    }
    return best;
}

std::unordered_map<char16_t, std::uint64_t> DiffMatchPatch::match_alphabet(View pattern) {
    std::unordered_map<char16_t, std::uint64_t> alphabet;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        alphabet[pattern[i]] |= std::uint64_t{1} << (pattern.size() - i - 1);
    return alphabet;
}

// Patches

std::vector<Patch> DiffMatchPatch::patch_deepCopy(const std::vector<Patch>& patches) {
    return patches;
}

std::u16string DiffMatchPatch::patch_addPadding(std::vector<Patch>& patches) const {
    const auto paddingLength = static_cast<std::size_t>(std::max(Patch_Margin, 0));
    std::u16string padding;
    for (std::size_t x = 1; x <= paddingLength; ++x) padding += static_cast<char16_t>(x);
    if (patches.empty()) return padding;

    // Everything moves up by the padding at the start.
    for (Patch& patch : patches) {
        patch.start1 += paddingLength;
        patch.start2 += paddingLength;
    }

    Patch& first = patches.front();
    if (first.diffs.empty() || first.diffs.front().operation != Operation::Equal) {
        first.diffs.insert(first.diffs.begin(), Diff::equal(padding));
        first.start1 -= paddingLength;
        first.start2 -= paddingLength;
        first.length1 += paddingLength;
        first.length2 += paddingLength;
    } else if (paddingLength > first.diffs.front().text.size()) {
        // Too little context at the start: fill it up with padding.
        std::u16string& text = first.diffs.front().text;
        const std::size_t extra = paddingLength - text.size();
        text.insert(0, padding, text.size(), extra);
        first.start1 -= extra;
        first.start2 -= extra;
        first.length1 += extra;
        first.length2 += extra;
    }

    Patch& last = patches.back();
    if (last.diffs.empty() || last.diffs.back().operation != Operation::Equal) {
        last.diffs.push_back(Diff::equal(padding));
        last.length1 += paddingLength;
        last.length2 += paddingLength;
    } else if (paddingLength > last.diffs.back().text.size()) {
        std::u16string& text = last.diffs.back().text;
        const std::size_t extra = paddingLength - text.size();
        text.append(padding, 0, extra);
        last.length1 += extra;
        last.length2 += extra;
    }
    return padding;
}

void DiffMatchPatch::patch_splitMax(std::vector<Patch>& patches) const {
    const auto patchSize = static_cast<std::size_t>(std::max(Match_MaxBits, 0));
    const auto margin = static_cast<std::size_t>(std::max(Patch_Margin, 0));
    // With no room between the contexts no piece could take any text.
    if (patchSize <= 2 * margin) return;
    std::vector<Patch> result;
    result.reserve(patches.size());
    for (Patch& bigPatch : patches) {
        if (bigPatch.length1 <= patchSize) {
            result.push_back(std::move(bigPatch));
            continue;
        }
        // Cut the patch into pieces whose old text fits, each with the
        // context that the pieces around it leave.
        std::vector<Diff>& rest = bigPatch.diffs;
        std::size_t next = 0;        // the first diff of rest not yet taken
        std::size_t nextOffset = 0;  // how much of its text was taken
        std::size_t start1 = bigPatch.start1, start2 = bigPatch.start2;
        std::u16string precontext;
        while (next < rest.size()) {
            Patch patch;
            bool empty = true;
            patch.start1 = start1 - precontext.size();
            patch.start2 = start2 - precontext.size();
            if (!precontext.empty()) {
                patch.length1 = patch.length2 = precontext.size();
                patch.diffs.push_back(Diff::equal(precontext));
            }
            while (next < rest.size() && patch.length1 < patchSize - margin) {
                const Operation operation = rest[next].operation;
                const View text = View(rest[next].text).substr(nextOffset);
                if (operation == Operation::Insert) {
                    // Insertions are free.
                    patch.length2 += text.size();
                    start2 += text.size();
                    patch.diffs.push_back(Diff::insert(std::u16string(text)));
                    ++next;
                    nextOffset = 0;
                    empty = false;
                } else if (operation == Operation::Delete && patch.diffs.size() == 1 &&
                           patch.diffs.front().operation == Operation::Equal && text.size() > 2 * patchSize) {
                    // A large deletion goes in one piece.
                    patch.length1 += text.size();
                    start1 += text.size();
                    patch.diffs.push_back(Diff::delete_(std::u16string(text)));
                    ++next;
                    nextOffset = 0;
                    empty = false;
                } else {
                    // A deletion or equality: only as much as fits.
                    const View taken = text.substr(0, patchSize - patch.length1 - margin);
                    patch.length1 += taken.size();
                    start1 += taken.size();
                    if (operation == Operation::Equal) {
                        patch.length2 += taken.size();
                        start2 += taken.size();
                    } else {
                        empty = false;
                    }
                    patch.diffs.push_back(Diff{operation, std::u16string(taken)});
                    if (taken.size() == text.size()) {
                        ++next;
                        nextOffset = 0;
                    } else {
                        nextOffset += taken.size();
                    }
                }
            }
            // The next piece's context is the end of this one's new text.
            precontext = diff_text2(patch.diffs);
            precontext.erase(0, precontext.size() - std::min(precontext.size(), margin));
            // This piece's context at the end is the start of the old text left.
            std::u16string postcontext;
            for (std::size_t i = next; i < rest.size() && postcontext.size() < margin; ++i) {
                if (rest[i].operation == Operation::Insert) continue;
                const View text = View(rest[i].text).substr(i == next ? nextOffset : 0);
                postcontext += text.substr(0, margin - postcontext.size());
            }
            if (!postcontext.empty()) {
                patch.length1 += postcontext.size();
                patch.length2 += postcontext.size();
                if (!patch.diffs.empty() && patch.diffs.back().operation == Operation::Equal)
                    patch.diffs.back().text += postcontext;
                else
                    patch.diffs.push_back(Diff::equal(postcontext));
            }
            if (!empty) result.push_back(std::move(patch));
        }
    }
    patches = std::move(result);
}

PatchApplication DiffMatchPatch::patch_apply(const std::vector<Patch>& patches, View text) const {
    return patch_apply(patches, text, EditReporter());
}

std::optional<std::size_t> DiffMatchPatch::matchIn(const PatchedText& text, View pattern, std::size_t loc) const {
    std::u16string buffer;
    const std::size_t size = text.size();
    loc = std::min(loc, size);
    // match_bitap looks no farther from loc than a perfect match may be
    // (Match_Threshold * Match_Distance), and its exact pass a pattern's
    // length beyond that: the text within that reach gives the same match
    // as the whole, where it is shorter than the whole.
    const double reach = Match_Threshold * Match_Distance;
    if (Match_Distance > 0 && reach < static_cast<double>(size)) {
        const auto radius = static_cast<std::size_t>(std::max(0.0, std::floor(reach))) + 1;
        const std::size_t margin = radius + 2 * pattern.size() + 2;
        if (2 * margin < size) {
            const std::size_t from = loc > margin ? loc - margin : 0;
            const std::optional<std::size_t> found = match_main(text.slice(from, loc + margin, buffer), pattern, loc - from);
            if (found) return *found + from;
            return std::nullopt;
        }
    }
    return match_main(text.slice(0, size, buffer), pattern, loc);
}

PatchApplication DiffMatchPatch::patch_apply(const std::vector<Patch>& patches, View text,
                                             const EditReporter& report) const {
    if (patches.empty()) return PatchApplication{std::u16string(text), {}};

    std::vector<Patch> work = patch_deepCopy(patches);
    const std::u16string padding = patch_addPadding(work);
    PatchedText working(padding, text);
    patch_splitMax(work);

    // Every edit goes through here: kept inside the padding, so that
    // stripping the padding at the end strips exactly it, and reported in
    // the coordinates of the text without it. The replacement is reported
    // as it is: it is the patch's own text and holds no padding, while the
    // document may hold the padding's characters.
    auto replace = [&](std::size_t location, std::size_t length, const std::u16string& replacement) {
        const std::size_t textBegin = padding.size(), textEnd = working.size() - padding.size();
        const std::size_t begin = std::clamp(location, textBegin, textEnd);
        const std::size_t end = std::clamp(location + length, begin, textEnd);
        if (begin == end && replacement.empty()) return;
        if (report) report(begin - textBegin, end - begin, replacement);
        working.replace(begin, end - begin, replacement);
    };

    const auto maxBits = static_cast<std::size_t>(std::max(Match_MaxBits, 0));
    std::vector<bool> applied(work.size(), false);
    // The offset between where patches were expected and where they
    // applied: a patch is looked for where the one before it landed.
    std::ptrdiff_t delta = 0;
    for (std::size_t x = 0; x < work.size(); ++x) {
        const Patch& patch = work[x];
        const std::ptrdiff_t expected = static_cast<std::ptrdiff_t>(patch.start2) + delta;
        const std::u16string text1 = diff_text1(patch.diffs);
        auto near = [&](std::ptrdiff_t loc) { return static_cast<std::size_t>(std::max<std::ptrdiff_t>(loc, 0)); };
        std::optional<std::size_t> start, end;
        if (text1.size() > maxBits) {
            // Too long to match at once: match its two ends.
            start = matchIn(working, View(text1).substr(0, maxBits), near(expected));
            if (start) {
                end = matchIn(working, View(text1).substr(text1.size() - maxBits),
                              near(expected + static_cast<std::ptrdiff_t>(text1.size() - maxBits)));
                if (!end || *start >= *end) start.reset();
            }
        } else {
            start = matchIn(working, text1, near(expected));
        }
        if (!start) {
            // Not found: the patches after it expect its change undone.
            delta -= static_cast<std::ptrdiff_t>(patch.length2) - static_cast<std::ptrdiff_t>(patch.length1);
            continue;
        }
        applied[x] = true;
        delta = static_cast<std::ptrdiff_t>(*start) - expected;
        const std::size_t foundEnd = std::min(working.size(), end ? *end + maxBits : *start + text1.size());
        std::u16string buffer;
        const View found = working.slice(*start, foundEnd, buffer);
        // Map the patch's positions onto the text found, which may differ.
        std::vector<Diff> diffs = diff_main(text1, found, false);
        if (text1.size() > maxBits &&
            static_cast<double>(diff_levenshtein(diffs)) / static_cast<double>(text1.size()) > Patch_DeleteThreshold) {
            // The ends match but the middle differs too much.
            applied[x] = false;
            continue;
        }
        diff_cleanupSemanticLossless(diffs);
        std::size_t index1 = 0;
        for (const Diff& diff : patch.diffs) {
            if (diff.operation == Operation::Insert) {
                replace(*start + diff_xIndex(diffs, index1), 0, diff.text);
            } else if (diff.operation == Operation::Delete) {
                const std::size_t from = *start + diff_xIndex(diffs, index1);
                const std::size_t to = *start + diff_xIndex(diffs, index1 + diff.text.size());
                replace(from, to > from ? to - from : 0, std::u16string());
            }
            if (diff.operation != Operation::Delete) index1 += diff.text.size();
        }
    }
    return PatchApplication{working.text(padding.size(), working.size() - padding.size()), std::move(applied)};
}

std::u16string DiffMatchPatch::patch_toText(const std::vector<Patch>& patches) {
    std::u16string text;
    for (const Patch& patch : patches) text += patch.toString();
    return text;
}

std::vector<Patch> DiffMatchPatch::patch_fromText(View text) {
    std::vector<Patch> patches;
    if (text.empty()) return patches;
    std::vector<View> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(u'\n', start);
        if (end == View::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::size_t i = 0;
    while (i < lines.size()) {
        Patch patch;
        if (!parseHeader(lines[i], patch)) throw std::invalid_argument("Invalid patch string: " + ascii(lines[i]));
        ++i;
        for (; i < lines.size(); ++i) {
            const View line = lines[i];
            if (line.empty()) continue;  // the end of the text, or a blank line
            const char16_t sign = line.front();
            if (sign == u'@') break;  // the next patch
            Operation operation;
            if (sign == u'-')
                operation = Operation::Delete;
            else if (sign == u'+')
                operation = Operation::Insert;
            else if (sign == u' ')
                operation = Operation::Equal;
            else
                throw std::invalid_argument("Invalid patch mode '" + ascii(line.substr(0, 1)) + "' in: " + ascii(line));
            patch.diffs.push_back(Diff{operation, detail::decodeUri(line.substr(1))});
        }
        patches.push_back(std::move(patch));
    }
    return patches;
}

}  // namespace textdiff
