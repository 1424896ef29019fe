/*
 * Thin wrappers over the standard set algorithms, which rely on both inputs being sorted by the
 * same default order.
 */
#pragma once
// New sets from two sets, leaving both unchanged.

#include <algorithm>
#include <iterator>
#include <set>

namespace syncing {

template <typename T>
std::set<T> setMinusSet(const std::set<T>& set, const std::set<T>& other) {
    std::set<T> result;
    // Results arrive in ascending order, so the end hint keeps each insertion at amortised
    // constant cost.
    std::set_difference(set.begin(), set.end(), other.begin(), other.end(), std::inserter(result, result.end()));
    return result;
}

template <typename T>
std::set<T> setIntersectingSet(const std::set<T>& set, const std::set<T>& other) {
    std::set<T> result;
    std::set_intersection(set.begin(), set.end(), other.begin(), other.end(), std::inserter(result, result.end()));
    return result;
}

}  // namespace syncing
