#pragma once

#include "core/data_types/NetworkError.h"
#include "core/networking/ObjectExportedErrorListener.h"
#include "core/networking/UnauthorizedErrorListener.h"

#include <QStringList>

#include <functional>
#include <memory>

// Records what one request of the server connection called back, and what the account-error
// listeners were told, in the order it happened ("success", "error", "wrongToken", "blocked",
// "exported").
class RequestOutcome : public Core::UnauthorizedErrorListener, public Core::ObjectExportedErrorListener {
public:
    // Converts to the success callback of any request, whatever it receives.
    struct SuccessCallback {
        RequestOutcome* outcome;
        template <typename... Results>
        void operator()(Results&&...) const { outcome->events.append("success"); }
    };

    SuccessCallback OnSuccess() { return SuccessCallback{this}; }
    std::function<void(std::shared_ptr<Core::DataTypes::NetworkError>)> OnError();

    void OnWrongTokenError() override;
    void OnAccountIsBlockedError() override;
    void OnObjectExportedError() override;

    // A callback of the request has run.
    bool Finished() const;

    QStringList events;
    std::shared_ptr<Core::DataTypes::NetworkError> error;
};
