#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace tonvale {

// Ordered containers kept as one sorted vector: the event maps and the name and pitch sets
// of every event are walked far more often than changed, and a walk over contiguous entries
// costs a fraction of one over tree nodes scattered across the heap. They offer the part of
// std::set and std::map that the program uses, with the same order and the same meaning
// (an insertion never replaces an entry it finds), but an insertion before the last entry
// moves the entries after it, and so invalidates iterators and references, as do erasures.
// Events and names mostly arrive in order, which makes an insertion an append; input in
// any order is best given to the range constructors, which sort it once.

// What FlatSet and FlatMap share: entries sorted by the key `KeyOf` gives them, no two
// keys equal.
template <typename Key, typename Entry, typename KeyOf> class SortedEntries {
public:
    using key_type = Key;
    using value_type = Entry;
    using size_type = std::size_t;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using const_reverse_iterator = typename std::vector<Entry>::const_reverse_iterator;

    bool empty() const { return entries_.empty(); }
    size_type size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    void reserve(size_type count) { entries_.reserve(count); }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const_reverse_iterator rbegin() const { return entries_.rbegin(); }
    const_reverse_iterator rend() const { return entries_.rend(); }

    const_iterator lower_bound(const Key& key) const {
        return std::partition_point(begin(), end(),
                                    [&key](const Entry& e) { return KeyOf()(e) < key; });
    }
    const_iterator upper_bound(const Key& key) const {
        return std::partition_point(begin(), end(),
                                    [&key](const Entry& e) { return !(key < KeyOf()(e)); });
    }
    const_iterator find(const Key& key) const {
        const_iterator it = lower_bound(key);
        return it != end() && !(key < KeyOf()(*it)) ? it : end();
    }
    bool contains(const Key& key) const { return find(key) != end(); }
    size_type count(const Key& key) const { return contains(key) ? 1 : 0; }

    // Number of entries erased (0 or 1).
    size_type erase(const Key& key) {
        const_iterator it = find(key);
        if (it == end()) {
            return 0;
        }
        entries_.erase(it);
        return 1;
    }
    // Erases every entry for which `remove(entry)` holds, in one pass that asks about the
    // entries in order.
    template <typename Remove> size_type erase_if(Remove remove) {
        iterator kept = entries_.begin();
        for (iterator it = entries_.begin(); it != entries_.end(); ++it) {
            if (!remove(std::as_const(*it))) {
                if (kept != it) {
                    *kept = std::move(*it);
                }
                ++kept;
            }
        }
        const auto erased = static_cast<size_type>(entries_.end() - kept);
        entries_.erase(kept, entries_.end());
        return erased;
    }

    friend bool operator==(const SortedEntries&, const SortedEntries&) = default;

protected:
    SortedEntries() = default;
    // Sorts `entries` stably and keeps the first of equal keys, as inserting them in turn
    // into a std::set or std::map would.
    explicit SortedEntries(std::vector<Entry> entries) : entries_(std::move(entries)) {
        std::stable_sort(entries_.begin(), entries_.end(), less);
        remove_repeats();
    }

    iterator mutable_begin() { return entries_.begin(); }
    iterator mutable_end() { return entries_.end(); }
    iterator mutable_lower_bound(const Key& key) {
        return entries_.begin() + (lower_bound(key) - begin());
    }
    iterator mutable_find(const Key& key) { return entries_.begin() + (find(key) - begin()); }
    iterator erase_at(const_iterator position) { return entries_.erase(position); }

    // The entry of `key`, made by `make()` when there is none; true when made.
    template <typename Make> std::pair<iterator, bool> find_or_make(const Key& key, Make make) {
        if (entries_.empty() || KeyOf()(entries_.back()) < key) {
            entries_.push_back(make());
            return {entries_.end() - 1, true};
        }
        iterator it = mutable_lower_bound(key);
        if (!(key < KeyOf()(*it))) {
            return {it, false};
        }
        return {entries_.insert(it, make()), true};
    }

    // Adds entries in any order: sorted apart, then merged in one pass, so that a large
    // batch out of order costs no more than sorting it. Existing entries win over equal
    // keys, and among new ones the first does.
    template <typename It> void insert_range(It first, It last) {
        const std::ptrdiff_t old_size = static_cast<std::ptrdiff_t>(entries_.size());
        entries_.insert(entries_.end(), first, last);
        const iterator middle = entries_.begin() + old_size;
        if (std::is_sorted(middle, entries_.end(), less) &&
            (old_size == 0 || middle == entries_.end() || less(*(middle - 1), *middle))) {
            remove_repeats();
            return;
        }
        std::stable_sort(middle, entries_.end(), less);
        std::inplace_merge(entries_.begin(), middle, entries_.end(), less);
        remove_repeats();
    }

private:
    static bool less(const Entry& a, const Entry& b) { return KeyOf()(a) < KeyOf()(b); }
    void remove_repeats() {
        entries_.erase(
            std::unique(entries_.begin(), entries_.end(),
                        [](const Entry& a, const Entry& b) { return !(KeyOf()(a) < KeyOf()(b)); }),
            entries_.end());
    }

    std::vector<Entry> entries_;
};

