#include "mapdata/loading.h"

#include "app/program.h"

namespace korval {

// Placeholder until the loading lands.
void loadBorder(Program&) {}
void loadTowns(Program&) {}
std::int16_t toHundredths(double) { return 0; }

}  // namespace korval
