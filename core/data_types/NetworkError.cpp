/*
 * Changes just the prefix of the text; the predicates stay false.
 */
#include "core/data_types/NetworkError.h"

namespace Core::DataTypes {

std::string NetworkError::ToString() const
{
    return "Network error: " + message;
}

} // namespace Core::DataTypes