struct KeyOfValue {
    template <typename T> const T& operator()(const T& value) const { return value; }
};
struct KeyOfPair {
    template <typename Pair> const auto& operator()(const Pair& entry) const { return entry.first; }
};

// A set of values in ascending order; its entries are never changed in place.
template <typename T> class FlatSet : public SortedEntries<T, T, KeyOfValue> {
    using Base = SortedEntries<T, T, KeyOfValue>;

public:
    using iterator = typename Base::const_iterator;

    FlatSet() = default;
    FlatSet(std::initializer_list<T> values) : Base(std::vector<T>(values)) {}
    template <typename It> FlatSet(It first, It last) : Base(std::vector<T>(first, last)) {}

    std::pair<iterator, bool> insert(const T& value) {
        auto [it, made] = this->find_or_make(value, [&value] { return value; });
        return {it, made};
    }
    std::pair<iterator, bool> insert(T&& value) {
        auto [it, made] = this->find_or_make(value, [&value] { return std::move(value); });
        return {it, made};
    }
    template <typename It> void insert(It first, It last) { this->insert_range(first, last); }
    void insert(std::initializer_list<T> values) {
        this->insert_range(values.begin(), values.end());
    }

    using Base::erase;
    iterator erase(iterator position) { return this->erase_at(position); }
};

// A map from keys to values in ascending key order. Entries are std::pair<Key, Value>:
// a key must not be changed through an iterator.
template <typename Key, typename Value>
class FlatMap : public SortedEntries<Key, std::pair<Key, Value>, KeyOfPair> {
    using Base = SortedEntries<Key, std::pair<Key, Value>, KeyOfPair>;

public:
    using mapped_type = Value;
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::value_type;

    FlatMap() = default;
    FlatMap(std::initializer_list<value_type> entries) : Base(std::vector<value_type>(entries)) {}
    // Entries in any order; of equal keys the first stays.
    explicit FlatMap(std::vector<value_type> entries) : Base(std::move(entries)) {}

    using Base::begin;
    using Base::end;
    iterator begin() { return this->mutable_begin(); }
    iterator end() { return this->mutable_end(); }
    using Base::find;
    iterator find(const Key& key) { return this->mutable_find(key); }
    using Base::lower_bound;
    iterator lower_bound(const Key& key) { return this->mutable_lower_bound(key); }

    const Value& at(const Key& key) const {
        const_iterator it = find(key);
        if (it == end()) {
            throw std::out_of_range("FlatMap::at");
        }
        return it->second;
    }
    Value& operator[](const Key& key) { return try_emplace(key).first->second; }

    template <typename... Args>
    std::pair<iterator, bool> try_emplace(const Key& key, Args&&... args) {
        return this->find_or_make(key, [&] {
            return value_type(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        });
    }
    template <typename V> std::pair<iterator, bool> emplace(const Key& key, V&& value) {
        return try_emplace(key, std::forward<V>(value));
    }
    // The hint is not needed: an entry after the last is appended without a search.
    template <typename V> iterator emplace_hint(const_iterator, const Key& key, V&& value) {
        return try_emplace(key, std::forward<V>(value)).first;
    }
    std::pair<iterator, bool> insert(value_type entry) {
        return this->find_or_make(entry.first, [&entry] { return std::move(entry); });
    }
    template <typename V> std::pair<iterator, bool> insert_or_assign(const Key& key, V&& value) {
        auto result = try_emplace(key, std::forward<V>(value));
        if (!result.second) {
            result.first->second = std::forward<V>(value);
        }
        return result;
    }
    template <typename It> void insert(It first, It last) { this->insert_range(first, last); }

    using Base::erase;
    iterator erase(const_iterator position) { return this->erase_at(position); }
};

} // namespace tonvale
