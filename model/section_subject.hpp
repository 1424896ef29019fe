#pragma once
// A section as predicates see it: the keys the query language uses, its tags
// and its ancestors (parent, grandparent, ... the root included).

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "model/section.hpp"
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
    // The line and the content, written into scratch.
    std::optional<std::u16string_view> text(std::string_view key, std::u16string& scratch) const override;
    // The content as it is kept, the line written in UTF-8 into scratch.
    std::optional<std::string_view> bytes(std::string_view key, std::string& scratch) const override;
    // The content within the line, where the line adds characters only
    // around it and the content is kept a byte a character.
    std::optional<Stretch> stretch(std::string_view key) const override;
    // The type, the level and the index.
    std::optional<std::int64_t> integer(std::string_view key) const override;
    // Tags and ancestors are visited in place, each seen through a subject
    // made for its test: a search over every line allocates nothing for them.
    bool anyMember(std::string_view collection, platform::pred::MemberTest test) const override;

private:
    const Section* section_;
};

}  // namespace model
