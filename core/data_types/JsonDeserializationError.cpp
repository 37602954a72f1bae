/*
 * Replaces the network prefix with its own; the inherited predicates stay false.
 */
#include "core/data_types/JsonDeserializationError.h"

namespace Core::DataTypes {

std::string JsonDeserializationError::ToString() const
{
    return "Json Deserialization error: " + message;
}

} // namespace Core::DataTypes
