/*
 * Gives a soak stage its printable name and tells whether a key ends it; both functions are plain
 * switches over the stage and keep no state.
 */
#include "machines/sim/soak_stages.h"

#include "platform/pc_keys.h"

namespace korval {

const char* stageName(SoakStage stage) {
    switch (stage) {
        case SoakStage::startup:
            return "start-up";
        case SoakStage::menu:
            return "main menu";
        case SoakStage::instructions:
            return "instructions";
        case SoakStage::levelChoice:
            return "level choice";
        case SoakStage::mapScreen:
            return "map screen";
        case SoakStage::game:
            return "game";
        case SoakStage::timeUp:
            return "time's-up screen";
        case SoakStage::ended:
            return "end";
    }
    // Reached only by a value outside the enumerators, and still gives a valid string rather than
    // null.
    return "";
}

// The whole string is compared, so "1" leaves the menu but "12" does not.
bool leavesStage(SoakStage stage, const std::string& key) {
    const std::string escape = plainKey(escapeCharacter);
    switch (stage) {
        case SoakStage::menu:
            return key == "1" || key == "2" || key == "9";
        case SoakStage::levelChoice:
            return key == "1" || key == "2" || key == escape;
        case SoakStage::instructions:
        case SoakStage::game:
            return key == escape;
        // Even an empty key counts here, as the key is not looked at.
        case SoakStage::timeUp:
            return true;
        case SoakStage::startup:
        case SoakStage::mapScreen:
        case SoakStage::ended:
            return false;
    }
    return false;
}

}  // namespace korval
