#pragma once
// A position inside a line (the line's section id and an offset into its
// written line, level tabs and task prefix counted) that a tree keeps
// meaningful while it is edited: when the line goes, the position moves to
// the end of the line before; when the line's level changes, the offset
// follows the moved text. Content edits leave offsets as they are.

#include <cstdint>
#include <memory>
#include <string>

#include "model/section_ref.hpp"

namespace model {

class Section;
class Tree;

class TrackedLocation : public std::enable_shared_from_this<TrackedLocation> {
public:
    // Unregistered; register it with Tree::addTrackedLocation.
    TrackedLocation(const Section& section, std::uint64_t offset);
    static std::shared_ptr<TrackedLocation> trackedLocationWithSection(const Section& section, std::uint64_t offset);

    Tree* tree() const { return tree_; }
    const std::string& sectionID() const { return sectionID_; }
    std::uint64_t sectionOffset() const { return sectionOffset_; }
    // The section registered under sectionID in the location's tree; nullptr
    // when it is gone or the location is not registered.
    Section* section() const;

    // Files the location anew under the id in its tree.
    void setSectionID(std::string sectionID);
    // The same with the id of a section at hand, which the location then
    // reaches by link rather than through the tree's sections by id.
    void setSection(const Section& section);
    // Not checked against the line's length.
    void setSectionOffset(std::uint64_t offset) { sectionOffset_ = offset; }

private:
    friend class Tree;
    Tree* tree_ = nullptr;
    std::string sectionID_;
    // The section of sectionID_, where the location was given it: while it
    // lives, it is the section registered under the id exactly when it is in
    // the location's tree.
    WeakSectionRef<const Section> section_;
    bool linked_ = false;
    std::uint64_t sectionOffset_;
};

}  // namespace model
