/*
 * Notes each callback and listener call as a word in one list, so a test can compare the whole
 * sequence.
 */
#include "support/RequestOutcome.h"

std::function<void(std::shared_ptr<Core::DataTypes::NetworkError>)> RequestOutcome::OnError()
{
    // Holds a bare this: the outcome must outlive the request.
    return [this](std::shared_ptr<Core::DataTypes::NetworkError> received) {
        error = received;
        events.append("error");
    };
}

void RequestOutcome::OnWrongTokenError()
{
    events.append("wrongToken");
}

void RequestOutcome::OnAccountIsBlockedError()
{
    events.append("blocked");
}

void RequestOutcome::OnObjectExportedError()
{
    events.append("exported");
}

bool RequestOutcome::Finished() const
{
    return events.contains("success") || events.contains("error");
}
