#include "model/sections_by_id.hpp"

#include "model/section.hpp"

namespace model {

void SectionsByID::reserveRun(std::uint64_t first, std::uint64_t last, std::size_t count) {
    if (last < first || count == 0) return;
    const std::uint64_t length = last - first + 1;
    // Numbers made meanwhile on other threads leave holes; a run of mostly
    // holes costs more than the table.
    if (length > 2 * static_cast<std::uint64_t>(count)) {
        others_.reserve(others_.size() + count);
        return;
    }
    // The sections of the run before stay registered, in the table.
    for (std::size_t i = 0; i < run_.size(); ++i)
        if (run_[i]) others_.insert({runStart_ + i + 1, run_[i]});
    runStart_ = first;
    run_.assign(static_cast<std::size_t>(length), nullptr);
}

void SectionsByID::insert(Section* section) {
    const std::uint64_t serial = section->serial();
    if (inRun(serial)) run_[static_cast<std::size_t>(serial - runStart_)] = section;
    else others_.insert({serial + 1, section});
}

void SectionsByID::erase(const Section* section) {
    const std::uint64_t serial = section->serial();
    if (inRun(serial)) run_[static_cast<std::size_t>(serial - runStart_)] = nullptr;
    else others_.erase(serial + 1);
}

Section* SectionsByID::find(std::uint64_t serial) const {
    if (inRun(serial)) return run_[static_cast<std::size_t>(serial - runStart_)];
    const Entry* found = others_.find(serial + 1);
    return found ? found->section : nullptr;
}

}  // namespace model
