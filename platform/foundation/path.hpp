#pragma once
// String operations on slash-separated paths, as the platform's path methods
// did them: no file system access, no "~" expansion.

#include <string>
#include <string_view>
#include <vector>

namespace platform::path {

// Joins with one "/" between; collapses "//" and drops a trailing "/" (but keeps "/" itself).
std::string append(std::string_view base, std::string_view component);
std::string lastComponent(std::string_view);            // "/a/b.txt" → "b.txt"; "/" → "/"
std::string deletingLastComponent(std::string_view);    // "/a/b" → "/a"; "/a" → "/"; "a" → ""
std::string extension(std::string_view);                // "a.txt" → "txt"; ".txt" → ""; "a." → ""
std::string deletingExtension(std::string_view);        // "/x/a.txt" → "/x/a"; ".txt" → ".txt"
std::string appendingExtension(std::string_view, std::string_view ext);   // "a" + "txt" → "a.txt"
std::vector<std::string> components(std::string_view); // "/a/b/" → {"/", "a", "b"}
// Collapses "//", removes "." and resolves ".." lexically; never climbs above "/".
std::string standardized(std::string_view);
// True when p is root or lies below it, compared by whole components after standardizing.
bool isWithin(std::string_view root, std::string_view p);

}  // namespace platform::path
