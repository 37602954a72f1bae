#pragma once

namespace Core {

// Told by the server connection when the service rejects the token or reports the account as
// blocked, before the request's own error callback runs.
class UnauthorizedErrorListener {
public:
    virtual void OnWrongTokenError() = 0;
    virtual void OnAccountIsBlockedError() = 0;

protected:
    // Nobody deletes a listener through this interface.
    ~UnauthorizedErrorListener() = default;
};

} // namespace Core
