#include "support/AccountsFixture.h"

#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/AppLog.h"
#include "support/PlayReports.h"

#include <QtTest>

QJsonObject AccountsFixture::ServiceState() const
{
    return TestSupport::AccountsState();
}

void AccountsFixture::init()
{
    // Emptied first, so that no environment is built from what the last test saved.
    Core::DataBase::DbManager::GetInstance()->ClearDataBase();
    Core::UserEnvironment::GetSignedInEnvironment(
        [](std::shared_ptr<Core::UserEnvironment> environment) { environment->ClearStoredEnvironmentWithoutSigningOut(); });
    PlayReportsFixture::init();
}

std::shared_ptr<Core::UserEnvironment> AccountsFixture::SignInFromSavedData()
{
    using namespace TestSupport;
    if (!Core::DataBase::DbManager::GetInstance()->SaveAuthData(StandInObject(), StandInServer(*service), kLogin,
                                                                kPassword, kStandInToken))
        return nullptr;
    std::shared_ptr<Core::UserEnvironment> current;
    Core::UserEnvironment::GetSignedInEnvironment(
        [&](std::shared_ptr<Core::UserEnvironment> environment) { current = environment; });
    QTest::qWaitFor([] { return LogEntries().size() >= 2; });
    service->ClearRequests();
    ClearLog();
    return current;
}
