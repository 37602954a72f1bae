#pragma once

#include "core/data_types/NetworkError.h"

#include <cstdint>

namespace Core::DataTypes {

// The service answered with an error code; the account errors are recognised by their code.
class ApiError : public NetworkError {
public:
    std::string ToString() const override;
    bool IsWrongTokenError() const override;
    bool IsNoCertificateError() const override;
    bool IsAccountIsBlockedError() const override;
    bool IsPlayerControlDisabledError() const override;
    bool IsCurrentIntervalNotFoundError() const override;
    bool IsObjectExportedError() const override;
    bool IsMalformedRequestError() const override;

    int32_t code = 0;
};

} // namespace Core::DataTypes
