#pragma once
// The keyboard, read without waiting.

#include <string>

#include "platform/pc_keys.h"
#include "platform/platform.h"

namespace korval {

class Keyboard {
public:
    explicit Keyboard(Platform& platform) : platform_(platform) {}

    // The oldest waiting key, or "" at once when none is waiting.
    std::string readKey();
    // Reads keys until none is waiting, throwing them all away.
    void discardTypedAhead();

private:
    Platform& platform_;
};

}  // namespace korval
