#pragma once
// Loading the border and the towns from the built-in data text, drawing them as they are read.

#include <cstdint>

namespace korval {

struct Program;

void loadBorder(Program& program);
void loadTowns(Program& program);
// A table number in degrees x 100 + minutes, in hundredths of a degree.
std::int16_t toHundredths(double tableNumber);

}  // namespace korval
