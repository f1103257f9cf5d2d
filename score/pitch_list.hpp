#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace tonvale {

// The pitches of one timeline element, in order. Nearly every element has at most four, so
// they are held in place, without a heap block of their own: a score of ten million
// elements would otherwise spend a third of a gigabyte on them. More are held on the heap.
class PitchList {
public:
    using value_type = int;
    using size_type = std::size_t;
    using iterator = int*;
    using const_iterator = const int*;

    PitchList() = default;
    PitchList(std::initializer_list<int> pitches) : PitchList(pitches.begin(), pitches.end()) {}
    template <typename It> PitchList(It first, It last) {
        reserve(static_cast<size_type>(std::distance(first, last)));
        for (; first != last; ++first) {
            push_back(*first);
        }
    }
    PitchList(const PitchList& other) : PitchList(other.begin(), other.end()) {}
    PitchList(PitchList&& other) noexcept { take(other); }
    PitchList& operator=(const PitchList& other) {
        if (this != &other) {
            PitchList copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    PitchList& operator=(PitchList&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~PitchList() { release(); }

    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }
    int* data() { return on_heap() ? heap_ : local_; }
    const int* data() const { return on_heap() ? heap_ : local_; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    int& operator[](size_type i) { return data()[i]; }
    int operator[](size_type i) const { return data()[i]; }
    int front() const { return data()[0]; }
    int back() const { return data()[size_ - 1]; }

    void reserve(size_type count) {
        if (count <= capacity_) {
            return;
        }
        int* grown = new int[count];
        std::copy(begin(), end(), grown);
        const std::uint32_t size = size_;
        release();
        heap_ = grown;
        size_ = size;
        capacity_ = static_cast<std::uint32_t>(count);
    }
    void push_back(int pitch) {
        if (size_ == capacity_) {
            reserve(2 * capacity_);
        }
        data()[size_++] = pitch;
    }
    void clear() { size_ = 0; }

    friend bool operator==(const PitchList& a, const PitchList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    // As many pitches as are held in place.
    static constexpr std::uint32_t LOCAL = 4;

private:
    bool on_heap() const { return capacity_ > LOCAL; }
    void release() {
        if (on_heap()) {
            delete[] heap_;
        }
        capacity_ = LOCAL;
        size_ = 0;
    }
    // Takes other's pitches and leaves it empty.
    void take(PitchList& other) {
        size_ = other.size_;
        capacity_ = other.capacity_;
        if (other.on_heap()) {
            heap_ = other.heap_;
        } else {
            std::copy(other.local_, other.local_ + other.size_, local_);
        }
        other.capacity_ = LOCAL;
        other.size_ = 0;
    }

    union {
        int local_[LOCAL] = {};
        int* heap_;
    };
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = LOCAL;
};

} // namespace tonvale
