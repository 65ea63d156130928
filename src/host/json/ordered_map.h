/*
 * Keeps key-value pairs in a vector, in the order the keys first arrived, beside a hash index from
 * each key to its position there. Lookups go through the index to the vector, and iteration reads
 * the vector alone. Both must hold the same keys with matching positions, so each change updates
 * the two together.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host::json {

// A map that iterates in insertion order (what a save file's maps need: the file lists keys in
// the order they were first written). Erasing keeps the order of the rest.
template <class K, class V, class Hash = std::hash<K>> class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    // Iteration is const only: the key in a stored pair is not const, and changing it through an
    // iterator would leave index_ filed under the old key.
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    bool contains(const K& key) const { return index_.find(key) != index_.end(); }

    const_iterator find(const K& key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? end() : entries_.begin() + static_cast<std::ptrdiff_t>(it->second);
    }

    // Null when absent.
    V* Get(const K& key) {
        // The pointer aims into the vector, so adding or erasing entries can invalidate it.
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Get(const K& key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }

    const V& at(const K& key) const {
        if (const V* v = Get(key)) return *v;
        throw std::out_of_range("OrderedMap::at: no such key");
    }

    V& operator[](const K& key) {
        if (V* v = Get(key)) return *v;
        // The size before the append is the position the new pair will take.
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }

    // Overwrites in place (keeping the key's position) or appends.
    void insert_or_assign(K key, V value) {
        if (V* v = Get(key)) {
            *v = std::move(value);
            return;
        }
        // The index copies the key first, because the next line moves it away.
        index_.emplace(key, entries_.size());
        entries_.emplace_back(std::move(key), std::move(value));
    }

    std::size_t erase(const K& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return 0;
        const std::size_t position = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
        // Entries behind the gap have moved down by one: erasing b from a, b, c changes c from 2
        // to 1. This visits the whole index, so erasing takes linear time.
        for (auto& [k, i] : index_) {
            if (i > position) --i;
        }
        return 1;
    }

    void clear() {
        entries_.clear();
        index_.clear();
    }

    // Order counts, so equal pairs inserted in a different order compare unequal. The index
    // follows from the entries and needs no comparison.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

private:
    std::vector<value_type> entries_;
    std::unordered_map<K, std::size_t, Hash> index_;
};

} // namespace host::json
