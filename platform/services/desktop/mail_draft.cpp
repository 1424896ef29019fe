/*
 * Turns a mail message into one of two draft forms, a mailto: address or the text of an .eml file.
 * Addresses and subject lose their control characters first, then take the encoding of their form:
 * percent escapes in the address, base64 words for a non-ASCII subject in the file. The address
 * form gives nothing for a message it can't carry, while the file form reads attachments from disk
 * and passes on a read error. No state is kept between calls.
 */
#include "platform/services/desktop/mail_draft.hpp"

#include "platform/foundation/base64.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"

namespace platform {
namespace {

// Everything but the unreserved characters, as a mailto: field needs.
std::string percentEncoded(std::string_view utf8Text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken unsigned so that the shift below gives a table index from 0 to 15; ä is C3
    // A4 in UTF-8 and comes out as %C3%A4.
    for (unsigned char c : utf8Text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// A header value on one line: control characters become spaces.
std::string headerSafe(std::u16string_view text) {
    std::u16string clean;
    for (char16_t c : text) clean.push_back(c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029 ? u' ' : c);
    return utf8(clean);
}

// Trims before cleaning, so line ends around an address vanish while those inside it turn into
// spaces. Blank addresses are skipped and leave no stray separator.
std::string joinAddresses(const std::vector<std::u16string>& addresses, std::string_view separator) {
    std::string out;
    for (const auto& address : addresses) {
        std::string one = headerSafe(trimWhitespaceAndNewlines(address));
        if (one.empty()) continue;
        if (!out.empty()) out += separator;
        out += one;
    }
    return out;
}

bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// RFC 2047: non-ASCII header text as UTF-8 base64 words.
std::string encodedWords(const std::string& text) {
    if (isAscii(text)) return text;
    std::string out;
    // At most 45 bytes a word, cut between characters.
    for (std::size_t i = 0; i < text.size();) {
        // 45 bytes make 60 base64 characters, 72 with the 12 of framing, which stays within the 75
        // that RFC 2047 allows a word. The loop below backs off continuation bytes so that a
        // character isn't split.
        std::size_t end = std::min(text.size(), i + 45);
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        // A line that starts with a space continues the header, and decoders drop the break
        // between neighbouring encoded words, so the text joins up again.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" +
               base64Encode(BytesView(reinterpret_cast<const std::uint8_t*>(text.data() + i), end - i)) + "?=";
        i = end;
    }
    return out;
}

std::string base64Lines(BytesView data) {
    std::string encoded = base64Encode(data), out;
    // 60 bytes encode to 80 characters: one line of 76 and one of 4. Empty data gives no line at
    // all.
    for (std::size_t i = 0; i < encoded.size(); i += 76) out += encoded.substr(i, 76) + "\r\n";
    return out;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

std::optional<std::string> mailtoURL(const MailMessage& message) {
    if (!message.attachmentPaths.empty() || message.bodyIsHTML) return std::nullopt;
    std::string url = "mailto:";
    bool first = true;
    for (const auto& address : message.to) {
        std::string one = headerSafe(trimWhitespaceAndNewlines(address));
        if (one.empty()) continue;
        if (!first) url += ',';
        // Commas between these recipients stay literal, while those in the joined cc and bcc lists
        // are escaped as %2C with the rest of the value.
        url += percentEncoded(one);
        first = false;
    }
    std::string query;
    auto field = [&](std::string_view name, const std::string& value) {
        if (value.empty()) return;
        query += query.empty() ? "?" : "&";
        query += std::string(name) + "=" + percentEncoded(value);
    };
    field("cc", joinAddresses(message.cc, ","));
    field("bcc", joinAddresses(message.bcc, ","));
    field("subject", headerSafe(message.subject));
    // Mail programs expect CRLF line ends in a body.
    std::u16string body;
    for (char16_t c : message.body) {
        // A \n right after \r is copied as it is, so "a\nb\r\nc" becomes "a\r\nb\r\nc" without a
        // doubled \r.
        if (c == u'\n' && (body.empty() || body.back() != u'\r')) body += u"\r\n";
        else body.push_back(c);
    }
    field("body", utf8(body));
    url += query;
    // Measured after escaping, where a line end takes six characters (%0D%0A); exactly 2000 still
    // passes.
    if (url.size() > kMailtoLimit) return std::nullopt;
    return url;
}

Result<std::string> emlText(const MailMessage& message, const std::string& boundary) {
    std::string out;
    if (auto to = joinAddresses(message.to, ", "); !to.empty()) out += "To: " + to + "\r\n";
    if (auto cc = joinAddresses(message.cc, ", "); !cc.empty()) out += "Cc: " + cc + "\r\n";
    if (auto bcc = joinAddresses(message.bcc, ", "); !bcc.empty()) out += "Bcc: " + bcc + "\r\n";
    out += "Subject: " + encodedWords(headerSafe(message.subject)) + "\r\n";
    out += "X-Unsent: 1\r\nMIME-Version: 1.0\r\n";
    // Headers, blank line and body in one string: without attachments it completes the message's
    // own headers, with them it becomes the first part.
    const std::string textPart = std::string("Content-Type: ") + (message.bodyIsHTML ? "text/html" : "text/plain") +
                                 "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                                 base64Lines(bytesOf(utf8(message.body)));
    if (message.attachmentPaths.empty()) return out + textPart;

    // The boundary goes in unescaped, so it must hold no quote or line end.
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textPart;
    for (const std::string& attachment : message.attachmentPaths) {
        auto bytes = FileManager::shared().read(attachment);
        // One unreadable attachment fails the whole message rather than leaving a draft without
        // it.
        if (!bytes) return bytes.error();
        // RFC 2231 names carry any character.
        const std::string name = path::lastComponent(attachment);
        out += "--" + boundary + "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename*=UTF-8''" + percentEncoded(name) + "\r\n\r\n";
        out += base64Lines(*bytes);
    }
    return out + "--" + boundary + "--\r\n";
}

}  // namespace platform
