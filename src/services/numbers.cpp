#include "services/numbers.h"

#include <cmath>

#include "services/errors.h"

namespace korval {

double roundHalfEven(double v) { return std::nearbyint(v); }

std::int16_t toInt16(double v) {
    const double rounded = roundHalfEven(v);
    if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) throw ServiceError{errorCode::overflow, "toInt16"};
    return static_cast<std::int16_t>(rounded);
}

}  // namespace korval
