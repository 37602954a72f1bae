#pragma once

#include "core/user_environment/UserEnvironment.h"
#include "support/PlayReportsFixture.h"

#include <memory>

// PlayReportsFixture with the stand-in in AccountsState(); every test function starts without a
// current user environment.
class AccountsFixture : public PlayReportsFixture {
    Q_OBJECT

protected:
    QJsonObject ServiceState() const override;

    // Signed in for StandInObject() from the saved data, as at start-up. The player version it
    // sends on its own has been answered, and is gone from the request log and the application
    // log. The caller's copy is the only one besides the current environment. When the sign-in
    // cannot be saved (null) or the environment does not announce itself, the test has failed.
    std::shared_ptr<Core::UserEnvironment> SignInFromSavedData();

protected slots:
    void init();
};
