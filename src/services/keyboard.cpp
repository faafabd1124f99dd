/*
 * Polls the runtime before taking each key, even while discarding them.
 */
#include "services/keyboard.h"

namespace korval {

std::string Keyboard::readKey() {
    runtime_.poll(platform_);
    return platform_.takeKey();
}

void Keyboard::discardTypedAhead() {
    while (!readKey().empty()) {
    }
}

}  // namespace korval
