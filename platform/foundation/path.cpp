/*
 * Works on paths purely as text. Most functions first tidy the slashes, so that the searches for
 * the last "/" and "." can rely on single separators and no trailing one. Standardizing instead
 * splits the path into components, resolves the dots on a stack and joins the rest; the
 * containment test compares two paths in that form.
 */
#include "platform/foundation/path.hpp"

namespace platform::path {

namespace {

// Collapses runs of "/" and drops a trailing "/" (keeping a lone "/").
std::string tidy(std::string_view p) {
    std::string out;
    out.reserve(p.size());
    for (char c : p) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// The position where the extension's "." sits in the last component, or npos.
size_t extensionDot(const std::string& tidied) {
    size_t slash = tidied.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = tidied.rfind('.');
    // In "/x.d/y" the name starts at 5 and the last dot is at 2, so it belongs to a folder and
    // does not count.
    if (dot == std::string::npos || dot <= nameStart) return std::string::npos;   // none, or a leading dot
    if (dot + 1 == tidied.size()) return std::string::npos;                        // "a." has none
    return dot;
}

}  // namespace

std::string append(std::string_view base, std::string_view component) {
    // Joining would put a "/" in front and turn the relative "b" into the absolute "/b".
    if (base.empty()) return tidy(component);
    if (component.empty()) return tidy(base);
    std::string joined(base);
    joined += '/';
    joined += component;
    return tidy(joined);
}

std::string lastComponent(std::string_view p) {
    std::string t = tidy(p);
    if (t == "/") return t;
    size_t slash = t.rfind('/');
    return slash == std::string::npos ? t : t.substr(slash + 1);
}

std::string deletingLastComponent(std::string_view p) {
    std::string t = tidy(p);
    if (t == "/") return t;
    size_t slash = t.rfind('/');
    if (slash == std::string::npos) return "";
    // The parent of "/tmp" is the root; cutting at position 0 would give an empty string.
    if (slash == 0) return "/";
    return t.substr(0, slash);
}

std::string extension(std::string_view p) {
    std::string t = tidy(p);
    size_t dot = extensionDot(t);
    return dot == std::string::npos ? "" : t.substr(dot + 1);
}

std::string deletingExtension(std::string_view p) {
    std::string t = tidy(p);
    size_t dot = extensionDot(t);
    return dot == std::string::npos ? t : t.substr(0, dot);
}

std::string appendingExtension(std::string_view p, std::string_view ext) {
    std::string t = tidy(p);
    // A root or empty path has no name to extend.
    if (ext.empty() || t.empty() || t == "/") return t;
    t += '.';
    t += ext;
    return t;
}

std::vector<std::string> components(std::string_view p) {
    std::vector<std::string> out;
    // The root is a component of its own, which tells "/a" from "a"; the loop below skips the
    // empty pieces between slashes.
    if (!p.empty() && p.front() == '/') out.emplace_back("/");
    size_t i = 0;
    while (i < p.size()) {
        size_t next = p.find('/', i);
        if (next == std::string_view::npos) next = p.size();
        if (next > i) out.emplace_back(p.substr(i, next - i));
        i = next + 1;
    }
    return out;
}

std::string standardized(std::string_view p) {
    bool absolute = !p.empty() && p.front() == '/';
    std::vector<std::string> kept;
    for (auto& c : components(p)) {
        if (c == "/" || c == ".") continue;
        if (c == "..") {
            // For "a/../../b" the first ".." removes a, the second finds nothing to remove and is
            // kept, giving "../b". A kept ".." cannot be cancelled by another. In an absolute path
            // the surplus ".." is dropped.
            if (!kept.empty() && kept.back() != "..") kept.pop_back();
            else if (!absolute) kept.push_back(c);   // a relative path may start above itself
            continue;
        }
        kept.push_back(std::move(c));
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += '/';
        out += kept[i];
    }
    return out;
}

bool isWithin(std::string_view root, std::string_view p) {
    std::string r = standardized(root), s = standardized(p);
    if (s == r) return true;
    // The root already ends in "/", so the separator check below would look one character too far:
    // at the "n" of "/anything".
    if (r == "/") return !s.empty() && s.front() == '/';
    // The character after the prefix must be a separator: for "/docs" and "/docs2/a" it is "2", so
    // the match fails.
    return s.size() > r.size() && s.compare(0, r.size(), r) == 0 && s[r.size()] == '/';
}

}  // namespace platform::path
