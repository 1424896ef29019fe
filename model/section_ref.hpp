#pragma once
// The owning and the weak pointer to a section, counted in the section's own
// allocation: a document holds one section per line, and std::shared_ptr's
// control block with enable_shared_from_this's back link cost each line 32
// bytes more than these two counts.
//
// makeSection puts the counts in front of the object, not in it, so that a
// weak pointer still reads them once the object is destroyed. Any pointer to
// the object, or to a base of it, finds them through its most derived
// address; hence the virtual destructor every such type needs.
//
// The counts are atomic: sections are parsed on a worker and handed to the
// main thread. Like std::shared_ptr, one pointer object is not shared
// between threads.

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace model {

// The strong count, and the weak count plus one while any strong pointer lives.
struct alignas(8) SectionCounts {
    std::atomic<std::uint32_t> strong{1};
    std::atomic<std::uint32_t> weak{1};
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

namespace section_ref_detail {

// The counts of an object made by makeSection, from a pointer to it or to one of its bases.
template <typename T>
SectionCounts* countsOf(T* object) {
    const void* mostDerived = dynamic_cast<const void*>(object);
    return const_cast<SectionCounts*>(static_cast<const SectionCounts*>(mostDerived) - 1);
}

inline void releaseWeak(SectionCounts* counts) {
    if (counts->weak.fetch_sub(1, std::memory_order_acq_rel) == 1) ::operator delete(counts);
}

}  // namespace section_ref_detail

template <typename T>
class WeakSectionRef;

template <typename T>
class SectionRef {
public:
    SectionRef() = default;
    SectionRef(std::nullptr_t) {}
    SectionRef(const SectionRef& other) : object_(other.object_) { retain(); }
    SectionRef(SectionRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    SectionRef(const SectionRef<U>& other) : object_(other.get()) {
        retain();
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    SectionRef(SectionRef<U>&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~SectionRef() { reset(); }

    SectionRef& operator=(SectionRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    // Another owner of an object that makeSection made and someone still owns.
    static SectionRef sharing(T* object) {
        [[maybe_unused]] const std::uint32_t before =
            section_ref_detail::countsOf(object)->strong.fetch_add(1, std::memory_order_relaxed);
        assert(before > 0 && "the object is being destroyed");
        return SectionRef(object);
    }

    T* get() const { return object_; }
    T& operator*() const { return *object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // The owners at the moment, this one included; 0 for no object.
    std::uint32_t use_count() const {
        return object_ ? section_ref_detail::countsOf(object_)->strong.load(std::memory_order_relaxed) : 0;
    }

    // Destroys the object when this was its last owner; its memory goes with
    // the last weak pointer.
    void reset() {
        T* object = std::exchange(object_, nullptr);
        if (!object) return;
        SectionCounts* counts = section_ref_detail::countsOf(object);
        if (counts->strong.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        object->~T();
        section_ref_detail::releaseWeak(counts);
    }

    template <typename U>
    bool operator==(const SectionRef<U>& other) const {
        return object_ == other.get();
    }
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }

private:
    template <typename U, typename... Args>
    friend SectionRef<U> makeSection(Args&&... args);
    template <typename U>
    friend class SectionRef;
    friend class WeakSectionRef<T>;

    // Adopts an owner already counted.
    explicit SectionRef(T* object) : object_(object) {}

    void retain() const {
        if (object_) section_ref_detail::countsOf(object_)->strong.fetch_add(1, std::memory_order_relaxed);
    }

    T* object_ = nullptr;
};

// A pointer that does not keep the object alive: lock() gives an owner while
// one exists and null once the object is gone.
template <typename T>
class WeakSectionRef {
public:
    WeakSectionRef() = default;
    WeakSectionRef(const SectionRef<T>& owner)
        : counts_(owner ? section_ref_detail::countsOf(owner.get()) : nullptr), object_(owner.get()) {
        retain();
    }
    WeakSectionRef(const WeakSectionRef& other) : counts_(other.counts_), object_(other.object_) { retain(); }
    WeakSectionRef(WeakSectionRef&& other) noexcept
        : counts_(std::exchange(other.counts_, nullptr)), object_(std::exchange(other.object_, nullptr)) {}
    ~WeakSectionRef() { reset(); }

    WeakSectionRef& operator=(WeakSectionRef other) noexcept {
        std::swap(counts_, other.counts_);
        std::swap(object_, other.object_);
        return *this;
    }

    // A weak pointer to an object that makeSection made.
    static WeakSectionRef to(T* object) { return WeakSectionRef(section_ref_detail::countsOf(object), object); }

    SectionRef<T> lock() const {
        if (!counts_) return nullptr;
        std::uint32_t strong = counts_->strong.load(std::memory_order_relaxed);
        while (strong != 0)
            if (counts_->strong.compare_exchange_weak(strong, strong + 1, std::memory_order_acq_rel,
                                                      std::memory_order_relaxed))
                return SectionRef<T>(object_);
        return nullptr;
    }
    bool expired() const { return !counts_ || counts_->strong.load(std::memory_order_acquire) == 0; }

    void reset() {
        object_ = nullptr;
        if (SectionCounts* counts = std::exchange(counts_, nullptr)) section_ref_detail::releaseWeak(counts);
    }

private:
    WeakSectionRef(SectionCounts* counts, T* object) : counts_(counts), object_(object) { retain(); }

    void retain() const {
        if (counts_) counts_->weak.fetch_add(1, std::memory_order_relaxed);
    }

    SectionCounts* counts_ = nullptr;
    T* object_ = nullptr;
};

class Section;
using SectionPtr = SectionRef<Section>;
using WeakSectionPtr = WeakSectionRef<Section>;

// A new object with its counts in one allocation, owned by the pointer returned.
template <typename T, typename... Args>
SectionRef<T> makeSection(Args&&... args) {
    static_assert(std::has_virtual_destructor_v<T>, "a base pointer finds the counts and destroys through it");
    static_assert(alignof(T) <= alignof(SectionCounts), "the object follows the counts unpadded");
    void* block = ::operator new(sizeof(SectionCounts) + sizeof(T));
    auto* counts = new (block) SectionCounts;
    try {
        return SectionRef<T>(new (counts + 1) T(std::forward<Args>(args)...));
    } catch (...) {
        ::operator delete(block);
        throw;
    }
}

}  // namespace model
