/*
 * Polls before each take, so discarding also catches keys that arrive meanwhile.
 */
#include "services/keyboard.h"

namespace korval {

std::string Keyboard::readKey() {
    platform_.poll();
    return platform_.takeKey();
}

void Keyboard::discardTypedAhead() {
    while (!readKey().empty()) {
    }
}

}  // namespace korval
