#pragma once

#include "core/data_types/Error.h"

namespace Core::DataTypes {

// A request failed.
class NetworkError : public Error {
public:
    std::string ToString() const override;
};

} // namespace Core::DataTypes
