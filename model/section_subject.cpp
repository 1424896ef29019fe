#include "model/section_subject.hpp"

namespace model {

using platform::Value;

Value SectionSubject::typeValue(SectionType type) { return Value(static_cast<long long>(type)); }

std::function<bool(const Section&)> SectionSubject::matching(platform::pred::Ptr predicate) {
    if (!predicate) return {};
    return [predicate = std::move(predicate)](const Section& section) {
        return platform::pred::evaluate(predicate, SectionSubject(section));
    };
}

Value SectionSubject::value(std::string_view key) const {
    if (key == kSelfString) return Value(section_->selfString());
    if (key == kContent) return Value(section_->content());
    if (key == kType) return typeValue(section_->type());
    if (key == kTypeAsString) {
        auto text = section_->typeAsString();
        return text ? Value(std::move(*text)) : Value();
    }
    if (key == kLevel) return Value(static_cast<long long>(section_->level()));
    if (key == kIndex) return Value(static_cast<long long>(section_->index()));
    return {};
}

std::vector<const platform::pred::Subject*> SectionSubject::members(std::string_view collection) const {
    std::vector<const platform::pred::Subject*> members;
    if (collection == kTags) {
        if (!tags_) {
            tags_ = section_->tags();
            tagSubjects_.reserve(tags_->size());
            for (const Tag& tag : *tags_) tagSubjects_.emplace_back(tag);
        }
        for (const TagSubject& tag : tagSubjects_) members.push_back(&tag);
    } else if (collection == kAncestors) {
        if (!ancestors_) {
            ancestors_.emplace();
            for (Section* ancestor : section_->ancestors()) ancestors_->push_back(std::make_unique<SectionSubject>(*ancestor));
        }
        for (const auto& ancestor : *ancestors_) members.push_back(ancestor.get());
    }
    return members;
}

}  // namespace model
