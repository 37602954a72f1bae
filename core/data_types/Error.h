#pragma once

#include <memory>
#include <string>

namespace Core::DataTypes {

// The base of every error the core reports. Callers tell errors apart by the predicates only,
// never by the concrete class or a code.
class Error {
public:
    virtual ~Error() = default;

    virtual std::string ToString() const;
    virtual bool IsWrongTokenError() const;
    virtual bool IsNoCertificateError() const;
    virtual bool IsAccountIsBlockedError() const;
    virtual bool IsPlayerControlDisabledError() const;
    virtual bool IsCurrentIntervalNotFoundError() const;
    virtual bool IsObjectExportedError() const;
    // The service found the request malformed: sent again as it is, it is refused again.
    virtual bool IsMalformedRequestError() const;

    static std::shared_ptr<Error> CreateDataBaseError();
    static std::shared_ptr<Error> CreateReadFileError();
    // A change of the sign-in that the credential store cannot keep now.
    static std::shared_ptr<Error> CreateCredentialStoreLockedError();

    std::string message;
};

} // namespace Core::DataTypes
