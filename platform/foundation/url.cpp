/*
 * Splits URL text into its parts and builds file URLs from paths. Parsing first refuses characters
 * and escapes that cannot stand in a URL, then takes off scheme, fragment, query and authority in
 * that order, and what is left is the path. Path, query and fragment are stored still escaped;
 * path() decodes anew on each call, and the component methods build on its result. Whether the
 * scheme is "file" decides if the decoded path may hold bytes that are not UTF-8.
 */
#include "platform/foundation/url.hpp"

#include <charconv>

#include "platform/foundation/text.hpp"

namespace platform {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Needs a character that isHex accepts. 'C' | 0x20 is 'c', and 'c' - 'a' + 10 gives 12.
int hexValue(char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

bool isUrlCharacter(char c) {
    // As unsigned, bytes from 0x80 up fail the upper bound even where char is signed.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
    return std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
}

bool isValidScheme(std::string_view s) {
    if (s.empty() || !isAlpha(s[0])) return false;
    for (char c : s)
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

// Percent escapes decoded; nullopt when the result is not UTF-8 or holds a NUL,
// which paths must never carry.
// A file URL's path is the file's name in bytes, which need not be UTF-8.
std::optional<std::string> decode(std::string_view raw, bool anyBytes = false) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Each escape is decoded once: "%2541" gives "%41", not "A". A "%" without two hex digits
        // is copied as it stands.
        if (raw[i] == '%' && i + 2 < raw.size() && isHex(raw[i + 1]) && isHex(raw[i + 2])) {
            out.push_back(static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2])));
            i += 2;
        } else {
            out.push_back(raw[i]);
        }
    }
    // Tested after decoding, so that "%00" is caught as well as a plain NUL.
    if (out.find('\0') != std::string::npos) return std::nullopt;
    if (!anyBytes && !u16Strict(BytesView(reinterpret_cast<const uint8_t*>(out.data()), out.size()))) return std::nullopt;
    return out;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isUrlCharacter(text[i])) return std::nullopt;
        if (text[i] == '%' && !(i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2]))) return std::nullopt;
    }
    Url url;
    url.absoluteString = std::string(text);
    std::string_view rest = text;

    size_t colon = rest.find(':');
    // A ":" ends a scheme only before the first "/", "?" or "#"; in "/a:b" it belongs to the path.
    // With no delimiter the npos here is larger than any colon's place.
    size_t delimiter = rest.find_first_of("/?#");
    if (colon != std::string_view::npos && colon < delimiter) {
        if (!isValidScheme(rest.substr(0, colon))) return std::nullopt;
        url.scheme = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
    // The fragment comes off before the query because it may hold a "?": "p#a?b" has the fragment
    // "a?b" and no query.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        url.rawQuery = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        // The user part is dropped here and remains only in absoluteString.
        if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        // A port follows the last ":" outside an IPv6 literal's brackets.
        size_t portColon = authority.rfind(':');
        // In "[::1]" a "]" follows the last ":", so there is no port; in "[::1]:80" none does, and
        // the host keeps its brackets.
        if (portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
            std::string_view port = authority.substr(portColon + 1);
            authority = authority.substr(0, portColon);
            if (!port.empty()) {
                int value = 0;
                auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
                // from_chars stops at the first non-digit, so "8a" is refused because end falls
                // short of the text's end.
                if (error != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535) return std::nullopt;
                url.port = value;
            }
        }
        url.host = std::string(authority);
    }
    url.rawPath = std::string(rest);
    return url;
}

Url Url::file(std::string path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : path) {
        auto u = static_cast<unsigned char>(c);
        // "%" is not in this list and becomes "%25", so decoding gives back the original bytes.
        // "/" stays plain and keeps separating the components.
        bool plain = isAlpha(c) || isDigit(c) || std::string_view("-._~!$&'()*+,;=:@/").find(c) != std::string_view::npos;
        if (plain) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[u >> 4]);
            encoded.push_back(kHex[u & 15]);
        }
    }
    Url url;
    url.scheme = "file";
    url.rawPath = encoded;
    url.absoluteString = "file://" + encoded;
    return url;
}

bool Url::isFile() const {
    if (scheme.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if ((scheme[i] | 0x20) != "file"[i]) return false;
    return true;
}

std::string Url::path() const {
    // Decoding succeeds or fails as a whole: outside file URLs, "/a%20b%FF" keeps its "%20" too.
    std::string p = decode(rawPath, isFile()).value_or(rawPath);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::vector<std::string> Url::pathComponents() const {
    // Split after decoding, so an escaped "/" can never hide inside one component.
    const std::string p = path();
    std::vector<std::string> components;
    if (!p.empty() && p[0] == '/') components.emplace_back("/");
    size_t start = 0;
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        if (slash == std::string::npos) slash = p.size();
        // Empty pieces are skipped, so "/a//b" gives "/", "a", "b", and an empty path gives no
        // components.
        if (slash > start) components.emplace_back(p.substr(start, slash - start));
        start = slash + 1;
    }
    return components;
}

std::string Url::lastPathComponent() const {
    auto components = pathComponents();
    return components.empty() ? std::string() : components.back();
}

}  // namespace platform
