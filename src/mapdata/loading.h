#pragma once
// Loading the border and the towns from the built-in data text, drawing them as they are read.

#include <cstdint>

#include "mapdata/data_reader.h"
#include "mapdata/tables.h"
#include "services/clock.h"
#include "services/screen.h"

namespace korval {

// What the loading works with: the data text it reads, the screen it draws the outline and the
// towns on as it reads them, and the clock that takes the time each item took to read.
struct TableLoading {
    DataReader& data;
    Screen& screen;
    Clock& clock;
    Runtime& runtime;
};

// Reads the border from the start of the data text, drawing each segment as its end is read.
void loadBorder(const TableLoading& loading, BorderTable& border);
// Reads the towns that follow the border, setting a point at each; the group sizes are fixed.
void loadTowns(const TableLoading& loading, TownTable& towns, GroupCounts& groupCount);
// A table number in degrees x 100 + minutes, in hundredths of a degree.
std::int16_t toHundredths(double tableNumber, Runtime& runtime);

}  // namespace korval
