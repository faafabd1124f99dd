/*
 * Rounds by the current floating-point mode, ties to even by default.
 */
#include "services/numbers.h"

#include <cmath>

namespace korval {

double roundHalfEven(double v) { return std::nearbyint(v); }

std::int16_t toInt16(double v, Runtime& runtime) {
    const double rounded = roundHalfEven(v);
    // Written negated so NaN fails too; 32767.4 passes as 32767.
    if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) {
        runtime.fail({errorCode::overflow, "toInt16"});
        return 0;
    }
    return static_cast<std::int16_t>(rounded);
}

}  // namespace korval
