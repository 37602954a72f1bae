#include "core/utilities/MathUtils.h"

#include <cmath>

namespace Core::Utilities {

int MathUtils::Mod(int value, int divisor)
{
    // Dividing by zero would end the program; an empty list has no index to wrap to.
    if (divisor == 0)
        return 0;
    // Through 64 bits: the remainder plus a large divisor would overflow an int.
    const long long wide = divisor;
    return static_cast<int>((value % wide + wide) % wide);
}

bool MathUtils::Equal(double first, double second, double tolerance)
{
    return std::fabs(first - second) <= tolerance;
}

} // namespace Core::Utilities
