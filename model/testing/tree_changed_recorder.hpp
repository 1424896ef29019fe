#pragma once
// Test helper: every "TreeChanged" a tree posts, as its three section sets.
// A fixture mixes it in and calls record(tree).

#include <string>
#include <string_view>
#include <vector>

#include "model/tree.hpp"
#include "platform/foundation/notification_center.hpp"

namespace model {

class TreeChangedRecorder {
public:
    void record(Tree& tree) {
        token_ = platform::NotificationCenter::defaultCenter().observe(
            std::string(TreeChanged), &tree, [this](const platform::Notification& n) {
                posts.push_back(std::any_cast<const TreeChangedSections&>(n.payload));
            });
    }
    // One set of one post: InsertedSectionsKey, DeletedSectionsKey or UpdatedSectionsKey.
    const SectionSet& set(std::size_t post, std::string_view key) const { return posts.at(post).at(std::string(key)); }

    std::vector<TreeChangedSections> posts;

private:
    platform::ObserverToken token_;
};

}  // namespace model
