#pragma once
// Reading and writing text files in a named encoding.
//
// Detection policy (deterministic, nothing is ever substituted):
//   1. A byte-order mark decides: UTF-8, UTF-32LE/BE (checked before UTF-16LE, whose
//      mark is a prefix of UTF-32LE's), UTF-16LE/BE. The mark is not part of the text;
//      the encoding reported says it was there, so that writing back puts it back.
//   2. Else bytes that are valid UTF-8 are UTF-8 (an empty file included).
//   3. Else uchardet's guess, decoded by ICU with the STOP callback.
//   4. Else (no guess, or the guess does not decode cleanly) an error: the file is not
//      read as something it may not be.

#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/error.hpp"
#include "platform/foundation/value.hpp"

namespace platform {

struct TextEncoding {
    std::string icuName;          // "UTF-8", "UTF-16LE", "windows-1252", ...
    bool byteOrderMark = false;   // the file starts with the encoding's mark (Unicode encodings only)
    static const TextEncoding UTF8, UTF16LE, UTF16BE, UTF32LE, UTF32BE;
    friend bool operator==(const TextEncoding&, const TextEncoding&) = default;
    bool isSameEncoding(const TextEncoding& other) const { return icuName == other.icuName; }
};

// Errors: the file's (NSPOSIXErrorDomain), or NSCocoaErrorDomain with the platform's
// codes: 264 no encoding found, 261 not valid in the encoding, 517 not encodable.
Result<std::pair<std::u16string, TextEncoding>> readTextDetecting(std::string_view path);
// The same detection on bytes already read; `name` is the file the errors name.
Result<std::pair<std::u16string, TextEncoding>> decodeTextDetecting(BytesView bytes, std::string_view name);
// Strict: an invalid or unmappable byte sequence is an error.
Result<std::u16string> readText(std::string_view path, TextEncoding);
// The encoding's byte-order mark comes first when `byteOrderMark` is set. Fails, writing nothing,
// when a character cannot be encoded.
Result<void> writeText(std::string_view path, std::u16string_view, TextEncoding, bool atomic);
// The bytes writeText would write; `name` is the file the error names.
Result<Bytes> encodeText(std::u16string_view, const TextEncoding&, std::string_view name);

}  // namespace platform
