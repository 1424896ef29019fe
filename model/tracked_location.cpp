/*
 * Ties a position to a line by section id and, when the section was at hand, by a weak link that
 * spares the id lookup. The owning tree files locations by id, so a new id means filing the
 * location again.
 */
#include "model/tracked_location.hpp"

#include "model/section.hpp"
#include "model/tree.hpp"

namespace model {

TrackedLocation::TrackedLocation(const Section& section, std::uint64_t offset)
    : sectionID_(section.uniqueID()), section_(section.weak_from_this()), linked_(true), sectionOffset_(offset) {}

std::shared_ptr<TrackedLocation> TrackedLocation::trackedLocationWithSection(const Section& section, std::uint64_t offset) {
    return std::make_shared<TrackedLocation>(section, offset);
}

Section* TrackedLocation::section() const {
    if (!tree_) return nullptr;
    if (!linked_) return tree_->valueInSectionsWithID(sectionID_);
    const SectionRef<const Section> linked = section_.lock();
    // A section taken out of the tree may still live, but it counts again only once it is back.
    return linked && linked->tree() == tree_ ? const_cast<Section*>(linked.get()) : nullptr;
}

void TrackedLocation::setSection(const Section& section) {
    setSectionID(section.uniqueID());
    section_ = section.weak_from_this();
    linked_ = true;
}

void TrackedLocation::setSectionID(std::string sectionID) {
    Tree* tree = tree_;
    section_.reset();
    linked_ = false;
    if (!tree) {
        sectionID_ = std::move(sectionID);
        return;
    }
    // The tree's map may hold the only reference.
    std::shared_ptr<TrackedLocation> self = shared_from_this();
    // This must come before the id changes, since the tree looks the location up under the old
    // one.
    tree->removeTrackedLocation(this);
    sectionID_ = std::move(sectionID);
    tree->addTrackedLocation(std::move(self));
}

}  // namespace model
