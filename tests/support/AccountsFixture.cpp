#include "support/AccountsFixture.h"

#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"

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
