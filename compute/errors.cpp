/*
 * Judges a double by its sign once infinite; a NaN yields no error.
 */
#include "compute/errors.h"

#include <cmath>

namespace rpn {

std::optional<ErrorKind> infinity_error(double value) {
    if (!std::isinf(value)) {
        return std::nullopt;
    }
    return value > 0 ? OVERFLOW : UNDERFLOW;
}

} // namespace rpn
