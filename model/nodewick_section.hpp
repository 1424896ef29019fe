#pragma once
// The section kind of the Nodewick outline format: leading tabs give the
// level, "- " starts a task, a ":" before the trailing tags ends a project,
// every other line is a note; tags stand inline in the content.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/section.hpp"

namespace model {

class NodewickSection final : public Section {
public:
    // Parses the line (raises "Bad Section String" when it holds more than one).
    explicit NodewickSection(std::u16string_view line = {});
    // A line already cut from a text, without its line break.
    struct ReadLine {};
    NodewickSection(ReadLine, std::u16string_view line);

    void setSelfString(std::u16string_view line) override;
    void writeSelfToString(std::u16string& string, bool includeTags) const override;
    // Straight from the content, with no UTF-16 copy of the line in between.
    void writeSelfInUTF8(std::string& out) const override;
    std::size_t writtenLength() const override;
    std::optional<std::string_view> charactersAroundContent() const override;
    // A task line whose text between "- " and its trailing tags is one blank
    // keeps that blank in its content.
    void keepWrittenLine(std::u16string_view line) override;
    // Project and task stay; every other value makes a note. The line is not
    // parsed again; a text that becomes a project's and already ends in a
    // colon before its trailing tags ("- Errands:") gives that colon to the
    // project instead of gaining a second one.
    void setType(SectionType type) override;
    using Section::setLevel;
    // Also moves the line's tracked locations with its text.
    void setLevel(std::int64_t level, bool includeChildren) override;
    std::optional<std::u16string> typeAsString() const override;

    // A query selecting this project: "project = \"<content>\"", each
    // enclosing project with content put in front with "and".
    std::u16string goToProjectSearchText() const;

private:
    static constexpr std::uint32_t kNoColon = UINT32_MAX;

    void noteContentEdited() override { colonAt_ = kNoColon; }
    // Parses a line that holds no line break.
    void readLine(std::u16string_view line);
    void writeProject(std::u16string& string) const;
    void takeEndingColonAsOwn();

    // Where a project line read from text had its colon, as an offset into
    // the content, so that the line is written back as it was read; kNoColon
    // once the content has been set from outside.
    std::uint32_t colonAt_ = kNoColon;
};

}  // namespace model
