/*
 * Presses and repeats alike reach the buffer through type(), which sets flags that the PC's polls
 * read and clear.
 */
#include "platform/pc_keyboard.h"

namespace korval {

void PcKeyboard::press(int physicalKey, const std::string& key, double now) {
    typeRepeats(now);
    type(key);
    // Runs even if the buffer dropped the key, so its repeats can still get in.
    typematic_.press(physicalKey, key, now);
}

void PcKeyboard::release(int physicalKey, double now) {
    typeRepeats(now);
    typematic_.release(physicalKey);
}

void PcKeyboard::typeRepeats(double now) {
    for (const auto& key : typematic_.repeatsUntil(now)) type(key);
}

std::string PcKeyboard::take() {
    std::string key = buffer_.take();
    // An empty take must not count, or a program asking at every poll would never go idle.
    if (!key.empty()) keysMoved_ = true;
    return key;
}

bool PcKeyboard::keysMovedSinceLastLook() {
    const bool moved = keysMoved_;
    keysMoved_ = false;
    return moved;
}

bool PcKeyboard::keysDroppedSinceLastLook() {
    const bool dropped = keysDropped_;
    keysDropped_ = false;
    return dropped;
}

void PcKeyboard::type(const std::string& key) {
    if (!buffer_.push(key)) {
        keysDropped_ = true;
        return;
    }
    keysMoved_ = true;
}

}  // namespace korval
