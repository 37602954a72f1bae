/*
 * Each predicate compares the code with one exact value, and the values all differ, so an error
 * answers true to one of them at most; the default code 0 matches none.
 */
#include "core/data_types/ApiError.h"

namespace Core::DataTypes {

std::string ApiError::ToString() const
{
    return "Ошибка: " + message;
}

bool ApiError::IsWrongTokenError() const
{
    return code == 403010;
}

bool ApiError::IsNoCertificateError() const
{
    return code == 403008;
}

bool ApiError::IsAccountIsBlockedError() const
{
    return code == 403003;
}

bool ApiError::IsPlayerControlDisabledError() const
{
    return code == 403001;
}

bool ApiError::IsCurrentIntervalNotFoundError() const
{
    return code == 404007;
}

bool ApiError::IsObjectExportedError() const
{
    return code == 403013;
}

bool ApiError::IsMalformedRequestError() const
{
    return code == 400000;
}

} // namespace Core::DataTypes
