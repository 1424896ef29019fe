#include "model/tracked_location.hpp"

#include "model/section.hpp"
#include "model/tree.hpp"

namespace model {

TrackedLocation::TrackedLocation(const Section& section, std::uint64_t offset)
    : sectionID_(section.uniqueID()), sectionOffset_(offset) {}

std::shared_ptr<TrackedLocation> TrackedLocation::trackedLocationWithSection(const Section& section, std::uint64_t offset) {
    return std::make_shared<TrackedLocation>(section, offset);
}

Section* TrackedLocation::section() const { return tree_ ? tree_->valueInSectionsWithID(sectionID_) : nullptr; }

void TrackedLocation::setSectionID(std::string sectionID) {
    Tree* tree = tree_;
    if (!tree) {
        sectionID_ = std::move(sectionID);
        return;
    }
    // The tree's map may hold the only reference.
    std::shared_ptr<TrackedLocation> self = shared_from_this();
    tree->removeTrackedLocation(this);
    sectionID_ = std::move(sectionID);
    tree->addTrackedLocation(std::move(self));
}

}  // namespace model
