#pragma once
// The PC's keyboard buffer: 15 keys wait at most, further keys are lost.

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

namespace korval {

class KeyBuffer {
public:
    static constexpr std::size_t capacity = 15;

    // False when the buffer was full and the key was dropped.
    bool push(std::string key) {
        if (keys_.size() >= capacity) return false;
        keys_.push_back(std::move(key));
        return true;
    }
    std::string take() {
        if (keys_.empty()) return {};
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }

private:
    std::deque<std::string> keys_;
};

}  // namespace korval
