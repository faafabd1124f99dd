#pragma once
// The stages of the program that a soak session tells apart, and the keys that leave each.

#include <string>

namespace korval {

enum class SoakStage { startup, menu, instructions, levelChoice, mapScreen, game, timeUp, ended };

// The stage's name in a breach's description.
const char* stageName(SoakStage stage);

// Whether the key ends the stage's wait: the menus' choices, ESC, any key at the time's-up screen.
bool leavesStage(SoakStage stage, const std::string& key);

}  // namespace korval
