/*
 * Answers a predicate's questions about one section, key by key. The function made by matching
 * wraps the section it is given in a short-lived subject and evaluates the predicate on it;
 * evaluation can then read plain keys through value, text, bytes, stretch and integer, and look
 * through tags and ancestors with anyMember. An empty result means the key has no answer in that
 * form. The subject holds a bare pointer, so the section must outlive it.
 */
#include "model/section_subject.hpp"

#include "model/tag_subject.hpp"

namespace model {

using platform::Value;

Value SectionSubject::typeValue(SectionType type) { return Value(static_cast<long long>(type)); }

std::function<bool(const Section&)> SectionSubject::matching(platform::pred::Ptr predicate) {
    // Callers must test for the empty function before calling it, since calling an empty
    // std::function throws.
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

std::optional<std::u16string_view> SectionSubject::text(std::string_view key, std::u16string& scratch) const {
    if (key == kSelfString) {
        scratch.clear();
        section_->writeSelfToString(scratch, true);
        return scratch;
    }
    if (key == kContent) {
        // appendContentTo adds to what is there, so a reused scratch is emptied first. The view
        // returned points into scratch and holds only until scratch changes.
        scratch.clear();
        section_->appendContentTo(scratch);
        return scratch;
    }
    return std::nullopt;
}

std::optional<std::string_view> SectionSubject::bytes(std::string_view key, std::string& scratch) const {
    // Nothing is copied here and scratch stays untouched; the view is into the section's own
    // content.
    if (key == kContent) return section_->narrowContent();
    if (key == kSelfString) {
        scratch.clear();
        section_->writeSelfInUTF8(scratch);
        return scratch;
    }
    return std::nullopt;
}

std::optional<platform::pred::Subject::Stretch> SectionSubject::stretch(std::string_view key) const {
    if (key != kSelfString) return std::nullopt;
    const auto content = section_->narrowContent();
    if (!content) return std::nullopt;
    const auto around = section_->charactersAroundContent();
    if (!around) return std::nullopt;
    return Stretch{*content, *around};
}

std::optional<std::int64_t> SectionSubject::integer(std::string_view key) const {
    if (key == kType) return static_cast<std::int64_t>(section_->type());
    if (key == kLevel) return section_->level();
    if (key == kIndex) return static_cast<std::int64_t>(section_->index());
    return std::nullopt;
}

bool SectionSubject::anyMember(std::string_view collection, platform::pred::MemberTest test) const {
    if (collection == kTags) {
        // Read from the line each time rather than kept: a search over every
        // line must not leave every line's tags behind, and the line is in the
        // cache already where a kept list would not be.
        // In the bytes kept, looking for the first tag is the whole look at a
        // line with none.
        if (const auto bytes = section_->narrowContent()) {
            // Each search resumes at the end of the tag before: in "@a @b(2)" the first tag ends
            // at 2, the next starts at 3 and ends at 8.
            for (auto tag = Tag::nextInBytes(*bytes, 0); tag; tag = Tag::nextInBytes(*bytes, tag->end))
                if (test(TagSubject(*tag))) return true;
            return false;
        }
        if (!section_->mayHoldTags()) return false;
        // Wide content goes into this thread's buffer, unless a test of a tag
        // reads another line's tags meanwhile.
        thread_local std::u16string shared;
        thread_local bool sharedInUse = false;
        std::u16string own;
        // A nested call on this thread finds the flag set and fills its own string, because the
        // outer loop's tags are views into shared.
        const bool borrowed = !sharedInUse;
        std::u16string& content = borrowed ? shared : own;
        content.clear();
        section_->appendContentTo(content);
        sharedInUse = true;
        // Frees the buffer on an early return and when a test throws; a nested call leaves the
        // flag to the outer one.
        const struct Release {
            bool borrowed;
            ~Release() {
                if (borrowed) sharedInUse = false;
            }
        } release{borrowed};
        for (auto tag = Tag::nextInString(content, 0); tag; tag = Tag::nextInString(content, tag->end))
            if (test(TagSubject(*tag))) return true;
    } else if (collection == kAncestors) {
        // Starts at the parent, so a section is not its own ancestor.
        for (const Section* ancestor = section_->parent(); ancestor; ancestor = ancestor->parent())
            if (test(SectionSubject(*ancestor))) return true;
    }
    return false;
}

}  // namespace model
