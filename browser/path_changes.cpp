#include "browser/path_changes.hpp"

#include "platform/foundation/text.hpp"
#include "sync/path_change_keys.hpp"

namespace browser {
namespace {

const platform::Array* arrayUnder(const platform::Dict& info, std::string_view key) {
    auto found = info.find(std::string(key));
    return found == info.end() ? nullptr : found->second.asArray();
}

}  // namespace

std::vector<std::string> pathsUnder(const platform::Dict& info, std::string_view key) {
    std::vector<std::string> paths;
    if (const platform::Array* values = arrayUnder(info, key))
        for (const platform::Value& value : *values)
            if (const auto* text = value.asString()) paths.push_back(platform::utf8(*text));
    return paths;
}

std::vector<std::pair<std::string, std::string>> movesUnder(const platform::Dict& info) {
    std::vector<std::pair<std::string, std::string>> moves;
    if (const platform::Array* values = arrayUnder(info, syncing::MovedPathsKey))
        for (const platform::Value& value : *values) {
            const platform::Value* from = value.find(syncing::FromPathKey);
            const platform::Value* to = value.find(syncing::ToPathKey);
            if (from && to && from->asString() && to->asString())
                moves.emplace_back(platform::utf8(*from->asString()), platform::utf8(*to->asString()));
        }
    return moves;
}

bool liesInside(const std::string& path, const std::string& folder) {
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

}  // namespace browser
