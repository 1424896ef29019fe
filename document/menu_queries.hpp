#pragma once
// The queries the document's menus set: a tag row's query, and the negated
// query of a long press. Texts from the document (project names, tag names
// and values) and the current query go into the query language as values
// or parenthesised expressions, never as bare text that could read as
// keywords, relations or a second condition.

#include <optional>
#include <string>
#include <string_view>

namespace document {

// A value as the query language reads it back: the text itself when it is a
// single plain word, else quoted.
std::u16string queryValueText(std::u16string_view text);

// The query of a tags-menu row ("@done", "@priority(1)", "@due(2024-05-17)"):
// the tag alone, "@name = value" for an integer value, else "@name contains value".
std::u16string tagRowQuery(std::u16string_view row);

// "project = <name>", the name as a value.
std::u16string projectNameQuery(std::u16string_view name);

// What a long press on a row sets: the row's query negated, after the
// current query when that selects anything. A project row is a project
// name; any other row beginning with "@" is a tag, the rest project names.
std::u16string negatedRowQuery(std::u16string_view row, bool projectRow,
                               const std::optional<std::u16string>& currentQuery);

}  // namespace document
