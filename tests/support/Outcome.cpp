/*
 * Keeps the callbacks' traces in shared members that a test polls through Finished() and reads
 * afterwards.
 */
#include "support/Outcome.h"

std::function<void(std::shared_ptr<Core::DataTypes::Error>)> Outcome::OnError()
{
    // Captures this, so the Outcome must outlive the operation.
    return [this](std::shared_ptr<Core::DataTypes::Error> received) {
        error = received;
        events.append("error");
    };
}

bool Outcome::Finished() const
{
    return events.contains("success") || events.contains("error");
}

QString Outcome::ErrorMessage() const
{
    return error ? QString::fromStdString(error->message) : QString();
}
