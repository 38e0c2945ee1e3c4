#pragma once

#include <cstddef>
#include <deque>
#include <utility>

namespace lp {

// A log of the latest entries: once it holds its capacity, each new entry drops the oldest, so
// a run of any length keeps the same small amount. Tests and the automation read the tail.
template <typename T>
class BoundedLog {
public:
    explicit BoundedLog(size_t capacity) : capacity(capacity > 0 ? capacity : 1) {}

    void Add(T entry) {
        if (entries.size() >= capacity) {
            entries.pop_front();
        }
        entries.push_back(std::move(entry));
    }
    void Clear() { entries.clear(); }
    const std::deque<T>& Entries() const { return entries; }
    size_t Capacity() const { return capacity; }

private:
    size_t capacity;
    std::deque<T> entries;
};

}  // namespace lp
