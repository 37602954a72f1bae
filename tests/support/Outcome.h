#pragma once

#include "core/data_types/Error.h"

#include <QStringList>

#include <functional>
#include <memory>

// Records which callbacks of an asynchronous operation of the core ran, in the order they ran
// ("success", "error"), and the error it reported.
class Outcome {
public:
    // Converts to the success callback of any operation, whatever it receives.
    struct SuccessCallback {
        Outcome* outcome;
        template <typename... Results>
        void operator()(Results&&...) const { outcome->events.append("success"); }
    };

    SuccessCallback OnSuccess() { return SuccessCallback{this}; }
    std::function<void(std::shared_ptr<Core::DataTypes::Error>)> OnError();

    bool Finished() const;
    // The message of the error, "" when there was none.
    QString ErrorMessage() const;

    QStringList events;
    std::shared_ptr<Core::DataTypes::Error> error;
};
