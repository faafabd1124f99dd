#pragma once
// The keyboard: SDL's key and text events become the PC's keys in its 15-key buffer, repeated
// the PC's way while held (the system's own repeats are ignored).

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/key_queue.h"
#include "platform/typematic.h"

namespace korval {

class SdlKeyboard {
public:
    // Takes a key or text event at `now` (seconds, a steady clock); true when a key was typed.
    // Other events are left to the caller, and so is the full-screen switch, which types nothing.
    bool handle(const SDL_Event& event, double now);
    // Types the repeats of a held key that fell due; true when there were any.
    bool repeat(double now);
    // A lost focus lets go of every key, as its release never arrives.
    void releaseAll() { typematic_.releaseAll(); }
    std::optional<double> nextRepeat() const { return typematic_.nextRepeat(); }

    std::string take() { return keys_.take(); }
    bool keysWaiting() const { return !keys_.empty(); }

private:
    enum class Text { unexpected, fromPress, fromSystemRepeat };

    void type(const std::string& key) { keys_.push(key); }

    KeyQueue keys_;
    Typematic typematic_;
    Text expectedText_ = Text::unexpected;
    int textKey_ = 0;  // the scan code of the key whose text is expected
};

}  // namespace korval
