/*
 * Rounding rests on nearbyint, which takes halves to even only in the default rounding mode.
 */
#include "services/numbers.h"

#include <cmath>

#include "services/errors.h"

namespace korval {

double roundHalfEven(double v) { return std::nearbyint(v); }

std::int16_t toInt16(double v) {
    const double rounded = roundHalfEven(v);
    // NaN fails both comparisons, so it too is reported as overflow.
    if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) {
        fail({errorCode::overflow, "toInt16"});
        return 0;
    }
    return static_cast<std::int16_t>(rounded);
}

}  // namespace korval
