#pragma once

#include "core/data_types/NetworkError.h"

namespace Core::DataTypes {

// A reply arrived but cannot be read.
class JsonDeserializationError : public NetworkError {
public:
    std::string ToString() const override;
};

} // namespace Core::DataTypes
