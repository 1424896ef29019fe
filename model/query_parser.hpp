#pragma once
// The query language of the search field and saved searches: query text in,
// a predicate over sections out (keys as SectionSubject answers them).
//
// Tokens are words, quoted strings, symbols and comments; the grammar is
//   expression := term { "or" term }
//   term       := factor { "and" factor }
//   factor     := { "not" } primary
//   primary    := predicate | "(" expression ")"
//   predicate  := attribute relation value | attribute value | attribute | relation value | value
//   value      := quoted string | plain word { plain word }
// and the parse that consumes the most tokens wins; the rest is ignored.
// Inside a double-quoted string two double quotes stand for one, so any text
// can be quoted (quotedValue).

#include <string>
#include <string_view>

#include "platform/foundation/predicate.hpp"
#include "platform/foundation/regex.hpp"

namespace model {

class QueryParser {
public:
    static QueryParser& sharedInstance();

    QueryParser();

    // The predicate for the query; null when no parse consumes a token (an
    // empty query, or one starting with ")" or "and"), which selects every section.
    platform::pred::Ptr parse(std::u16string_view query) const;

    // text as a double-quoted value that reads back as exactly text.
    static std::u16string quotedValue(std::u16string_view text);

private:
    class Parse;

    // Each keyword list joined with "|" must cover a whole word, ignoring case.
    platform::Regex logicKeywords_;
    platform::Regex relationKeywords_;
    platform::Regex attributeKeywords_;
};

}  // namespace model
