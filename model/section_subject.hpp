#pragma once
// A section as predicates see it: the keys the query language uses, its tags
// and its ancestors (parent, grandparent, ... the root included).

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "model/section.hpp"
#include "model/tag_subject.hpp"
#include "platform/foundation/predicate.hpp"

namespace model {

class SectionSubject final : public platform::pred::Subject {
public:
    static constexpr std::string_view kSelfString = "selfString";
    static constexpr std::string_view kContent = "content";
    static constexpr std::string_view kType = "type";
    static constexpr std::string_view kTypeAsString = "typeAsString";
    static constexpr std::string_view kLevel = "level";
    static constexpr std::string_view kIndex = "index";
    static constexpr std::string_view kTags = "tags";
    static constexpr std::string_view kAncestors = "ancestors";

    // How the key "type" answers a section type.
    static platform::Value typeValue(SectionType type);

    // The condition for the tree's search: empty for a null predicate, which
    // selects every section; raises what evaluating raises.
    static std::function<bool(const Section&)> matching(platform::pred::Ptr predicate);

    explicit SectionSubject(const Section& section) : section_(&section) {}

    platform::Value value(std::string_view key) const override;
    std::vector<const platform::pred::Subject*> members(std::string_view collection) const override;

private:
    const Section* section_;
    // Made on first use, so that only predicates on tags or ancestors pay for them.
    mutable std::optional<std::vector<Tag>> tags_;
    mutable std::vector<TagSubject> tagSubjects_;
    mutable std::optional<std::vector<std::unique_ptr<SectionSubject>>> ancestors_;
};

}  // namespace model
