#pragma once
// The program-wide state, alive for the whole run.

#include <cstdint>
#include <string>

#include "mapdata/tables.h"
#include "services/screen.h"

namespace korval {

struct ProgramState {
    std::int16_t level = 0;  // 1 or 2 once chosen
    std::int16_t returnToMenu = 0;  // 1 when the player left a screen with ESC
    std::int16_t lastError = 0;  // the graphics start-up's trapped error code

    std::int16_t score = 0;
    std::int16_t timeLeft = 0;
    std::int16_t cursorX = 0;
    std::int16_t cursorY = 0;
    std::int16_t stepX = 0;
    std::int16_t stepY = 0;
    std::string lastKey;
    float markTime = 0;
    float lastTickTime = 0;
    std::int16_t eligibleTowns = 0;

    std::int16_t targetTown = 0;
    std::int16_t targetX = 0;
    std::int16_t targetY = 0;

    BorderTable border{};
    TownTable towns{};
    GroupCounts groupCount{};

    SpriteImage cursorSprite;
    SpriteImage townDotSprite;
};

}  // namespace korval
