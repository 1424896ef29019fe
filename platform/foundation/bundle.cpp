/*
 * Finds resource files and looks up strings in JSON files under one resources folder. Info.json is
 * read when the bundle is constructed, while a string table is read at its first lookup and then
 * cached. Both go through the same reader, which yields an empty Dict on failure, so lookups fall
 * back to nullopt or to the key instead of failing.
 */
#include "platform/foundation/bundle.hpp"

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/json.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"

namespace platform {

namespace {

constexpr std::string_view kLanguageFolder = "en.lproj";

// A JSON object file as a Dict; a missing file is empty, a damaged one is logged and empty.
Dict readDict(const std::string& file) {
    FileManager files;
    if (!files.stat(file, true).exists) return {};
    auto bytes = files.read(file);
    if (!bytes) {
        systemLog(u"Cannot read " + u16(file) + u": " + bytes.error().localizedDescription);
        return {};
    }
    auto parsed = parseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // Valid JSON whose top level isn't an object, such as [1], is refused too; it has no parse
    // error to add to the log.
    if (!parsed || !parsed->asDict()) {
        systemLog(u"Ignoring damaged resource " + u16(file) + (parsed ? u"" : u": " + parsed.error().localizedDescription));
        return {};
    }
    return *parsed->asDict();
}

}  // namespace

Bundle& Bundle::main() { return context().bundle(); }

// Reading info_ uses resourcesDir_, so resourcesDir_ must stay declared before info_ in the class.
Bundle::Bundle(std::string resourcesDir)
    : resourcesDir_(std::move(resourcesDir)), info_(readDict(path::append(resourcesDir_, "Info.json"))) {}

std::optional<std::string> Bundle::path(std::string_view stem, std::string_view ext) const {
    if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
    std::string name = ext.empty() ? std::string(stem) : path::appendingExtension(stem, ext);
    FileManager files;
    // The order matters: a file directly in the resources folder hides one of the same name in the
    // language folder.
    for (const std::string& folder : {resourcesDir_, path::append(resourcesDir_, kLanguageFolder)}) {
        std::string candidate = path::append(folder, name);
        if (files.stat(candidate, true).exists) return candidate;
    }
    return std::nullopt;
}

std::optional<std::u16string> Bundle::info(std::string_view key) const {
    auto it = info_.find(key);
    if (it == info_.end() || !it->second.asString()) return std::nullopt;
    return *it->second.asString();
}

std::string Bundle::identifier() const {
    auto id = info("CFBundleIdentifier");
    return id ? utf8(*id) : std::string();
}

const Dict& Bundle::table(std::string_view name) const {
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        std::string file = path::append(path::append(resourcesDir_, kLanguageFolder), std::string(name) + ".json");
        // An empty result is cached as well, so a missing or damaged table isn't read or logged
        // again, and a file added later goes unnoticed by this bundle. The returned reference
        // survives later insertions because map nodes don't move.
        it = tables_.emplace(std::string(name), readDict(file)).first;
    }
    return it->second;
}

std::u16string Bundle::localizedString(std::u16string_view key, std::string_view tableName) const {
    const Dict& entries = table(tableName);
    auto it = entries.find(utf8(key));
    if (it == entries.end() || !it->second.asString()) return std::u16string(key);
    return *it->second.asString();
}

}  // namespace platform
