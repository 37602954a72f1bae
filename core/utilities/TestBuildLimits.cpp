/*
 * Returns a fixed limit, or an environment override when PLAYER_LIMITS_FROM_ENVIRONMENT is defined
 * at compile time.
 */
#include "core/utilities/TestBuildLimits.h"

namespace Core::Utilities {

qint64 TestBuildLimits::Limit(const char* variable, qint64 limit)
{
#ifdef PLAYER_LIMITS_FROM_ENVIRONMENT
    const qint64 lowered = qEnvironmentVariableIntValue(variable);
    // An unset or non-numeric variable reads as 0 and so leaves `limit` in force.
    if (lowered > 0)
        return lowered;
#else
    Q_UNUSED(variable)
#endif
    return limit;
}

} // namespace Core::Utilities
