#pragma once
// The page's keys as the PC's key strings (platform/pc_keys.h), with the PC's own key repeat and
// its 15-key buffer. The browser names each key by its KeyboardEvent.key value.

#include <optional>
#include <string>
#include <string_view>

#include "platform/key_queue.h"
#include "platform/typematic.h"

namespace korval {

// What the page does with a key the browser reports.
enum class KeyHandling {
    none = 0,  // not a key of the PC: the browser keeps it (the page knows these numbers)
    typed = 1,  // the program gets it; the browser's own action for it is prevented
    typedKeepingBrowserAction = 2,  // the program gets it and the browser acts on it as well
};

// The key string of a KeyboardEvent.key value (pressed without Ctrl, Alt or Meta); none for keys
// that the PC could not type.
std::optional<std::string> keyForBrowserKey(std::string_view browserKey);

class WebKeyboard {
public:
    // `physicalKey` names the key on the keyboard (any number unique to it); `browserRepeat` marks
    // the browser's own repeat, which the PC's typematic replaces.
    KeyHandling press(std::string_view browserKey, int physicalKey, bool browserRepeat, double now);
    void release(int physicalKey) { typematic_.release(physicalKey); }
    // The page lost the keyboard: no key is held any more.
    void releaseAll() { typematic_.releaseAll(); }
    // Types the repeats of the held key that fell due by `now`; true when any did.
    bool repeat(double now);
    std::optional<double> nextRepeat() const { return typematic_.nextRepeat(); }

    std::string take() { return queue_.take(); }
    bool empty() const { return queue_.empty(); }
    void clear() {
        queue_.clear();
        typematic_.releaseAll();
    }

private:
    KeyQueue queue_;
    Typematic typematic_;
};

}  // namespace korval
