#pragma once
// The keyboard, read without waiting.

#include <string>

#include "platform/pc_keys.h"
#include "platform/platform.h"
#include "services/errors.h"

namespace korval {

class Keyboard {
public:
    Keyboard(Platform& platform, Runtime& runtime) : platform_(platform), runtime_(runtime) {}

    // The oldest waiting key, or "" at once when none is waiting.
    std::string readKey();
    // Reads keys until none is waiting, throwing them all away.
    void discardTypedAhead();

private:
    Platform& platform_;
    Runtime& runtime_;
};

}  // namespace korval
