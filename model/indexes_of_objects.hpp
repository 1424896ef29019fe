#pragma once
// The positions in an array of the given objects, each found by equality;
// objects that are not in the array are skipped. Turns sections into rows.

#include <cstddef>
#include <set>
#include <unordered_map>
#include <vector>

namespace model {

template <typename T>
std::set<std::size_t> indexesOfObjects(const std::vector<T>& array, const std::vector<T>& objects) {
    std::unordered_map<T, std::size_t> positions;
    for (std::size_t i = array.size(); i-- > 0;) positions[array[i]] = i;   // the first position wins
    std::set<std::size_t> indexes;
    for (const T& object : objects)
        if (auto found = positions.find(object); found != positions.end()) indexes.insert(found->second);
    return indexes;
}

}  // namespace model
