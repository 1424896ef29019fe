#pragma once
// A hash table over nonzero 64-bit keys (a section's address or number),
// open-addressed in one array: the model keeps one entry per line in a few
// of these, and a node allocated per entry would cost a document of 100k
// lines as much memory and time again. The key is read from the value by
// KeyOf, so a value that holds its key (a section's address) costs no room
// for it; a value-initialised Value is an empty slot and must give key 0.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace model {

template <typename Value, typename KeyOf>
class FlatTable {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    Value* find(std::uint64_t key) {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            const std::uint64_t at = keyOf(slots_[i]);
            if (at == key) return &slots_[i];
            if (at == 0) return nullptr;
        }
    }
    const Value* find(std::uint64_t key) const { return const_cast<FlatTable*>(this)->find(key); }

    // Stores the value under its key, replacing one stored before; returns
    // whether the key is new.
    bool insert(Value value) {
        if ((size_ + 1) * 8 > slots_.size() * 7) grow();
        const std::uint64_t key = keyOf(value);
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            const std::uint64_t at = keyOf(slots_[i]);
            if (at == key) {
                slots_[i] = std::move(value);
                return false;
            }
            if (at == 0) {
                slots_[i] = std::move(value);
                ++size_;
                return true;
            }
        }
    }

    bool erase(std::uint64_t key) {
        if (slots_.empty()) return false;
        std::size_t i = home(key);
        while (keyOf(slots_[i]) != key) {
            if (keyOf(slots_[i]) == 0) return false;
            i = (i + 1) & mask();
        }
        // Later entries of the same probe run move back into the gap.
        for (std::size_t j = (i + 1) & mask(); keyOf(slots_[j]) != 0; j = (j + 1) & mask()) {
            const std::size_t k = home(keyOf(slots_[j]));
            const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (stays) continue;
            slots_[i] = std::move(slots_[j]);
            i = j;
        }
        slots_[i] = Value();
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
        for (const Value& slot : slots_)
            if (keyOf(slot) != 0) f(slot);
    }

private:
    static std::uint64_t keyOf(const Value& value) { return KeyOf()(value); }

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(std::uint64_t key) const {
        key ^= key >> 31;
        key *= 0x9E3779B97F4A7C15ull;
        key ^= key >> 29;
        return static_cast<std::size_t>(key) & mask();
    }
    void grow() { rehash(slots_.empty() ? 16 : slots_.size() * 2); }
    void rehash(std::size_t capacity) {
        std::vector<Value> old = std::move(slots_);
        slots_ = std::vector<Value>(capacity);
        size_ = 0;
        for (Value& slot : old)
            if (keyOf(slot) != 0) insert(std::move(slot));
    }

    std::vector<Value> slots_;
    std::size_t size_ = 0;
};

}  // namespace model
