/*
 * Names the stages for a breach's description and decides, from the stage and the key alone,
 * whether a wait ends.
 */
#include "soak/soak_stages.h"

#include "platform/pc_keys.h"

namespace korval {

const char* stageName(SoakStage stage) {
    // In the order of the stages.
    static const char* const names[] = {"start-up",   "main menu", "instructions",     "level choice",
                                        "map screen", "game",      "time's-up screen", "end"};
    // The enumerator's value is the index, so a stage added to the enum needs its name at the same
    // place here.
    return names[static_cast<int>(stage)];
}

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
        case SoakStage::timeUp:
            return true;
        case SoakStage::startup:
        case SoakStage::mapScreen:
        case SoakStage::ended:
            return false;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return false;
}

}  // namespace korval
