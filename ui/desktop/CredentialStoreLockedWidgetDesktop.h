#pragma once

#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/BaseWidgetDesktop.h"

#include <QTimer>

#include <functional>

namespace UI::Desktop {

// Shown at start while a sign-in is saved but the credential store cannot give its secrets. It
// asks again every few seconds, and at once when the store reports a change, until the user
// environment is built from the saved data (or nothing is saved any more); then the handler runs
// once with the answer.
class CredentialStoreLockedWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit CredentialStoreLockedWidgetDesktop(
        std::function<void(Core::UserEnvironment::SavedSignIn)> readableHandler, QWidget* parent = nullptr);

public slots:
    void AskStoreAgain();

private:
    std::function<void(Core::UserEnvironment::SavedSignIn)> readableHandler;
    QTimer retryTimer;
    bool asking = false;
};

} // namespace UI::Desktop
