#include "platform/services/keychain/file_keychain.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/json.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"

namespace platform {

namespace {

// The platform's codes: an I/O failure, and a store that cannot be decoded.
constexpr std::int64_t kErrIO = -36;
constexpr std::int64_t kErrDecode = -26275;

// Messages name the file only, never a service's value.
Error keychainError(std::int64_t code, const std::string& file, std::string_view what) {
    Error e;
    e.domain = std::string(KeychainErrorDomain);
    e.code = code;
    e.localizedDescription = u16(std::string(what) + ": " + file);
    return e;
}

// {service: {account: value}}; a missing file is an empty keychain.
Result<Dict> load(const std::string& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return Dict{};
        return keychainError(kErrIO, file, "The keychain cannot be read");
    }
    if (st.st_mode & 077) ::chmod(file.c_str(), 0600);   // never leave it readable by others
    auto bytes = FileManager().read(file);
    if (!bytes) return keychainError(kErrIO, file, "The keychain cannot be read");
    auto parsed = parseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    const Dict* services = parsed ? parsed->asDict() : nullptr;
    if (!services) return keychainError(kErrDecode, file, "The keychain file is damaged");
    for (const auto& [service, accounts] : *services) {
        const Dict* items = accounts.asDict();
        if (!items) return keychainError(kErrDecode, file, "The keychain file is damaged");
        for (const auto& [account, value] : *items)
            if (!value.asString()) return keychainError(kErrDecode, file, "The keychain file is damaged");
    }
    return *services;
}

Result<void> save(const std::string& file, const Dict& services) {
    std::string folder = path::deletingLastComponent(file);
    FileManager files;
    if (!folder.empty() && !files.stat(folder, true).exists) {
        if (!files.createDirectory(folder, true) || ::chmod(folder.c_str(), 0700) != 0)
            return keychainError(kErrIO, file, "The keychain folder cannot be made");
    }
    std::string text = toJson(Value(services));
    BytesView bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!files.writeAtomically(file, bytes, 0600)) return keychainError(kErrIO, file, "The keychain cannot be written");
    return {};
}

}  // namespace

FileKeychain::FileKeychain(std::string filePath) : filePath_(std::move(filePath)) {}

std::optional<std::u16string> FileKeychain::get(std::string_view service, std::string_view account) const {
    auto services = load(filePath_);
    if (!services) return std::nullopt;
    auto it = services->find(service);
    if (it == services->end()) return std::nullopt;
    const Value* value = it->second.find(account);
    if (!value) return std::nullopt;
    return *value->asString();
}

Result<void> FileKeychain::set(std::string_view service, std::string_view account, std::u16string value) {
    auto services = load(filePath_);
    if (!services) return services.error();
    Dict items;
    if (auto it = services->find(service); it != services->end()) items = *it->second.asDict();
    items[std::string(account)] = Value(std::move(value));
    (*services)[std::string(service)] = Value(std::move(items));
    return save(filePath_, *services);
}

Result<void> FileKeychain::remove(std::string_view service, std::string_view account) {
    auto services = load(filePath_);
    if (!services) return services.error();
    auto it = services->find(service);
    if (it == services->end() || !it->second.find(account)) return {};
    Dict items = *it->second.asDict();
    items.erase(items.find(account));
    if (items.empty()) services->erase(it);
    else it->second = Value(std::move(items));
    return save(filePath_, *services);
}

}  // namespace platform
