#pragma once
// The section kind of the Nodewick outline format: leading tabs give the
// level, "- " starts a task, a ":" before the trailing tags ends a project,
// every other line is a note; tags stand inline in the content.

#include <optional>
#include <string>
#include <string_view>

#include "model/section.hpp"

namespace model {

class NodewickSection final : public Section {
public:
    // Parses the line (raises "Bad Section String" when it holds more than one).
    explicit NodewickSection(std::u16string_view line = {});

    void setSelfString(std::u16string_view line) override;
    void writeSelfToString(std::u16string& string, bool includeTags) const override;
    // Project and task stay; every other value makes a note. The line is not
    // parsed again.
    void setType(SectionType type) override;
    using Section::setLevel;
    // Also moves the line's tracked locations with its text.
    void setLevel(std::int64_t level, bool includeChildren) override;
    std::optional<std::u16string> typeAsString() const override;

    // A query selecting this project: "project = \"<content>\"", each
    // enclosing project with content put in front with "and".
    std::u16string goToProjectSearchText() const;
};

}  // namespace model
