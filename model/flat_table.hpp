#pragma once
// A hash table over nonzero 64-bit keys (a section's address or number),
// open-addressed in one array: the model keeps one entry per line in a few
// of these, and a node allocated per entry would cost a document of 100k
// lines as much memory and time again.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace model {

template <typename Value>
class FlatTable {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    Value* find(std::uint64_t key) {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            if (slots_[i].key == key) return &slots_[i].value;
            if (slots_[i].key == 0) return nullptr;
        }
    }
    const Value* find(std::uint64_t key) const { return const_cast<FlatTable*>(this)->find(key); }

    // Stores the value under the key, replacing one stored before; returns
    // whether the key is new.
    bool insert(std::uint64_t key, Value value) {
        if ((size_ + 1) * 8 > slots_.size() * 7) grow();
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            if (slots_[i].key == key) {
                slots_[i].value = std::move(value);
                return false;
            }
            if (slots_[i].key == 0) {
                slots_[i].key = key;
                slots_[i].value = std::move(value);
                ++size_;
                return true;
            }
        }
    }

    bool erase(std::uint64_t key) {
        if (slots_.empty()) return false;
        std::size_t i = home(key);
        while (slots_[i].key != key) {
            if (slots_[i].key == 0) return false;
            i = (i + 1) & mask();
        }
        // Later entries of the same probe run move back into the gap.
        for (std::size_t j = (i + 1) & mask(); slots_[j].key != 0; j = (j + 1) & mask()) {
            const std::size_t k = home(slots_[j].key);
            const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (stays) continue;
            slots_[i] = std::move(slots_[j]);
            i = j;
        }
        slots_[i] = Slot();
        --size_;
        return true;
    }

    void clear() {
        slots_.clear();
        size_ = 0;
    }

    // Room for `count` entries in all without growing.
    void reserve(std::size_t count) {
        std::size_t capacity = slots_.empty() ? 16 : slots_.size();
        while (count * 8 > capacity * 7) capacity *= 2;
        if (capacity > slots_.size()) rehash(capacity);
    }

    template <typename F>
    void forEach(F&& f) const {
        for (const Slot& slot : slots_)
            if (slot.key != 0) f(slot.key, slot.value);
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        Value value{};
    };

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(std::uint64_t key) const {
        key ^= key >> 31;
        key *= 0x9E3779B97F4A7C15ull;
        key ^= key >> 29;
        return static_cast<std::size_t>(key) & mask();
    }
    void grow() { rehash(slots_.empty() ? 16 : slots_.size() * 2); }
    void rehash(std::size_t capacity) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot());
        size_ = 0;
        for (Slot& slot : old)
            if (slot.key != 0) insert(slot.key, std::move(slot.value));
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace model
