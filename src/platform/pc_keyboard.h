#pragma once
// The PC's keyboard: the keys a machine's keyboard presses go into the 15-key buffer, and the key
// pressed last repeats the PC's way while it is held; the machine's own repeats are not used. A
// key that finds the buffer full is lost, and the keyboard handler beeps.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/key_buffer.h"
#include "platform/tone.h"
#include "platform/typematic.h"

namespace korval {

class PcKeyboard {
public:
    // The keyboard handler's beep, a short high one: about 1.8 kHz for a 16th of a second.
    static constexpr Tone fullBufferBeep{1760, 36};

    // A key pressed at `now` (steady seconds), typed at once; `physicalKey` names the key on the
    // machine's keyboard (any number unique to it). The held key's repeats due by then come first.
    void press(int physicalKey, const std::string& key, double now);
    // A key pressed whose typing went nowhere (the key that ends a hold): it repeats all the same.
    void pressUntyped(int physicalKey, const std::string& key, double now) { typematic_.press(physicalKey, key, now); }
    // A key typed with no key held down.
    void type(const std::string& key);
    // A key let go at `now`, after the repeats that fell due while it was held.
    void release(int physicalKey, double now);
    // The machine lost the keyboard: no key is held any more, as its release never arrives.
    void releaseAll() { typematic_.releaseAll(); }
    // Types the repeats of the held key that fell due by `now`.
    void typeRepeats(double now);
    std::optional<double> nextRepeat() const { return typematic_.nextRepeat(); }

    std::string take();
    std::size_t waiting() const { return buffer_.size(); }

    // True when a key was typed or taken since the last call: the program has a key to answer.
    bool keysMovedSinceLastLook();
    // True when a key found the buffer full since the last call.
    bool keysDroppedSinceLastLook();

private:
    KeyBuffer buffer_;
    Typematic typematic_;
    bool keysMoved_ = false;
    bool keysDropped_ = false;
};

}  // namespace korval
