#pragma once
// The border and town tables, filled once at start from the built-in data text.

#include <array>
#include <cstdint>
#include <string>

#include "services/screen.h"

namespace korval {

// A map position in hundredths of a degree: x east (longitude), y north (latitude).
struct MapCoord {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool operator==(const MapCoord&) const = default;
};

// A map position is drawn in the map's window at its coordinates as they stand.
inline WorldPoint worldPoint(MapCoord position) {
    return {static_cast<double>(position.x), static_cast<double>(position.y)};
}

struct Town {
    std::string name;
    MapCoord position;
};

inline constexpr int borderPointCount = 213;  // point 213 equals point 1 and closes the outline
inline constexpr int townCount = 252;
inline constexpr int levelCount = 2;

// 1-based like the tables of the data text; element 0 exists and is never set.
using BorderTable = std::array<MapCoord, borderPointCount + 1>;
using TownTable = std::array<Town, townCount + 1>;
using GroupCounts = std::array<std::int16_t, levelCount + 1>;

}  // namespace korval
