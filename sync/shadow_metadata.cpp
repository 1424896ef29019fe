/*
 * Holds what one synced path looked like at its last sync and tells the store when that changes. A
 * setter that finds a new value stores it and calls changed, which marks the row and queues the
 * record for the next save. The last synced text goes its own way: it is read on first use and
 * marked apart from the row, so that changing one does not rewrite the other.
 */
#include "sync/shadow_metadata.hpp"

#include <cassert>
#include <cmath>

#include "sync/shadow_store.hpp"

namespace syncing {

// The product stays exact although it exceeds 2^53: 1,700,000,000 s times 5^9 is about 3.3e15,
// which fits a double's 53 bits, and the remaining factor 2^9 only moves the exponent.
std::int64_t nanosecondsSince1970(platform::Date date) {
    // Server dates are whole seconds, so they survive the double exactly.
    return std::llround(date.secondsSince1970 * 1e9);
}

ShadowMetadata::ShadowMetadata(Passkey, ShadowStore* store, std::u16string normalizedName, ShadowMetadata* parent)
    : store_(store), normalizedName_(std::move(normalizedName)), parent_(parent) {
    if (!parent_) {
        normalizedPath_.push_back(u'/');
        return;
    }
    // A root parent adds nothing, or "a" under it would become "//a". "b" under "/a" gives "/a/b".
    if (parent_->normalizedPath_ != u"/") normalizedPath_ = parent_->normalizedPath_;
    normalizedPath_.push_back(u'/');
    normalizedPath_.append(normalizedName_);
}

void ShadowMetadata::changed() {
    rowChanged_ = true;
    if (store_ && !deleted_) store_->noteChanged(*this);
}

void ShadowMetadata::setLastSyncName(std::optional<std::u16string> name) {
    if (name == lastSyncName_) return;
    lastSyncName_ = std::move(name);
    changed();
}

void ShadowMetadata::setLastSyncDate(std::optional<std::int64_t> nanoseconds) {
    assert((nanoseconds || !lastSyncDate_) && "shouldn't set last sync date to nil if it's already been set.");
    // With asserts compiled out, a null leaves the old date in place.
    if (!nanoseconds || nanoseconds == lastSyncDate_) return;
    lastSyncDate_ = nanoseconds;
    changed();
}

void ShadowMetadata::setLastSyncID(std::optional<std::string> id) {
    assert((id || !lastSyncID_) && "shouldn't set last sync ID to nil if it's already been set.");
    if (!id || id == lastSyncID_) return;
    lastSyncID_ = std::move(id);
    changed();
}

void ShadowMetadata::setLastSyncHash(std::optional<std::string> hash) {
    if (hash == lastSyncHash_) return;
    lastSyncHash_ = std::move(hash);
    changed();
}

void ShadowMetadata::setLastSyncIsDirectory(bool isDirectory) {
    if (isDirectory == lastSyncIsDirectory_) return;
    lastSyncIsDirectory_ = isDirectory;
    changed();
}

void ShadowMetadata::setClientMTime(std::optional<std::int64_t> nanoseconds) {
    if (nanoseconds == clientMTime_) return;
    clientMTime_ = nanoseconds;
    changed();
}

void ShadowMetadata::setLastSyncRev(std::optional<std::string> rev) {
    if (rev == lastSyncRev_) return;
    lastSyncRev_ = std::move(rev);
    changed();
}

void ShadowMetadata::setPlaceholderMark(PlaceholderMark mark) {
    if (mark == placeholderMark_) return;
    placeholderMark_ = mark;
    changed();
}

void ShadowMetadata::setRemovedInApp(bool removed) {
    if (removed == removedInApp_) return;
    removedInApp_ = removed;
    changed();
}

const std::optional<std::u16string>& ShadowMetadata::lastSyncText() {
    // loadText sets textLoaded_ itself, and only after a good read, so a failed one is tried
    // again. Once store_ is cleared, a text not read before stays empty.
    if (!textLoaded_ && store_) {
        lastSyncText_ = store_->loadText(*this);
    }
    return lastSyncText_;
}

void ShadowMetadata::setLastSyncText(std::optional<std::u16string> text) {
    lastSyncText_ = std::move(text);
    // Keeps a later lastSyncText from replacing the new text with the stored one.
    textLoaded_ = true;
    textChanged_ = true;
    if (store_ && !deleted_) store_->noteChanged(*this);
}

}  // namespace syncing
