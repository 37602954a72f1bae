/*
 * Gives each test function a start without stored data or a current environment, and a way to sign
 * in from saved data. init() clears both before the base fixture's own init(), while
 * SignInFromSavedData() saves a sign-in and then asks for the environment.
 */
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
    const bool saved = Core::DataBase::DbManager::GetInstance()->SaveAuthData(
        StandInObject(), StandInServer(*service), kLogin, kPassword, kStandInToken);
    if (!saved) {
        // QVERIFY cannot be used in a function that returns a value, as it expands to a bare
        // return. qVerify() only records the failure, so the return below is needed.
        QTest::qVerify(false, "saved", "the sign-in could not be saved", __FILE__, __LINE__);
        return nullptr;
    }
    std::shared_ptr<Core::UserEnvironment> current;
    Core::UserEnvironment::GetSignedInEnvironment(
        [&](std::shared_ptr<Core::UserEnvironment> environment) { current = environment; });
    // On failure the test goes on with the environment, but it has failed already.
    if (!QTest::qWaitFor([] { return LogEntries().size() >= 2; }))
        QTest::qVerify(false, "announced",
                       qPrintable("the environment built from the saved sign-in did not announce itself within "
                                  "5 s; the log holds: " + LogEntries().join(" | ")),
                       __FILE__, __LINE__);
    // Cleared only after the wait above, or the start-up's own request and log entries could still
    // arrive in the emptied logs.
    service->ClearRequests();
    ClearLog();
    return current;
}
